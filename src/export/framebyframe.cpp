// The frame-by-frame export road: prepares the writer, the picture folder and the canvas, runs
// the engine's painter one frame per tick behind the progress window, and handles a cancel.
#include "app/form1.h"

#include "app/hiddenlists.h"
#include "app/msgform.h"
#include "app/panelholder.h"
#include "app/services.h"
#include "app/twips.h"
#include "controls/codectable.h"
#include "controls/videocapx.h"
#include "export/bmporjpg.h"
#include "export/exportcanvas.h"
#include "export/exportnames.h"
#include "export/exportrun.h"
#include "export/mergedwindow.h"
#include "lessons/moviemaker.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

namespace kestrova {

namespace {

// The writer starts from nothing: no file, normal rate, the left player's size.
void resetWriter(VideoCapX* writer, const VideoCapX* player)
{
    writer->setDeinterlace(0);
    writer->setOutputFileName(QString());
    writer->SetRate(1.0);
    writer->CloseWriter();
    writer->CloseFile();
    writer->setWidth(player->Width());
    writer->setHeight(player->Height());
}

// Both progress bars run over the range the painter goes through.
void setProgressRange(QProgressBar* bar, int minimum, int maximum)
{
    bar->setEnabled(false);
    bar->setMinimum(0);
    bar->setMaximum(std::max(maximum, minimum));
    bar->setMinimum(minimum);
    bar->setValue(minimum);
    bar->setEnabled(true);
}

} // namespace

form1::ExportNext form1::frameByFrameExport()
{
    bmporjpg* options = bmporjpg::instance();
    FrameExportSetup setup;
    setup.size = options->outputSize();
    setup.pictureFolder = lastExportFolder;
    setup.pictureType = options->bmpPictures() ? "bmp" : "jpg";
    nextim = -1;   // stays so when the run stops before its first picture (a folder kept)
    const ExportNext next = frameByFrameRun(setup);
    const bool sequenceWritten = !extractingVideo && !options->SNAP->isChecked() && nextim >= 0 && !exportFailed
                                 && !msgForm()->canceled;
    if (sequenceWritten)
        MsgBox(QString("%1 pictures were written to %2").arg(nextim).arg(QDir::cleanPath(File1->Path)),
               vbOKOnly | vbInformation, vendorProduct, this);
    return next;
}

// The run writes at the output size with the zoom level at 1; however it ends, the zoom the coach
// had comes back, so that drawings and measures read the level of the picture on the screen.
form1::ExportNext form1::frameByFrameRun(const FrameExportSetup& setup)
{
    const ZoomView kept = zoomView();
    const ExportNext next = frameByFrameSteps(setup);
    showZoomView(kept);
    return next;
}

form1::ExportNext form1::frameByFrameSteps(const FrameExportSetup& setup)
{
    bmporjpg* options = bmporjpg::instance();
    if (setup.refuseWmv && !DoAVI) {
        MsgBox("Only AVI files can be created with these settings. Please try again using AVI compression.", vbOKOnly,
               vendorProduct, this);
        return ExportNext::Leave;
    }
    VideoCapX1->setProcessingMode(1);   // frames come with the overlays
    MovieMaker* maker = MovieMaker::instance();
    maker->hide();
    VideoCapX* writer = maker->VideoCapX1;
    resetWriter(writer, VideoCapX1);

    const QSize size = setup.size.isEmpty() ? options->outputSize() : setup.size;
    newVidWidth = size.width();
    newVidHeight = size.height();
    const bool analysis = SStab->Tab() == 1;
    if (analysis)
        Image1->resize(int(newVidWidth), int(newVidHeight));
    writer->SetVideoSize(newVidWidth, newVidHeight);

    const QString target = CommonDialog1.FileName;
    const bool snapshot = options->SNAP->isChecked();
    long chosenCodec = -1;   // of a video: the writer's codec, and the one that writes it
    long usedCodec = -1;
    if (!extractingVideo) {
        const QString type = setup.pictureType;
        const QString folder = snapshot ? QString() : setup.pictureFolder;
        if (!snapshot) {
            File1->Path = folder;
            QDir::setCurrent(folder);
            File1->Pattern = "swing*" + type;
            if (!listSwingFiles(folder, type).isEmpty()
                && MsgBox("Erase the images currently in this folder? (swing*" + type + ")", vbOKCancel, "Caution!",
                          this) != vbOK)
                return ExportNext::End;
            clearSequenceFolder(folder, type);
        }
        destination = folder;
        if (setup.rememberFolder)
            lastImageLibrary = folder;
        foldername->setText(folder);
        exportJpgRoot = setup.jpgRoot.isEmpty() ? jpgRootName(target, lastVideoFile) : setup.jpgRoot;
        if (analysis) {
            Image1->setScaledContents(false);
            ImageZoomLevel = 1;
            frm->resize(Image1->size());
        }
    } else {
        if (options->do60FPS->isChecked()) {
            openDeinterlacedScript();
            if (!converting60)
                return ExportNext::End;
            options->presetFrameRate(video_framerate);   // the script's own: a picture per field
        }
        writer->setOutputFileName(target);   // replaced only when the writer closes a finished video
        if (analysis) {
            Image1->setScaledContents(false);
            zoomLevel = 1;
        }
        frm->resize(Image1->size());
        writer->SetWriterFrameRate(exportWriterRate(options->frameRate()));
        // Asked of the rate as shown, not of the whole number the writer gets: DV keeps a 29.97
        // video's rate (30 to the writer), and no other rate but 25.
        chosenCodec = writer->VideoCompressorIndex();
        usedCodec = codecIndexHoldingRate(target, int(chosenCodec), options->frameRate());
        writer->setVideoCompressorIndex(usedCodec);
        writer->WriterOption(true);
        VideoCapX1->WriterOption(true);
    }

    // Progress over the canister's loop range or the marks.
    const bool canisterPanel = SStab->Tab() == 0;
    setProgressRange(ProgressBar1, canisterPanel ? autoreverseStart : int(markin),
                     canisterPanel ? autoreverseStop : int(markout));
    MsgForm* msg = msgForm();
    setProgressRange(msg->ProgressBar1, ProgressBar1->minimum(), ProgressBar1->maximum());

    nextim = 0;
    exportFailed = false;
    VideoCapX1->SetRate(1.0);
    ex_timer->setInterval(exportTimerInterval(frameLenMS, vcxRate));
    converting60 = false;

    // The canvas, the output size in twips; its window stays hidden.
    Merged::setOwner(this);
    Merged* merged = Merged::instance();
    merged->setWindowTitle("Export Preview");
    WWW = toTwips(int(newVidWidth));
    hhh = toTwips(int(newVidHeight));
    merged->sizeForExport(WWW, hhh);
    QApplication::processEvents();

    // A layout that leaves out the left picture's top left shows its texts inside what it keeps.
    const auto source = exportFrameSource(options->ExportComparison->isChecked(), VideoCapX3->Visible(), SStab->Tab(),
                                          filmStripMode);
    placeOverlayTexts(exportTextOrigin(source, options->comparisonLayout(), QSize(int(origVidWidth), int(origVidHeight))));

    msg->Label1->setText("Export in progress...\r\nPlease wait.");
    exportWaitToken = msg->startWait();
    ex_timer->start();
    msg->waitModal(exportWaitToken);

    if (msg->canceled)
        return cancelFrameExport(target);
    if (exportFailed || !extractingVideo)
        return ExportNext::End;
    tellExportCodecSwap(chosenCodec, usedCodec);
    return ExportNext::OfferOpen;
}

void form1::placeOverlayTexts(QPoint origin)
{
    if (overlayTextOrigin == origin)
        return;
    overlayTextOrigin = origin;
    refreshPicturebox();
}

// Cancel in the progress window: the engine stops at the current frame, a BMP sequence is
// still finished as far as it got, and only a video this run was writing may be deleted.
form1::ExportNext form1::cancelFrameExport(const QString& target)
{
    ex_timer->stop();
    stopPlayback();
    placeOverlayTexts(QPoint());
    if (MovieMaker::loaded())
        MovieMaker::instance()->VideoCapX1->CloseWriter();
    bmporjpg* options = bmporjpg::instance();
    if (!extractingVideo && options->PictureSequence->isChecked() && options->BMP->isChecked())
        finishBmpSequence();
    restoreCanState();   // the zoom is given back as the run found it (frameByFrameRun), not reset
    emptyProgressBars({ProgressBar1, msgForm()->ProgressBar1});
    if (MsgBox("Delete the file that was being created?", vbYesNo, vendorProduct, this) == vbYes) {
        // Picture exports create no file of the dialog's name: nothing of theirs is deleted.
        if (extractingVideo && fileStamp(target) != exportTargetBefore)
            QFile::remove(target);
        return ExportNext::End;
    }
    return extractingVideo && !exportFailed ? ExportNext::OfferOpen : ExportNext::End;
}

} // namespace kestrova
