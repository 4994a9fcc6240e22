// Later parts of the analysis player: what the opening, the engine and the transport call of
// them, with minimal bodies until they land.
#include "app/form1.h"

#include "app/services.h"
#include "app/standins.h"
#include "controls/videocapx.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace kestrova {

// The full version tiles the film strip over the Film Canister panel.
void form1::layoutFilmStrip() {}

// The full versions come with the Film Canister.
void form1::resetCanisterSelection() {}
void form1::clearFilmCanister() { fsnumframes = 0; }
void form1::Timer1_Timer() {}
void form1::HScroll1_scroll() {}
void form1::canisterFaster() {}
void form1::canisterSlower() {}
void form1::canisterRange() {}

// The full version composes and writes one frame of a running export.
void form1::paintExportFrame() {}

// Later player parts: comparison, zoom, display modes and the Film Canister.
// The full version stops, goes to Mark In and loads the canister from the left video; with no
// video open it says so and selects the Video Analysis panel.
void form1::reloadFilmCanister()
{
    noteCall("reloadFilmCanister");
    if (lastVideoFile.isEmpty()) {
        MsgBox("You must open or record a video file first", vbInformation, vendorProduct, this);
        Option1[1]->setChecked(true);
    }
}

// The full version loads a folder of pictures into the canister as a film strip.
void form1::LoadPics_Click() { noteCall("LoadPics_Click"); }

// The full version reloads the canister.
void form1::LoadCanMnu_Click() { noteCall("LoadCanMnu_Click"); }

// The full version shows the canister as an image sequencer.
void form1::VideoMenu_Click() { noteCall("VideoMenu_Click"); }

// The full version shows the canister as a film strip.
void form1::FilmStripMenu_Click() { noteCall("FilmStripMenu_Click"); }

} // namespace kestrova
