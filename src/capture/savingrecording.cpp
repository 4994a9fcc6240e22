// The end of a recording: the files are kept under their capture names in the automation
// modes, otherwise the coach is asked whether to save them. A saved recording is moved to the
// chosen name with its tag database beside it and opened on the Video Analysis panel; one whose
// save failed and was given up keeps a name of its own, never replaced by the next recording.
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/pathhelpers.h"
#include "app/paths.h"
#include "app/services.h"
#include "app/shellops.h"
#include "capture/recordinglogic.h"
#include "controls/temporaryfile.h"
#include "controls/videocapx.h"
#include "sports/tagstore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kestrova {

namespace {

// Renames files still under their capture names to names of their own, which pair (one number
// for both cameras), each name following its file. False when a file could not take one.
bool takeOwnNames(const QList<QString*>& files)
{
    QStringList names;
    for (const QString* file : files)
        names << *file;
    QStringList kept = names.isEmpty() ? QStringList{} : keepUnderOwnNames(names, "unsaved");
    if (kept.isEmpty()) {   // a name refused: each file takes what name it can
        for (const QString& name : names)
            kept << keepUnderOwnName(name, name, "unsaved");
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!kept[i].isEmpty())
            *files[i] = kept[i];
    }
    return !kept.contains(QString());
}

} // namespace

void form1::VideoCapX2_CaptureFinished(int index)
{
    if (index == 0)
        recordingEndPending = false;
    resetTape();
    showFinalCaptureStats();
    // A recording cut short (full disk, failing encoder, lost camera) still holds what it
    // recorded; the coach learns why it stopped before being asked to save it. One that ended
    // before its first frame has no file to save.
    const VideoCapX* camera = VideoCapX2[size_t(index)];
    const QString error = camera->CaptureError();
    long first = 0, second = 0, frames = 0, dropped = 0, elapsedMs = 0, sixth = 0;
    camera->GetCaptureStats(first, second, frames, dropped, elapsedMs, sixth);
    const bool nothingRecorded = !error.isEmpty() && frames == 0;
    const QString told = captureEndText(error, nothingRecorded);
    if (!told.isEmpty())
        MsgBox(told, vbOKOnly | vbExclamation, vendorProduct, this);
    const QString soundFailure = camera->CaptureSoundFailure();
    if (!soundFailure.isEmpty() && !nothingRecorded)
        MsgBox(soundFailureText(soundFailure), vbOKOnly | vbExclamation, vendorProduct, this);
    // Only camera 1's event finishes a recording.
    if (index != 0)
        return;
    if (AutoCoach->isChecked() || AutoRecord->isChecked()) {
        lastVideoFile = VideoCapX2[0]->OutputFileName();
        lastVideoFile3 = VideoCapX2[1]->OutputFileName();
        return;
    }
    // A recording that failed is offered as the file it was kept under, never as what stands
    // under the capture name (an earlier recording, or nothing).
    if (nothingRecorded || camera->RecordedFile().isEmpty()) {
        tagmode->setEnabled(true);
        return;
    }
    if (MsgBox("Save this recording?", vbYesNo | vbQuestion, vendorProduct, this) == vbYes) {
        saveRecording();
    } else {
        // The recording stays under the capture names, to be replaced by the next one.
        emptyTempTags();
        LabelGen[0]->setText(" ");
    }
    tagmode->setEnabled(true);
}

void form1::saveRecording()
{
    // Only files this recording wrote are saved: camera 2's only when it recorded too. The two
    // names follow the files through the moves below.
    const QString recorded1 = VideoCapX2[0]->RecordedFile();
    QString camera1File = recorded1;
    QString camera2File = DualCam->isChecked() ? VideoCapX2[1]->RecordedFile() : QString();
    const bool completed = recorded1 == VideoCapX2[0]->OutputFileName();
    const QString extension = savedExtension(VideoCapX2[0]->OutputFileName());
    CommonDialog1.FileName = proposedSaveName(currentStudent, QDateTime::currentDateTime(), extension);
    if (CommonDialog1.InitDir.isEmpty())
        CommonDialog1.InitDir = currentStudentDir;
    // A move that fails has said why; the dialog then comes again with the name that failed,
    // until the recording is saved or the coach gives the save up.
    for (bool failed = false;; failed = true) {
        const std::optional<QString> chosen = chooseCaptureFile();
        if (!chosen && !failed) {
            // A cancelled save keeps nothing and opens nothing: the next recording replaces it.
            emptyTempTags();
            LabelGen[0]->setText(" ");
            return;
        }
        if (!chosen) {
            keepUnsavedRecording(camera1File, camera2File);
            break;
        }
        const bool unmoved = camera1File == recorded1;
        if (unmoved && (*chosen == recorded1 || (completed && *chosen == RecFilename->text()))) {
            keepRecordingAt(camera1File, camera2File);
            break;
        }
        if (moveRecording(camera1File, camera2File, *chosen, extension)) {
            keepRecordingAt(camera1File, camera2File);
            CommonDialog1.InitDir = folderOf(*chosen);
            break;
        }
    }
    // A recording that carries the drawings opens without them laid over it a second time, at
    // the places they had on the camera's view.
    if (drawingsEmbedded(RecLines->checkState(), MagicMirrorMenu->isChecked()))
        eraseAllDrawings();
    // Video Analysis opens the recording. A recording stopped by switching to that panel finds
    // it open already, showing what the players held before: they open the recording afresh.
    if (SStab->Tab() == 1)
        enterAnalysisTab(2);
    else
        Option1[1]->click();
}

// Moves camera 1's file to `chosen` and camera 2's beside it, each name following its file, so
// that after a failure the next try moves each file from where it lies. False when a move
// failed; the move has said why.
bool form1::moveRecording(QString& camera1File, QString& camera2File, const QString& chosen,
                          const QString& extension)
{
    // A folder at either name would take the file into it: refused before anything moves.
    const QString saved2 = savedCamera2Name(chosen, extension);
    const bool moves2 = !camera2File.isEmpty() && camera2File != saved2;
    const QString refusal = saveRefusalText(chosen, moves2 ? saved2 : QString());
    if (!refusal.isEmpty()) {
        MsgBox(refusal, vbOKOnly | vbCritical, vendorProduct, this);
        return false;
    }
    if (camera1File != chosen) {
        if (!moveFiles(camera1File, chosen))
            return false;
        camera1File = chosen;
    }
    if (!moves2)
        return true;
    if (!moveFiles(camera2File, saved2))
        return false;
    camera2File = saved2;
    return true;
}

// The coach gave up a save that failed: a file still under its capture name, which the next
// recording would replace, takes a name of its own beside it, and the coach is told where the
// recording is.
void form1::keepUnsavedRecording(QString& camera1File, QString& camera2File)
{
    // Camera 1's file that left its recorded name was saved; only camera 2's was not.
    const bool camera1Saved = camera1File != VideoCapX2[0]->RecordedFile() && !camera2File.isEmpty();
    QList<QString*> unsaved;
    const std::pair<QString*, const VideoCapX*> files[] = {{&camera1File, VideoCapX2[0]},
                                                           {&camera2File, VideoCapX2[1]}};
    for (const auto& [file, camera] : files) {
        if (!file->isEmpty() && *file == camera->OutputFileName())
            unsaved << file;
    }
    const bool ownNames = takeOwnNames(unsaved);
    keepRecordingAt(camera1File, camera2File);
    QStringList where;
    if (!camera1Saved)
        where << camera1File;
    if (!camera2File.isEmpty())
        where << camera2File;
    MsgBox(unsavedRecordingText(where, ownNames, camera1Saved ? camera1File : QString()), vbOKOnly | vbExclamation,
           vendorProduct, this);
}

void form1::keepRecordingAt(const QString& camera1File, const QString& camera2File)
{
    lastVideoFile = camera1File;
    // Leaving the capture panel hides camera 2's view before the recording is saved.
    if (DualCam->isChecked())
        lastVideoFile3 = camera2File;
    if (tagmode->isChecked())
        moveTagsBeside(camera1File);
}

// The tags collected during the recording become the video's own tag database.
void form1::moveTagsBeside(const QString& videoFile)
{
    tagfile = tagDatabasePath(videoFile);
    TagStore store(nativePath(tempdatabasefile));
    if (store.exists()) {
        store.moveFile(tagfile);
        reportTagProblem(store, "The tags of this recording could not be kept.");
    }
    loadtag->clear();
    load_tag_info();
}

} // namespace kestrova
