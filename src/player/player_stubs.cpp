// Later parts of the analysis player: what the opening, the engine and the transport call of
// them, with minimal bodies until they land.
#include "app/form1.h"

#include "controls/videocapx.h"

#include <QCheckBox>

namespace kestrova {

// The full version fits the players to the Video Analysis panel.
void form1::autoZoomVideo() {}

// The full version tiles the film strip over the Film Canister panel.
void form1::layoutFilmStrip() {}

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

} // namespace kestrova
