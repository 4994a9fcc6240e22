// Later parts of the analysis player: what the opening, the engine and the transport call of
// them, with minimal bodies until they land.
#include "app/form1.h"

#include "app/standins.h"
#include "controls/videocapx.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace kestrova {

// The full version fits the players to the Video Analysis panel.
void form1::autoZoomVideo() {}

// The full version resets zoom, pan and the players' display sizes.
void form1::imagereset_Click() { zoomLevel = 1; }

// The full version also sets the processing path and redraws the overlay.
void form1::deinterlace_Click()
{
    VideoCapX1->setDeinterlace(deinterlace->isChecked() ? 1 : 0);
    if (VideoCapX3->Visible())
        VideoCapX3->setDeinterlace(deinterlace->isChecked() ? 1 : 0);
}

void form1::Sound_Click() { applySoundSetting(); }

void form1::applySoundSetting()
{
    const long mute = Sound->isChecked() ? 0 : -1;
    VideoCapX1->SetMute(mute);
    if (VideoCapX3->Visible())
        VideoCapX3->SetMute(mute);
}

// The full version places the nudge bar under the two players.
void form1::layoutNudgeBar() {}

// The full version composes and writes one frame of a running export.
void form1::paintExportFrame() {}

// Later player parts: comparison, zoom and display modes.
// The full version opens the file in the right player and lays out the comparison.
void form1::openRightVideo(const QString& fileName) { noteCall("openRightVideo " + fileName); }

// The full version turns the comparison on (asking for a file) or off.
void form1::compare_Click() { noteCall("compare_Click"); }

// The full version locks the right player to the left one.
void form1::dualLock_Click() { noteCall("dualLock_Click"); }

// The full version swaps the two comparison videos.
void form1::SwapCompare_Click() { noteCall("SwapCompare_Click"); }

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
