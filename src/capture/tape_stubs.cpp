// What the player's transport needs of the DV tape and the recorder until they land.
#include "app/form1.h"

namespace kestrova {

// The full versions drive the DV tape deck and start or stop a recording.
void form1::resetTape() {}
void form1::PlayTape_Click() {}
void form1::RecordButton_Click() {}

} // namespace kestrova
