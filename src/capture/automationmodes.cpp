// The automation modes: AutoRecord and AutoCoach Mode with the timer that drives their
// record-and-replay cycle, Audio Trigger Mode, Magic Mirror Mode and full screen replay.
#include "app/form1.h"

#include "app/about.h"
#include "app/panelholder.h"
#include "app/services.h"
#include "app/settings.h"
#include "capture/audioform.h"
#include "controls/audiorecorder.h"
#include "controls/videocapx.h"
#include "drawing/textform.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

namespace kestrova {

namespace {
constexpr int kAnalysisPanel = 1;
constexpr int kCapturePanel = 2;
// The bar value whose time limit (7890 s) lets a recording run until the trigger ends it.
constexpr int kTriggerRecordBar = 115;
constexpr int kFirstStepMs = 2000;
constexpr int kStepMs = 1000;
// AutoCoach Mode gives up after this many recordings in a row that kept no file, rather than
// replaying an old recording for ever.
constexpr int kMaxFailedRecordings = 3;
} // namespace

void form1::AutoRecord_Click()
{
    AutoCoach->setChecked(false);
    if (AutoRecord->isChecked()) {
        AutoRecord->setChecked(false);
        GoRecorder->setEnabled(false);
        writeSetting("AutoRecord", "False");
        return;   // the timer stops itself at its next step
    }
    AutoRecord->setChecked(true);
    writeSetting("AutoRecord", "True");
    MsgBox("Recording and Playback will begin automatically each time you switch panels.", vbOKOnly,
           vendorProduct, this);
    GoRecorder->setEnabled(true);
    AutoCoachTimer->setInterval(kFirstStepMs);
    AutoCoachTimer->start();
}

void form1::AutoCoach_Click()
{
    AutoRecord->setChecked(false);
    if (AutoCoach->isChecked())
        leaveAutoCoach();
    else
        enterAutoCoach();
}

void form1::enterAutoCoach()
{
    autoCoachCanCapture = SStab->TabEnabled(kCapturePanel) && Option1[kCapturePanel]->isEnabled();
    lockSessionControls(true);
    MsgBox("You are now entering AUTOCOACH Mode. Press the SPACE BAR to exit this mode.", vbOKOnly | vbInformation,
           vendorProduct, this);
    AutoCoach->setChecked(true);
    setWindowTitle(aboutForm()->lblTitle->text() + "Press the SPACE BAR to exit AUTOCOACH mode.");
    autoCoachFailedRecordings = 0;
    AutoCoachTimer->setProperty("Tag", QString());
    startAutoCoachRecording();
    AutoCoachTimer->setInterval(kFirstStepMs);
    AutoCoachTimer->start();
}

void form1::leaveAutoCoach()
{
    closeFullScreenReplay();
    AutoCoach->setChecked(false);
    AutoCoachTimer->stop();
    AutoCoachTimer->setProperty("Tag", QString());
    TextForm::setText(textForm()->PictureText, QString());
    Option1[kAnalysisPanel]->click();
    if (playing)
        Pause_Click();
    refreshPicturebox();
    refreshCaption();
    GoRecorder->setEnabled(false);
    lockSessionControls(false);
}

void form1::AutoCoachTimer_Timer()
{
    AutoCoachTimer->setInterval(kStepMs);
    if (!AutoRecord->isChecked() && !AutoCoach->isChecked()) {
        AutoCoachTimer->stop();
        return;
    }
    if (SStab->Tab() == kCapturePanel) {
        if (recordingStarting || recordingEndPending || VideoCapX2[0]->Capturing())
            return;   // the recording starts, ends (by its time limit, the toggle or the audio trigger) or is being kept
        if (isMonitoring && AudioTrigger->isChecked())
            Direction_Click();   // the audio trigger ends this one
        else if (AutoCoach->isChecked() && !recordingKept())
            retryAutoCoachRecording();
        else
            replayRecording();
        return;
    }
    if (playing || !AutoCoach->isChecked())
        return;
    lockSessionControls(true);
    AutoCoachTimer->setProperty("Tag", QString());
    startAutoCoachRecording();
}

// The session lock keeps the coach off the capture panel, not the automation; a panel that
// could not be chosen before the mode began (no camera, another instance) stays refused.
void form1::startAutoCoachRecording()
{
    closeFullScreenReplay();
    if (autoCoachCanCapture) {
        SStab->setTabEnabled(kCapturePanel, true);
        Option1[kCapturePanel]->click();
        SStab->setTabEnabled(kCapturePanel, false);
    }
    if (SStab->Tab() == kCapturePanel)
        Direction_Click();
    else
        retryAutoCoachRecording();
}

// The recording just ended left its file behind under camera 1's capture name: another file than
// the one there at its start (a start that failed leaves an earlier recording's file there).
bool form1::recordingKept() const
{
    const QString file = VideoCapX2[0]->OutputFileName();
    return !file.isEmpty() && lastVideoFile == file && QFileInfo(file).size() > 0
           && fileIdentity(file) != fileBeforeRecording;
}

void form1::retryAutoCoachRecording()
{
    if (++autoCoachFailedRecordings >= kMaxFailedRecordings) {
        leaveAutoCoach();
        MsgBox("AutoCoach Mode has stopped because the camera made no recording. Check the camera and try again.",
               vbOKOnly | vbExclamation, vendorProduct, this);
        return;
    }
    if (SStab->Tab() == kCapturePanel)
        Direction_Click();
}

void form1::replayRecording()
{
    autoCoachFailedRecordings = 0;
    Option1[kAnalysisPanel]->click();   // Video Analysis opens the kept recording
    const bool coaching = AutoCoach->isChecked();
    AutoCoachTimer->setProperty("Tag", coaching ? QStringLiteral("go") : QString());
    lockSessionControls(coaching);
    Pause_Click();
    if (FullScreenAuto->isChecked())
        FullScreen1_Click();
    else if (!GoRecorder->isHidden() && GoRecorder->isEnabled())
        GoRecorder->setFocus();
}

// The replay's full-screen view belongs to the replay: it goes when the next recording starts
// or the mode ends.
void form1::closeFullScreenReplay()
{
    VideoCapX1->FullScreen(0);
    VideoCapX3->FullScreen(0);
}

void form1::GoRecorder_Click()
{
    if (SStab->Tab() == kCapturePanel)
        RecordButton_Click();
    else
        Option1[kCapturePanel]->click();   // AutoRecord Mode records there after a second
}

void form1::AudioTrigger_Click()
{
    AudioTrigger->setChecked(!AudioTrigger->isChecked());
    if (!AudioTrigger->isChecked()) {
        AudioForm::instance().stopMonitor();
        return;
    }
    if (SStab->Tab() != kCapturePanel)
        AudioForm::instance().stopMonitor();
    else if (!startTriggerMonitor())
        return;
    {
        const QSignalBlocker quiet(Rec_Hscroll1); // the change handler runs once, moved or not
        Rec_Hscroll1->setValue(kTriggerRecordBar);
    }
    Rec_Hscroll1_Change();
}

void form1::MagicMirrorMenu_Click()
{
    MagicMirrorMenu->setChecked(!MagicMirrorMenu->isChecked());
    VideoCapX2[0]->setProcessingMode(MagicMirrorMenu->isChecked() ? 1 : 0);
    setupControlsForTab();
    SelCam1[0]->setChecked(true);
    SaveCamSettings_Click();
    imagereset_Click();
}

void form1::FullScreenAuto_Click()
{
    FullScreenAuto->setChecked(!FullScreenAuto->isChecked());
}

// Starts the monitor for Audio Trigger Mode. A recorder that cannot start (no input, a busy
// device) would leave the mode waiting for a sound that never comes: say why and leave it.
bool form1::startTriggerMonitor()
{
    AudioForm::instance().monitorSound();
    if (isMonitoring)
        return true;
    AudioTrigger->setChecked(false);
    const QString reason = rec ? rec->lastError() : QString();
    MsgBox("Audio Trigger Mode has been switched off: the audio input cannot be started"
               + (reason.isEmpty() ? QString(".") : ": " + reason + "."),
           vbOKOnly | vbExclamation, vendorProduct, this);
    return false;
}

} // namespace kestrova
