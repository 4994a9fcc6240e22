// The DV camcorder's tape, driven through camera 1's view: the Play/Stop toggle of the capture
// panel, the park sequence after every recording and the rewind held on the deinterlace button.
#include "app/form1.h"

#include "app/pictureform.h"
#include "app/services.h"
#include "capture/recordinglogic.h"
#include "controls/videocapx.h"

#include <QPushButton>

namespace kestrova {

namespace {
// Transport commands of TapeCommand.
enum TapeCode : long { ReadState = 0, Play = 1, Cue = 2, Stop = 3, Rewind = 13 };
} // namespace

void form1::PlayTape_Click()
{
    VideoCapX* camera1 = VideoCapX2[0];
    Current = camera1->Capturing() ? 1 : double(camera1->TapeCommand(ReadState));
    const PictureForm* pictures = pictureForm();
    // Without a DV device only a stop of what a winding command started goes on.
    if (Current == -1 && samePicture(Pause->icon(), pictures->PlayImage)) {
        MsgBox("The tape controls may be used only on a firewire device.", vbOKOnly, vendorProduct, this);
        return;
    }
    resetTape();
    if (tapeTogglePlays(Current)) {
        Pause->setIcon(pictures->StopImage);
        camera1->TapeCommand(Play);
    } else {
        Pause->setIcon(pictures->PlayImage);
    }
    camera1->setPreviewOn(true);
}

void form1::cueTape()
{
    VideoCapX* camera1 = VideoCapX2[0];
    camera1->TapeCommand(Cue);
    camera1->TapeCommand(Play);
    camera1->TapeCommand(Stop);
}

void form1::deinterlace_MouseDown() { VideoCapX2[0]->TapeCommand(Rewind); }

void form1::deinterlace_MouseUp() { VideoCapX2[0]->TapeCommand(Stop); }

} // namespace kestrova
