// Recording on the capture panel: the Start/Stop toggle, the 500 ms monitor, the stop and reset
// every recording ends in, and the capture file box with its save dialog.
#include "app/form1.h"

#include "app/namedwidgets.h"
#include "app/panelholder.h"
#include "app/pathhelpers.h"
#include "app/paths.h"
#include "app/pictureform.h"
#include "app/services.h"
#include "app/vbcompat.h"
#include "capture/audioform.h"
#include "capture/recordinglogic.h"
#include "controls/roomsharing.h"
#include "controls/videocapx.h"
#include "player/scrollselection.h"
#include "sports/tagstore.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace kestrova {

namespace {
const QColor kStatsBackground(255, 255, 192);

struct CaptureStats {
    long frames = 0;
    long dropped = 0;
    long elapsedMs = 0;
};

CaptureStats statsOf(const VideoCapX* camera)
{
    long first = 0, second = 0, sixth = 0;
    CaptureStats s;
    camera->GetCaptureStats(first, second, s.frames, s.dropped, s.elapsedMs, sixth);
    return s;
}
} // namespace

void form1::RecordButton_Click()
{
    // Either camera still recording makes this a stop; the capture-end event then saves.
    if (VideoCapX2[0]->Capturing() || VideoCapX2[1]->Capturing()) {
        resetTape();
        return;
    }
    startRecording();
}

// Tags of Capture Tag Mode collect in the temporary database, emptied for each recording.
void form1::emptyTempTags()
{
    TagStore store(nativePath(tempdatabasefile));
    if (!store.exists())
        return;
    store.clearTags();
    reportTagProblem(store, "The tags of the last recording could not be cleared.");
}

void form1::startRecording()
{
    if (tagmode->isChecked()) {
        clipnum = 1;
        emptyTempTags();
    } else {
        tagmode->setEnabled(false);   // enabled again when the recording has been saved or not
    }
    dualGap = 0;
    CommonDialog1.FileName = nativePath("\\video.avi");
    if (RecFilename->text().isEmpty())
        RecFilename_Click();

    // Each camera's file is replaced only when its recording is complete, so a start that fails,
    // or a camera that does not record, leaves what stands under its name alone.
    const CaptureFiles files = captureFiles(RecFilename->text());
    VideoCapX* camera1 = VideoCapX2[0];
    VideoCapX* camera2 = VideoCapX2[1];
    camera1->setOutputFileName(QString());   // the camera lets go of its previous file
    fileBeforeRecording = fileIdentity(files.camera1);

    if (!MagicMirrorMenu->isChecked())
        eraseAllDrawings();
    clearKiteTail();
    fsnumframes = 0;
    SStab->setTabEnabled(0, false);
    somethingchanged = true;
    HScroll1Selection->setSelStart(0);
    HScroll1Selection->setSelLength(0);
    Slider1->setSelStart(0);
    Slider1->setSelLength(0);
    markin = dualGap;
    markout = dualGap;
    closeComparisonQuietly();
    Slider1->setSelectRange(false);
    dropped = 0;
    setBackColor(caplabel, kStatsBackground);
    Pause->setIcon(pictureForm()->abortLibraryImage);

    for (VideoCapX* camera : VideoCapX2) {
        camera->setTimeLimitSeconds(timeLimitInForce);
        camera->setTimeLimitFlag(false);
    }
    RecTimer->start(500);
    camera1->setOutputFileName(files.camera1);
    camera2->setOutputFileName(files.camera2);

    startCamera(0);
    camera1->SetVolume(0);
    camera1->TapeCommand(1);   // a DV camcorder records from the tape that now plays
    if (AudioTrigger->isChecked())
        AudioForm::instance().monitorSound();
    if (DualCam->isChecked()) {
        startCamera(1);
        camera2->SetVolume(0);
        camera2->TapeCommand(1);
    }
    tellSoundUnavailable();
    // Once per run: the recordings just started keep room on their disk for this window's alone.
    if (const QString notice = takeRoomNotSharedNotice(); !notice.isEmpty())
        showNotice(notice, vbOKOnly | vbExclamation, vendorProduct, this);
}

// A recording that goes on without the sound it was to take says so once per start, both
// cameras together, without waiting for an answer: the recording runs meanwhile.
void form1::tellSoundUnavailable()
{
    for (const VideoCapX* camera : VideoCapX2) {
        const QString reason = camera->Capturing() ? camera->CaptureSoundUnavailable() : QString();
        if (!reason.isEmpty()) {
            showNotice(soundUnavailableText(reason), vbOKOnly | vbExclamation, vendorProduct, this);
            return;
        }
    }
}

// A comparison still open from a saved two-camera recording closes without the chooser the
// compare box would offer, which would leave the capture panel and its cameras.
void form1::closeComparisonQuietly()
{
    if (!VideoCapX3->Visible())
        return;
    {
        const QSignalBlocker quiet(compare);
        compare->setChecked(false);
    }
    closeComparison();
}

// A start that fails says why (the automation modes, which run unattended, only beep); the first
// monitor tick then finds the camera idle and resets.
void form1::startCamera(int c)
{
    VideoCapX* camera = VideoCapX2[c];
    const bool embedded = c == 0 && drawingsEmbedded(RecLines->checkState(), MagicMirrorMenu->isChecked());
    const bool noCodec = camera->VideoCompressorIndex() == -1;
    const bool rawAllowed = noCodec && (c == 1 || extensionOf(camera->OutputFileName()) != "wmv");
    const CameraStart start = cameraStart(sizeIndex[c] > 0, embedded, rawAllowed);
    if (start.processingMode)
        camera->setProcessingMode(*start.processingMode);
    const bool started = start.raw ? camera->StartCaptureRaw() : camera->StartCapture();
    if (started) {
        if (c == 0)
            recordingEndPending = true;
        return;
    }
    if (AutoCoach->isChecked() || AutoRecord->isChecked())
        Beep();
    else
        MsgBox(startFailureText(c, camera->CaptureError()), vbOKOnly | vbExclamation, vendorProduct, this);
}

void form1::RecTimer_Timer()
{
    VideoCapX* camera1 = VideoCapX2[0];
    if (!camera1->Capturing()) {
        // The capture ended or failed without the toggle.
        RecTimer->stop();
        setBackColor(caplabel, kStatsBackground);
        Beep();
        resetTape();
        return;
    }
    const CaptureStats first = statsOf(camera1);
    long droppedNow = first.dropped;
    if (DualCam->isChecked()) {
        const CaptureStats second = statsOf(VideoCapX2[1]);
        droppedNow += second.dropped;
        dualGap = nextDualGap(dualGap, first.frames, second.frames);
    }
    showCaptureStats(first.frames, droppedNow, first.elapsedMs);
    if (pastTimeLimit(timeLimitInForce, first.elapsedMs))
        Direction_Click();   // the toggle on this panel: stops the recording
}

// A count of 0 dropped frames keeps the count shown.
void form1::showCaptureStats(long frames, long droppedNow, long elapsedMs)
{
    if (droppedNow > 0)
        dropped = droppedNow;
    caplabel->setText(captureStatsCaption(frames, dropped, elapsedMs));
}

// The figures of the recording that ended, as its file holds them: the monitor's last tick may
// be up to half a second old, or may not have come at all.
void form1::showFinalCaptureStats()
{
    const CaptureStats first = statsOf(VideoCapX2[0]);
    const long droppedNow = first.dropped + (DualCam->isChecked() ? statsOf(VideoCapX2[1]).dropped : 0);
    showCaptureStats(first.frames, droppedNow, first.elapsedMs);
}

// Every end of a recording passes here, often twice (the toggle, then the capture-end event);
// each step is safe to repeat.
void form1::resetTape()
{
    AudioForm::instance().stopMonitor();
    stopCameras();
    RecTimer->stop();
    const PictureForm* pictures = pictureForm();
    Pause->setIcon(pictures->PlayImage);
    if (Option1[2]->isChecked())
        Direction->setIcon(pictures->RecordImage);
    for (VideoCapX* camera : VideoCapX2)
        camera->setProcessingMode(MagicMirrorMenu->isChecked() ? 1 : 0);
    refreshPicturebox();

    VideoCapX* camera1 = VideoCapX2[0];
    switch (tapePark(camera1->TapeCommand(0))) {
    case TapePark::Stop: camera1->TapeCommand(3); break;
    case TapePark::Leave: break;
    case TapePark::Cue: cueTape(); break;
    }
    for (VideoCapX* camera : VideoCapX2)
        camera->SetVolume(0);
}

// Both cameras' recordings end at one instant: completing camera 1's file takes a while (seconds
// on a busy machine), and camera 2 records none of that time.
void form1::stopCameras()
{
    for (VideoCapX* camera : VideoCapX2)
        camera->markCaptureEnd();
    for (VideoCapX* camera : VideoCapX2) {
        if (camera->Capturing())
            camera->StopCapture();
    }
}

bool form1::API_IsCapture() const { return false; }

void form1::VideoCapX2_DoubleClick(int) { RecordButton_Click(); }

void form1::RecLines_Click() { resetTape(); }

std::optional<QString> form1::chooseCaptureFile()
{
    const bool avi = extensionOf(VideoCapX2[0]->OutputFileName()) == "avi";
    const QString filter = avi ? "AVI files (*.avi)|*.avi" : "WMV files (*.wmv)|*.wmv";
    const QString& name = CommonDialog1.FileName;
    const QString proposed = folderOf(name).isEmpty() && !CommonDialog1.InitDir.isEmpty()
                                 ? CommonDialog1.InitDir + "/" + name
                                 : name;
    // Nobody is asked about replacing here: a recording replaces the capture file by design, and
    // the move of a saved recording asks before it replaces a file.
    const QString chosen = GetSaveFileName("Save As", proposed, filter, this, avi ? ".avi" : ".wmv", false);
    if (chosen.isEmpty())
        return std::nullopt;
    CommonDialog1.FileName = chosen;
    return chosen;
}

void form1::RecFilename_Click()
{
    if (const std::optional<QString> chosen = chooseCaptureFile())
        RecFilename->setText(*chosen);
}

// The next dialog offers the filter of the typed extension. A running recording keeps its file
// name, which its end reads to save it.
void form1::RecFilename_Validate()
{
    if (!VideoCapX2[0]->Capturing())
        VideoCapX2[0]->setOutputFileName(RecFilename->text());
}

// The box's changes need no action.
void form1::RecFilename_Change() {}

} // namespace kestrova
