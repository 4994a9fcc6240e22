// What the frame needs of capture and recording until they land.
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/services.h"
#include "app/standins.h"
#include "capture/audioform.h"
#include "capture/setautoseekform.h"

namespace kestrova {

// The recording name box's change handler; it has nothing to do.
void form1::RecFilename_Change() {}

// The full version fits the camera views into the capture box.
void form1::autoZoomCapture() {}

// The full version stops capture on both camera views, finishes their files and disconnects them.
void form1::API_StopCapturing() {}

// The full version fills the capture panel's lists from camera 1 and arms it; with no capture
// device it says so and marks the capture panel not selectable.
void form1::initRecorder()
{
    noteCall("initRecorder");
    if (!standIns().cameraFound) {
        MsgBox("A video capture device has not been detected on this system. Please attach your "
               "video camera or capture device, and then restart the analyzer.",
               vbOKOnly, vendorProduct, this);
        SStab->setTabEnabled(2, false);
    }
}

// The full version connects camera 1, and camera 2 in Dual Camera Mode.
void form1::ConnectButton_Click() { noteCall("ConnectButton_Click"); }

// The full version stops camera 1's capture and disconnects it.
void form1::disconnectCamera1() { noteCall("disconnectCamera1"); }

// The full version ends any recording and parks the DV tape.
void form1::resetTape() { noteCall("resetTape"); }

// The full version starts or ends a recording.
void form1::RecordButton_Click() { noteCall("RecordButton_Click"); }

// The full version shows or hides the camera controls on the capture panel.
void form1::ShowCamCon_Click() { noteCall("ShowCamCon_Click"); }

// The full version toggles AutoRecord Mode, its tick and its setting.
void form1::AutoRecord_Click() { noteCall("AutoRecord_Click"); }

// The full version toggles AutoCoach Mode and its tick; ending it unlocks the navigation.
void form1::AutoCoach_Click() { noteCall("AutoCoach_Click"); }

// The full version toggles Audio Trigger Mode and its tick.
void form1::AudioTrigger_Click() { noteCall("AudioTrigger_Click"); }

// The full version toggles Magic Mirror Mode and its tick.
void form1::MagicMirrorMenu_Click() { noteCall("MagicMirrorMenu_Click"); }

// The full version toggles Dual Camera Mode and its tick.
void form1::DualCam_Click() { noteCall("DualCam_Click"); }

// The full version toggles full screen replay in AutoCoach sessions and its tick.
void form1::FullScreenAuto_Click() { noteCall("FullScreenAuto_Click"); }

} // namespace kestrova

namespace kestrova {

// The full window's monitor reads the trigger level from the audio recorder.
void AudioForm::monitorSound() { noteCall("AudioForm.monitorSound"); }
void AudioForm::stopMonitor() { noteCall("AudioForm.stopMonitor"); }
void AudioForm::showModal() { noteCall("AudioForm.Show"); }

// The full window edits the capture and AutoSeek timers.
void SetAutoSeekForm::showModal() { noteCall("SetAutoSeekForm.Show"); }

} // namespace kestrova
