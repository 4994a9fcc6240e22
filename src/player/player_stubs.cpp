// What the frame needs of the analysis player until the player lands.
#include "app/form1.h"

namespace kestrova {

// The full version also highlights the step tool's button and ends other tools' input.
void form1::StepOpt_Click() { toolSelection = QStringLiteral("step"); }

// The full version fits the players to the Video Analysis panel.
void form1::autoZoomVideo() {}

// The full version tiles the film strip over the Film Canister panel.
void form1::layoutFilmStrip() {}

} // namespace kestrova
