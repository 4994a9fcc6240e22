// What the frame needs of the analysis player until the player lands.
#include "app/form1.h"

#include "app/services.h"
#include "app/standins.h"

#include <QPushButton>

namespace kestrova {

// The full version also highlights the step tool's button and ends other tools' input.
void form1::StepOpt_Click() { toolSelection = QStringLiteral("step"); }

// The full version fits the players to the Video Analysis panel.
void form1::autoZoomVideo() {}

// The full version tiles the film strip over the Film Canister panel.
void form1::layoutFilmStrip() {}

} // namespace kestrova

// Later player parts: comparison, zoom, display modes and the Film Canister.
namespace kestrova {

// The full version empties every canister slot.
void form1::clearFilmCanister() { noteCall("clearFilmCanister"); }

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

// The full version places the nudge bar under the players.
void form1::layoutNudgeBar() { noteCall("layoutNudgeBar"); }

// The full version opens the file in the right player and lays out the comparison.
void form1::openRightVideo(const QString& fileName) { noteCall("openRightVideo " + fileName); }

// The full version turns the comparison on (asking for a file) or off.
void form1::compare_Click() { noteCall("compare_Click"); }

// The full version locks the right player to the left one.
void form1::dualLock_Click() { noteCall("dualLock_Click"); }

// The full version swaps the two comparison videos.
void form1::SwapCompare_Click() { noteCall("SwapCompare_Click"); }

// The full version returns zoom and pan to their start.
void form1::imagereset_Click() { noteCall("imagereset_Click"); }

// The full version zooms the current panel in one step.
void form1::ZoomIn_Click() { noteCall("ZoomIn_Click"); }

// The full version zooms the current panel out one step.
void form1::zoomout_Click() { noteCall("zoomout_Click"); }

// The full version runs ZoomIn_Click.
void form1::ZoomInMenu_Click() { noteCall("ZoomInMenu_Click"); }

// The full version runs zoomout_Click.
void form1::ZoomOutMenu_Click() { noteCall("ZoomOutMenu_Click"); }

// The full version toggles AutoZoom Mode.
void form1::AutoZoomMenu_Click() { noteCall("AutoZoomMenu_Click"); }

// The full version shows the left player full screen.
void form1::FullScreenVideo_Click() { noteCall("FullScreenVideo_Click"); }

// The full version selects the pan tool.
void form1::PanMenu_Click() { noteCall("PanMenu_Click"); }

// The full version flips the video horizontally.
void form1::FlipMenu_Click() { noteCall("FlipMenu_Click"); }

// The full version enters or leaves raw player mode.
void form1::dontusefilter_Click() { noteCall("dontusefilter_Click"); }

} // namespace kestrova
