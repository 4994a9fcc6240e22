// The export of the marked selection on the main window: the options, positioning at Mark In,
// the save dialog with its same-name guard, the roads (copy, direct recompression, frame by
// frame), the offer to open the new video and the end step.
#include "app/form1.h"

#include "app/msgform.h"
#include "app/panelholder.h"
#include "app/pathhelpers.h"
#include "app/services.h"
#include "app/shellops.h"
#include "app/twips.h"
#include "app/vbcompat.h"
#include "controls/videocapx.h"
#include "drawing/overlayrenderer.h"
#include "drawing/stopwatch.h"
#include "export/bmporjpg.h"
#include "export/deinterlacescript.h"
#include "export/exportflow.h"
#include "export/setcompression.h"
#include "lessons/clipfiles.h"
#include "lessons/moviemaker.h"
#include "player/positionslider.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <cmath>
#include <memory>

namespace kestrova {

namespace {

// A file the player can show: it opens and has frames.
bool videoHasFrames(const QString& path)
{
    if (!isFile(path))
        return false;
    const std::unique_ptr<VideoCapX> probe(createVideoCapX());
    return probe->OpenFile(path) >= 0 && probe->FrameCount() > 0;
}

// Where the coach had the analysis players before an export moved them.
struct PlayerPlace {
    QString video;   // the left video then: a new one opened afterwards has places of its own
    int left = 0;    // Slider1
    int right = 0;   // Slider3
};

PlayerPlace playerPlace(const form1& w) { return {w.lastVideoFile, w.Slider1->value(), w.Slider3->value()}; }

// The left player first, measured from its own place so that the dual lock does not move the
// right one, then the right one.
void returnPlayers(form1& w, const PlayerPlace& place)
{
    if (w.SStab->Tab() != 1 || w.lastVideoFile != place.video)
        return;
    w.Slider1->Tag = numericText(place.left);
    w.Slider1->setValue(place.left);
    w.Slider1_Scroll();
    if (w.VideoCapX3->Visible()) {
        w.Slider3->setValue(place.right);
        w.Slider3_Scroll();
    }
}

} // namespace

void form1::ExportLibrary_Click() { SaveVideo_Click(); }

// Every export and lesson starts with a fresh writer set to the preferred codec, and the export
// options window asks this window, afresh, what it needs.
void form1::prepareMovieWriter()
{
    MovieMaker::unload();
    MovieMaker::setOwner(this);
    setCompression(MovieMaker::instance()->VideoCapX1, UserCodec);
    DoAVI = true;
    bmporjpg::Host& host = bmporjpg::host();
    host.comparisonShown = [this] { return VideoCapX3->Visible(); };
    host.videoSize = [this] { return QSize(int(origVidWidth), int(origVidHeight)); };
    host.movieWriter = [] { return MovieMaker::instance()->VideoCapX1; };
    host.wmvProfileName = [] {
        const VideoCapX* writer = MovieMaker::instance()->VideoCapX1;
        return writer->WmvProfileIndex() < 0 ? QString() : writer->WmvProfileName(writer->WmvProfileIndex());
    };
    host.showCodecs = [this] { showCodecs(); };
}

void form1::SaveVideo_Click()
{
    canisterHoldStep = true;
    if (lastVideoFile.isEmpty()) {
        Beep();
        return;
    }
    if (playing)
        Pause_Click();
    bmporjpg* options = bmporjpg::instance();
    options->presetFrameRate(video_framerate);

    prepareMovieWriter();
    options->exec();
    bmporjpg_canceled = options->bmporjpg_canceled;
    if (bmporjpg_canceled == 1)
        return;
    const ExportTarget target = options->target();
    if (target == ExportTarget::None)
        return;
    exportSelection(target == ExportTarget::NewVideo || target == ExportTarget::JustCopy
                    || target == ExportTarget::Convert60);
}

void form1::setCompression(VideoCapX* writer, const QString& codecName)
{
    const CompressionChoice choice = kestrova::setCompression(writer, codecName);
    msDVIndex = int(choice.msDVIndex);
    divxInstalled = choice.divxInstalled;
}

void form1::exportSelection(bool extractVideo)
{
    extractingVideo = extractVideo;
    if (playing)
        Pause_Click();
    if (dontusefilter->isChecked())
        dontusefilter->setChecked(false);   // its handler brings back the mode overlays work in
    if (bmporjpg::instance()->SNAP->isChecked()) {
        // A snapshot takes the view as it is: no dialog, no positioning.
        if (frameByFrameExport() != ExportNext::Leave)
            endExport();
        return;
    }
    // However the run ends, the players are left where the coach had them.
    const PlayerPlace place = playerPlace(*this);
    exportMarkedRange(extractVideo);
    returnPlayers(*this, place);
}

void form1::exportMarkedRange(bool extractVideo)
{
    bmporjpg* options = bmporjpg::instance();
    moveToExportStart();

    SaveDialogText text;
    if (!extractVideo) {
        text = pictureDialog(options->bmpPictures(), lastExportFolder);
    } else {
        if (numframes < 1) {
            Beep();
            endExport();
            return;
        }
        text = videoDialog(options->JustCopy->isChecked(), DoAVI, currentStudent, lastVideoFile,
                           QDateTime::currentDateTime());
    }
    const QString start = CommonDialog1.InitDir.isEmpty() || text.proposedName.contains('/')
        ? text.proposedName : QDir(CommonDialog1.InitDir).filePath(text.proposedName);
    QString chosen = GetSaveFileName(text.title, start, text.filter, this, text.defaultExtension, text.confirmOverwrite);
    while (!chosen.isEmpty() && (sameFile(chosen, lastVideoFile) || sameFile(chosen, lastVideoFile3))) {
        MsgBox("You may not use the same filename as a video you are currently viewing.", vbOKOnly | vbExclamation,
               vendorProduct, this);
        chosen = GetSaveFileName(text.title, chosen, text.filter, this, text.defaultExtension, text.confirmOverwrite);
    }
    CommonDialog1.FileName = chosen;
    if (chosen.isEmpty()) {
        endExport();
        return;
    }
    lastExportFolder = folderWithSlash(chosen);
    QDir::setCurrent(lastExportFolder);
    exportTargetBefore = fileStamp(chosen);

    ExportNext next = ExportNext::OfferOpen;
    if (options->JustCopy->isChecked()) {
        // A copy that failed or was not completed says so itself; what stands at the target then
        // is not the copy (an earlier file of that name, or nothing), so it is not offered.
        if (!copyFiles(lastVideoFile, chosen))
            next = ExportNext::End;
    } else {
        MovieMaker::instance()->VideoCapX1->setProcessingMode(1);
        const RoadChoice road{options->AVI->isChecked(), HadToHack, options->frameRate(), video_framerate,
                              options->ExportComparison->isChecked(), options->ExportWithSkip->isChecked(),
                              SStab->Tab(), options->Check1->isChecked()};
        next = directRoadApplies(road) ? directExport(chosen) : frameByFrameExport();
    }
    if (next == ExportNext::Leave)
        return;
    if (next == ExportNext::OfferOpen)
        offerNewVideo(chosen);
    endExport();
}

void form1::moveToExportStart()
{
    if (SStab->Tab() == 1) {
        Slider1->setValue(int(std::nearbyint(markin)));
        Slider1_Scroll();
        // The comparison video starts at its own Mark In, wherever an earlier run left it: the
        // dual lock moves it only by the left one's step.
        if (VideoCapX3->Visible()) {
            Slider3->setValue(markToSlider(markin3, Slider3->maximum()));
            Slider3_Scroll();
        }
        return;
    }
    HScroll1->setValue(autoreverseStart);
    HScroll1_scroll();
    // The run writes the picture shown, then steps: a step held for the player (Save holds one)
    // would write the first picture twice.
    canisterHoldStep = false;
    drawingHosts.hideKiteTail();
    if (!filmStripMode) {
        for (int guard = 0; zoomLevel < 1 && guard < 20; ++guard)
            ZoomIn_Click();
        for (int guard = 0; zoomLevel > 1 && guard < 20; ++guard)
            zoomout_Click();
    }
}

form1::ExportNext form1::directExport(const QString& target)
{
    const MsRange range = directExportRange(markin, markout, frameLenMS);
    MovieMaker* maker = MovieMaker::instance();
    VideoCapX* writer = maker->VideoCapX1;
    writer->setWidth(toTwips(int(origVidWidth)));
    writer->setHeight(toTwips(int(origVidHeight)));
    writer->setDeinterlace(0);
    // The target is replaced only by a finished video: a failed run leaves it as it was.
    maker->recompressionComplete = false;
    writer->SetTextOverlay(0, " ", 0, 0, "Arial", 12, 255, -1);
    // The drawings as they stand now go over every frame; ones added meanwhile do not.
    const QSize video{int(origVidWidth), int(origVidHeight)};
    writer->SetWriterOverlay(leftVideoOverlay(drawing.Picture1, video), 0xFFFFFF);

    const bool whole = !isAviName(target);
    if (whole && (markin != 0 || markout != Slider1->maximum())) {
        const int answer = MsgBox("Trimming will not work with these settings. The entire video will be exported. Continue?",
                                  vbYesNo, vendorProduct, this);
        if (answer == vbNo)
            return ExportNext::Leave;
    }
    // A stopwatch that shows reads each frame's own time: the drawings and texts as they stand
    // now, with each frame's texts redrawn over them.
    if (StopWatch->isChecked()) {
        StopwatchOverlay stopwatch = stopwatchOverlays(drawing, drawingHosts.overlayTexts(),
                                                       drawingHosts.redrawState().style, video, markin, stopwatchFrameLenMS());
        writer->SetWriterOverlay(stopwatch.base, 0xFFFFFF);
        writer->SetWriterFrameOverlay(std::move(stopwatch.patchOfFrame));
    }

    MsgForm* msg = msgForm();
    msg->Label1->setText("Export in progress...\r\nPlease wait.");
    msg->ProgressBar1->setValue(0);
    maker->progressWindow = msg;
    maker->waitToken = msg->startWait();
    const long started = whole ? writer->RecompressFile(lastVideoFile, target)
                               : writer->RecompressSegment(lastVideoFile, "", target, range.fromMs, range.toMs);
    if (!started)
        msg->finishWait(maker->waitToken);
    msg->waitModal(maker->waitToken);

    if (msg->canceled) {
        MovieMaker::unload();   // stops the writer; what it wrote so far stays as the target
        if (MsgBox("Delete the file that was being created?", vbYesNo, vendorProduct, this) == vbYes) {
            if (fileStamp(target) != exportTargetBefore)   // a file already there stays when nothing replaced it
                QFile::remove(target);
            return ExportNext::End;
        }
        return ExportNext::OfferOpen;
    }
    writer->SetWriterFrameOverlay(nullptr);   // its copy of the drawings goes with the run
    if (writer->RecompressResultCode() < 0) {
        MsgBox("The new video file could not be written.\n" + writer->RecompressError(), vbOKOnly | vbExclamation,
               vendorProduct, this);
        return ExportNext::End;
    }
    tellExportCodecSwap(writer->VideoCompressorIndex(), writer->RecompressCodecIndex());
    return ExportNext::OfferOpen;
}

void form1::tellExportCodecSwap(long chosenIndex, long usedIndex)
{
    const QString note = codecSwapNote(chosenIndex, usedIndex, "the new video");
    if (!note.isEmpty())
        MsgBox(note, vbOKOnly | vbInformation, vendorProduct, this);
}

void form1::offerNewVideo(const QString& target)
{
    if (!videoHasFrames(target)) {
        MsgBox("The new video file cannot be opened:\n" + target, vbOKOnly | vbExclamation, vendorProduct, this);
        return;
    }
    if (MsgBox("Open the new video file now?", vbYesNo, vendorProduct, this) != vbYes)
        return;
    returnToCan = false;
    if (!Option1[1]->isChecked())
        Option1[1]->setChecked(true);   // switches the panel
    eraseAllDrawings();
    Slider1->setSelectRange(false);
    QString name = target;
    Start(name, VideoOpening::NewVideo);
}

void form1::endExport()
{
    if (converting60) {
        // Reopened as the plain video it is, not under the 60 fps rules.
        converting60 = false;
        QString source = sixtyFpsSource;
        Start(source, VideoOpening::SameVideo);
    }
    unsetCursor();
}

void form1::openDeinterlacedScript()
{
    converting60 = false;
    setCursor(Qt::WaitCursor);   // the default comes back when playback stops
    const QString source = deinterlaceSource(lastVideoFile, sixtyFpsSource);
    const QString script = writeDeinterlaceScript(source, bmporjpg::instance()->ReverseOrder->isChecked());
    if (script.isEmpty())
        return;
    sixtyFpsSource = source;
    converting60 = true;
    Slider1->setSelectRange(false);
    QString name = script;
    Start(name, VideoOpening::SameVideo);
}

} // namespace kestrova
