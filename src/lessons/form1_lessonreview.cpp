#include "lessons/lessonreview.h"

#include "app/form1.h"
#include "app/msgform.h"
#include "app/panelholder.h"
#include "app/pathhelpers.h"
#include "app/services.h"
#include "controls/mediacheck.h"
#include "controls/temporaryfile.h"
#include "controls/videocapx.h"
#include "export/bmporjpg.h"
#include "export/mergedwindow.h"
#include "lessons/lessonfiles.h"
#include "lessons/moviemaker.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <functional>

namespace kestrova {

namespace {

enum class RunEnd { Completed, Cancelled, Failed };

// Runs one recompression of the movie writer behind the progress window. A completion that
// arrives before the window shows counts; Cancel stops the job before this returns.
RunEnd runRecompression(form1& w, const QString& label, const std::function<long(VideoCapX*)>& start, QString* error)
{
    MovieMaker* maker = MovieMaker::instance();
    MsgForm* msg = w.msgForm();
    msg->canceled = false;
    msg->Label1->setText(label);
    msg->ProgressBar1->setValue(0);
    maker->recompressionComplete = false;
    maker->progressWindow = msg;
    maker->waitToken = msg->startWait();
    if (!start(maker->VideoCapX1)) {
        msg->finishWait(maker->waitToken);
        *error = "another recompression is running";
        return RunEnd::Failed;
    }
    msg->waitModal(maker->waitToken);
    if (msg->canceled) {
        MovieMaker::unload();   // stops the job; its thread has ended when this returns
        return RunEnd::Cancelled;
    }
    if (maker->VideoCapX1->RecompressResultCode() < 0) {
        *error = maker->VideoCapX1->RecompressError();
        return RunEnd::Failed;
    }
    return RunEnd::Completed;
}


// Whether the voice file holds sound: more than a WAV header. A voice whose microphone delivered
// nothing before the lesson ended holds none.
bool hasVoice(const QString& voice) { return QFileInfo(voice).size() > 44; }

// A result holds the lesson when it has every frame of `source` and, when asked, a sound track.
std::function<bool(const QString&)> holdsLesson(const MediaCheck& source, bool sound)
{
    return [source, sound](const QString& made) {
        const MediaCheck result = checkMedia(made);
        return result.opens && result.frames == source.frames && (!sound || result.hasAudio);
    };
}

void reportKept(form1& w, const QString& step, const QString& error)
{
    MsgBox("The video lesson could not be " + step + ": " + error + "\r\nThe lesson files are kept as they were.",
           vbOKOnly | vbExclamation, w.vendorProduct, &w);
}

void setBlankText(VideoCapX* writer) { writer->SetTextOverlay(0, " ", 0, 0, "Arial", 12, 255, -1); }

enum class StepEnd { Done, Kept, Cancelled };

StepEnd mergeVoice(form1& w)
{
    QString error;
    const QString merged = createTemporaryBeside(w.lessonfilename, &error);
    if (merged.isEmpty()) {
        reportKept(w, "merged", error);
        return StepEnd::Kept;
    }
    VideoCapX* writer = MovieMaker::instance()->VideoCapX1;
    writer->setVideoCompressorIndex(w.VideoCapX4->VideoCompressorIndex());
    setBlankText(writer);
    w.setCursor(Qt::WaitCursor);
    const MediaCheck source = checkMedia(w.lessonfilename);
    // A lesson recorded without a voice (no recorder, or it could not start) has no WAV to lay.
    const QString voice = hasVoice(w.audiofilename) ? w.audiofilename : QString();
    const RunEnd end = runRecompression(w, "Merging Audio with Video.\r\nPlease wait...", [&](VideoCapX* x) {
        return x->RecompressSegment(w.lessonfilename, voice, merged, 0, 0);
    }, &error);
    if (end != RunEnd::Completed)
        removeTemporary(merged);   // holds nothing finished
    if (end == RunEnd::Cancelled)
        return StepEnd::Cancelled;
    if (end == RunEnd::Completed
        && replaceLessonFile(merged, w.lessonfilename, {w.audiofilename}, holdsLesson(source, hasVoice(w.audiofilename)),
                             &error))
        return StepEnd::Done;
    // The merged file was written under a temporary name, gone now: the lesson is what it names.
    reportKept(w, "merged", error.replace(merged, w.lessonfilename));
    return StepEnd::Kept;
}

struct CodecSettings {
    long video, wmv, audio;
    bool operator==(const CodecSettings&) const = default;
};

CodecSettings codecSettings(VideoCapX* x)
{
    return {x->VideoCompressorIndex(), x->WmvProfileIndex(), x->AudioCompressorIndex()};
}

// Offers another codec or WMV for the merged lesson; the result name in `result`.
StepEnd compressLesson(form1& w, QString& result)
{
    VideoCapX* writer = MovieMaker::instance()->VideoCapX1;
    const CodecSettings before = codecSettings(writer);
    MovieMaker::instance()->hide();
    w.CodecsCanceled = true;   // stays so when no codec window answers
    if (bmporjpg::host().showCodecs) {
        w.CodecsCanceled = false;
        bmporjpg::host().showCodecs();
    }
    if (w.CodecsCanceled || codecSettings(writer) == before)
        return StepEnd::Done;

    const QString folder = folderOf(w.lessonfilename), base = baseNameOf(w.lessonfilename);
    const QString target = w.DoAVI ? w.lessonfilename : folder + "/" + base + ".wmv";
    QString error;
    const QString compressed = createTemporaryBeside(target, &error);
    if (compressed.isEmpty()) {
        reportKept(w, "compressed", error);
        return StepEnd::Kept;
    }
    setBlankText(writer);
    const MediaCheck source = checkMedia(w.lessonfilename);
    const RunEnd end = runRecompression(w, "Compressing Video.\r\nPlease wait...", [&](VideoCapX* x) {
        return x->RecompressFile(w.lessonfilename, compressed);
    }, &error);
    if (end != RunEnd::Completed)
        removeTemporary(compressed);   // holds nothing finished
    if (end == RunEnd::Cancelled)
        return StepEnd::Cancelled;
    if (end == RunEnd::Completed
        && replaceLessonFile(compressed, target, {w.lessonfilename}, holdsLesson(source, source.hasAudio), &error)) {
        result = target;
        return StepEnd::Done;
    }
    reportKept(w, "compressed", error);
    return StepEnd::Kept;
}

// A voice that stops answering is left behind within about a second; what it recorded is kept.
// A voice whose file was refused is said with the lesson's end. A voice file that holds no sound
// is removed: nothing is kept that would pair an empty voice with the video.
void closeVoice(form1& w, bool refused)
{
    if (!w.rec)
        return;
    w.rec->setFailureHandler(nullptr);
    if (!w.rec->Stop() && !refused && !w.unloading)
        MsgBox(lessonVoiceText(LessonVoiceEnd::NotCompleted, w.rec->lastError()), vbOKOnly | vbExclamation,
               w.vendorProduct, &w);
    if (QFileInfo(w.audiofilename).isFile() && !hasVoice(w.audiofilename))
        QFile::remove(w.audiofilename);
}

// A refused picture, or a refused write of the voice, ended the lesson: each part is kept as far
// as it was written, under names that pair; the message gives the refusal and both files.
QString cutShortText(const form1& w, bool videoWhole, const QString& why)
{
    QString text = videoWhole ? "The lesson's voice could not be written further: " + why + "."
                              : "The lesson video could not be written whole: " + why + ".";
    if (!videoWhole)
        text += hasVoice(w.audiofilename)
                    ? "\r\nThe lesson ended there; its voice is kept beside it as " + fileNameOf(w.audiofilename) + "."
                    : QString("\r\nThe lesson ended there; no voice was recorded.");
    if (videoWhole)
        text += "\r\nThe lesson ended there; its video is kept as " + w.lessonfilename + ".";
    return text;
}

void closeRecording(form1& w)
{
    const bool videoWhole = w.VideoCapX4->CloseWriter();
    const QString videoError = w.VideoCapX4->WriterError();
    w.VideoCapX4->setConnected(false);
    const bool voiceRefused = w.rec && w.rec->fileRefused();
    closeVoice(w, voiceRefused);
    if ((!videoWhole || voiceRefused) && !w.unloading)
        MsgBox(cutShortText(w, videoWhole, videoWhole ? w.rec->lastError() : videoError), vbOKOnly | vbExclamation,
               w.vendorProduct, &w);
    if (Merged::loaded())
        Merged::instance()->hide();
    if (w.playing)
        w.Pause_Click();
}

// `voiced`: the lesson was recorded with a voice that holds sound.
void showFinalMessage(form1& w, const QString& result, bool voiced)
{
    MsgBox("Your video lesson files are saved in the folder " + folderOf(result)
               + ".\r\nThese files may be burned to CDROM using any CD burner software, or sent by email as attachments."
               + (voiced ? QString() : QString("\r\nNo voice was recorded: the lesson has no sound.")),
           vbOKOnly | vbInformation, "Video Lesson " + fileNameOf(result) + " is Complete!", &w);
}

// Review, merge and compression; false when the lesson operation ends without the final message.
bool reviewAndMerge(form1& w, QString& result)
{
    MovieMaker::setOwner(&w);
    if (MovieMaker::instance()->review(w.lessonfilename, w.audiofilename, w.vendorProduct) || w.unloading)
        return false;   // discarded (its files are gone), or the program closes and keeps them
    if (!QFileInfo(w.lessonfilename).isFile()) {
        // Not discarded, yet no video: the writer wrote nothing. The voice, if any, stays.
        MsgBox("No lesson video was written:\r\n" + w.lessonfilename, vbOKOnly | vbExclamation, w.vendorProduct, &w);
        return false;
    }
    result = w.lessonfilename;
    if (MsgBox("Select YES to merge the audio and video tracks into a single video file that may be sent by email or "
               "played in any player.\r\nIf your students receive our Tallisk then you can select NO to bypass this "
               "time consuming step.",
               vbYesNo, "Merge video and audio into a single video file?", &w)
        != vbYes)
        return true;
    const StepEnd merged = mergeVoice(w);
    if (merged != StepEnd::Done)
        return merged == StepEnd::Kept;
    return compressLesson(w, result) != StepEnd::Cancelled;
}

} // namespace

QString lessonVoiceText(LessonVoiceEnd end, const QString& why)
{
    const QString reason = why.isEmpty() ? QString("the sound input failed") : why;
    switch (end) {
    case LessonVoiceEnd::NotStarted:
        return "The lesson's voice cannot be recorded: " + reason + ".\r\nThe video goes on without it.";
    case LessonVoiceEnd::Failed:
        return "The lesson's voice stopped recording: " + reason
               + ".\r\nThe video goes on; the voice keeps what was recorded before.";
    case LessonVoiceEnd::NotCompleted:
        break;
    }
    return "The lesson's voice could not be completed: " + reason + ".";
}

void finishLesson(form1& w)
{
    closeRecording(w);
    const bool voiced = hasVoice(w.audiofilename);
    QString result;
    if (!w.unloading && reviewAndMerge(w, result))
        showFinalMessage(w, result, voiced);
    endLesson(w);
}

void endLessonOnClose(form1& w)
{
    if (!w.lessonActive)
        return;
    if (w.PauseLesson->isChecked())
        w.PauseLesson->setChecked(false);   // the pause steps run
    endLessonRecording(w);
    closeRecording(w);
}

void endLessonRecording(form1& w)
{
    w.frameGen[3]->hide();
    w.lockSessionControls(false);
    lockLessonSharedControls(w, false);
    w.lessonActive = false;
}

void endLesson(form1& w)
{
    MovieMaker::unload();
    w.unsetCursor();
    w.dontusefilter->setEnabled(true);
}

void lockLessonSharedControls(form1& w, bool lock)
{
    w.SStab->setTabEnabled(2, !lock);
    w.Option1[2]->setEnabled(!lock);
    w.SaveVideo->setEnabled(!lock);
    w.ExportLibrary->setEnabled(!lock);
    w.CaptureMenu->setEnabled(!lock);
}

} // namespace kestrova
