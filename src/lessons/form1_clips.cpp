// The main window's clip commands: the clip cutter from the Advanced menu, and trimming the
// open video to its marked range.
#include "app/form1.h"
#include "app/msgform.h"
#include "app/services.h"
#include "controls/framesource.h"
#include "controls/videocapx.h"
#include "controls/videoeditx.h"
#include "controls/codectable.h"
#include "controls/videowriter.h"
#include "export/setcompression.h"
#include "lessons/clipfiles.h"
#include "lessons/videocllpping.h"
#include "player/positionslider.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressBar>
#include <QLabel>
#include <QPushButton>

namespace kestrova {

namespace {

// The codec the trim writes with: the preferred one, chosen as every writer chooses it (a name not
// installed gets its message and the DV codec); an ASF file keeps a codec it can hold.
int trimCodecIndex(const QString& preferred, const QString& path)
{
    const int index = int(chooseCompression(videoCompressorNames(), preferred).index);
    // Only the suffix decides, in upper or lower case. For "wmv" the index must lie inside
    // availableCodecs() and its entry must be marked asf, otherwise the result is -1; other files
    // keep the index as chosen.
    const bool asf = QFileInfo(path).suffix().compare("wmv", Qt::CaseInsensitive) == 0;
    if (asf && index >= 0) {
        const QList<const CodecEntry*> codecs = availableCodecs();
        return index < codecs.size() && codecs[index]->asf ? index : -1;
    }
    return index;
}

void waitUntilWritten(VideoEditX& writer)
{
    // A writer that has already finished sends no further Complete, so without this return the
    // loop below would never quit.
    if (!writer.writing())
        return;
    QEventLoop loop;
    QObject::connect(&writer, &VideoEditX::Complete, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

void form1::AdvancedMenu_Click(int index)
{
    if (index == 2)
        openClipCutter();
}

void form1::openClipCutter()
{
    if (playing)
        Pause_Click();
    videocllpping& cutter = videocllpping::instance();
    // The cutter is one shared instance, so each opening hands it this window before Form_Load
    // runs and unloads it once exec returns.
    cutter.main = this;
    cutter.Form_Load();
    cutter.exec();
    cutter.unload();
    refreshPicturebox();
}

// Replaces the open video with its marked range. The checks come first and leave the file alone;
// then the writer runs behind the progress window, and the video is reopened whether the trim
// completed, failed or was cancelled.
void form1::trim_Click()
{
    // Marks that span the whole slider leave nothing to cut, so the command ends without a
    // message.
    if (markin == 0 && markout == double(Slider1->maximum()))
        return;
    if (!Option1[1]->isChecked() || lastVideoFile.isEmpty())
        return;
    if (mediaPathOf(lastVideoFile) != lastVideoFile) {
        MsgBox("A 60 fps video cannot be trimmed. Trim the video it was made from instead.", vbOKOnly | vbExclamation,
               QString(), this);
        return;
    }
    // The result goes back under the same path, so the container itself must be one that can be
    // written.
    if (!canWriteContainer(lastVideoFile)) {
        MsgBox("Only AVI, WMV, MP4 and MOV videos can be trimmed: this video would lose its own file format.",
               vbOKOnly | vbExclamation, QString(), this);
        return;
    }
    if (playing)
        Pause_Click();
    // Asked last, so the user confirms only a trim that passed the checks. Playback paused above
    // stays paused after Cancel.
    if (MsgBox("The current video file will be trimmed to the currently selected range. This action cannot be undone. "
               "Are you sure?",
               vbOKCancel | vbExclamation, QString(), this) != vbOK)
        return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    VideoEditX writer;
    // Frame count and duration come from the player, so this must run before CloseFile below. In a
    // steady 25 fps video with frameLenMS 40, marks 25 and 50 fall at 1000 and 2000 ms, giving
    // first 25 and end 51: 26 frames.
    const auto [first, end] = trimmedFrames(markin, markout, frameLenMS, qint64(VideoCapX1->FrameCount()),
                                            qint64(VideoCapX1->DurationMs()));
    writer.AddVideoFrames(lastVideoFile, first, end);
    writer.setVideoCodecIndex(trimCodecIndex(UserCodec, lastVideoFile));
    writer.setReplacesSource(true);
    MsgForm* msg = msgForm();
    msg->Label1->setText("Trim in progress...\r\nPlease wait.");
    msg->ProgressBar1->setValue(0);
    // The token is taken before Begin, so the Complete handler can end this very wait however
    // early the writer finishes.
    const int token = msg->startWait();
    connect(&writer, &VideoEditX::Progress, msg, [msg](long percent) { msg->ProgressBar1->setValue(int(percent)); });
    connect(&writer, &VideoEditX::Complete, msg, [msg, token] { msg->finishWait(token); });
    // The file is written under a temporary name, read back, and only then put in the video's place.
    writer.Begin(lastVideoFile);
    msg->waitModal(token);
    if (msg->canceled)
        writer.Stop();
    // The writer is a local object and its result is read next, so even after Stop the method
    // stays here until writing has ended.
    waitUntilWritten(writer);
    QApplication::restoreOverrideCursor();

    const TimelineResult result = writer.lastResult();
    if (result.outcome == TimelineOutcome::Failed)
        MsgBox("The video could not be trimmed; it is left as it was.\n" + result.error, vbOKOnly | vbExclamation,
               QString(), this);
    // Only a completed trim can report a codec swap; a cancelled one shows neither this note nor
    // the failure message.
    const QString swapped = result.outcome == TimelineOutcome::Completed
        ? codecSwapNote(writer.VideoCodecIndex(), result.compressorIndex, "the trimmed video") : QString();
    if (!swapped.isEmpty())
        MsgBox(swapped, vbOKOnly | vbInformation, QString(), this);
    VideoCapX1->CloseFile();
    // The old selection is dropped on every outcome, since its marks may no longer fit the
    // reopened video.
    Slider1->setSelectRange(false);
    QString reopened = lastVideoFile;
    Start(reopened, VideoOpening::SameVideo);
}

} // namespace kestrova
