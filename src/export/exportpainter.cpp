// The engine's export painter: while nothing plays, each tick of ex_timer composes the current
// view on the canvas, hands it to the target (a movie frame, a BMP or JPG picture, or nothing
// for a snapshot), advances the source and re-arms the timer, or finishes the run.
#include "app/form1.h"

#include "app/hiddenlists.h"
#include "app/msgform.h"
#include "app/panelholder.h"
#include "app/services.h"
#include "app/twips.h"
#include "controls/videocapx.h"
#include "drawing/kitetail.h"
#include "export/bmpfinish.h"
#include "export/bmporjpg.h"
#include "export/exportcanvas.h"
#include "export/exportnames.h"
#include "export/exportrun.h"
#include "export/mergedwindow.h"
#include "lessons/moviemaker.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

namespace kestrova {

namespace {

// The kite tail drawn over a canister picture (twips on the canister panel).
QList<KiteTailLine> kiteTailLines(const KiteTail& tail)
{
    QList<KiteTailLine> lines;
    for (const KiteSegment& s : tail.segments)
        lines.append({s.visible, QPointF(s.x1, s.y1), QPointF(s.x2, s.y2), s.borderWidth, s.borderColor});
    return lines;
}

// What this tick composes; only the pictures the chosen source needs are fetched.
ExportFrameInput exportFrameInput(const form1& w, const bmporjpg& options)
{
    ExportFrameInput in;
    in.source = exportFrameSource(options.ExportComparison->isChecked(), w.VideoCapX3->Visible(), w.SStab->Tab(),
                                  w.filmStripMode);
    in.layout = options.comparisonLayout();
    in.centerVideo = options.CenterVideo->isChecked();
    using S = ExportFrameInput::Source;
    switch (in.source) {
    case S::Comparison:
        in.right = w.VideoCapX3->CurrentPicture();
        [[fallthrough]];
    case S::LeftVideo:
        in.left = w.VideoCapX1->CurrentPicture();
        break;
    case S::CanisterPicture:
        in.canisterPicture = w.Image1->pixmap().toImage();
        in.kiteTail = kiteTailLines(w.kiteTail);
        break;
    case S::FilmStrip:
        for (int i = 0; i < std::min(w.filmStripCount, int(FilmCanister::kSlotCount)); ++i) {
            const CanisterSlot& slot = w.canister.slot(i);
            in.filmStrip.append({slot.picture, long(slot.place.top())});
        }
        in.firstTile = w.HScroll1->value();
        break;
    }
    return in;
}

} // namespace

void form1::paintExportFrame()
{
    ex_timer->stop();
    const bmporjpg* options = bmporjpg::instance();
    const QImage canvas = composeExportFrame(exportFrameInput(*this, *options), QSize(toPixels(WWW), toPixels(hhh)),
                                             options->blackBackground(), Merged::instance()->takeCanvas());
    Merged::instance()->setCanvas(canvas);
    const bool snapshot = !extractingVideo && options->SNAP->isChecked();

    VideoCapX* writer = MovieMaker::instance()->VideoCapX1;
    bool written = true;   // a snapshot keeps the canvas itself
    QString picture;       // the picture file of a sequence
    if (extractingVideo) {
        written = writer->AddFrame(canvas);
    } else if (!snapshot && options->bmpPictures()) {
        picture = QDir(bmpWorkingFolder(destination)).filePath(bmpSequenceName(nextim));
        written = canvas.save(picture, "BMP");
    } else if (!snapshot) {
        picture = QDir(destination).filePath(jpgSequenceName(exportJpgRoot, nextim));
        written = writer->SavePictureAsJpeg(canvas, picture, options->jpgQualityValue()) != 0;
    }
    if (!written) {
        exportFailed = true;
        // The file that could not be written follows (a full disk, say), so the coach knows where.
        MsgBox(extractingVideo ? "The new video file could not be written.\n" + writer->WriterError()
                               : "Failed to extract images from this video!\n" + picture,
               vbOKOnly, vendorProduct, this);
        finishFrameExport();
        return;
    }
    if (snapshot) {
        finishFrameExport();
        return;
    }
    ++nextim;

    const int panel = SStab->Tab();
    if (panel != 0 && useStep) {
        // Step mode: only the left player moves on; a comparison video keeps its frame.
        VideoCapX1->StepFrame();
        Slider1->setValue(Slider1->value() + 1);
        if (exportStepModeEnds(markout, Slider1->value())) {
            finishFrameExport();
            return;
        }
    } else {
        const int skip = exportSkipCount(options->ExportWithSkip->isChecked(), FilmSkip->text());
        const ExportRange range{panel, markout, autoreverseStop, filmStripMode, numframes - 1};
        for (int i = 0; i < skip; ++i) {
            const int value = panel == 0 ? HScroll1->value() : Slider1->value();
            if (ProgressBar1->maximum() >= value)
                ProgressBar1->setValue(value);
            if (exportRangeEnds(range, value, skip)) {
                finishFrameExport();
                return;
            }
            Faster_Click();
        }
    }
    msgForm()->ProgressBar1->setValue(ProgressBar1->value());
    ex_timer->start();
}

void form1::finishFrameExport()
{
    // Closed before stopPlayback closes it again, so that a file that cannot be finished is told.
    const bool closed = !MovieMaker::loaded() || MovieMaker::instance()->VideoCapX1->CloseWriter();
    stopPlayback();
    if (extractingVideo && !closed && !exportFailed) {
        exportFailed = true;
        MsgBox("The new video file could not be written.\n" + MovieMaker::instance()->VideoCapX1->WriterError(), vbOKOnly,
               vendorProduct, this);
    }
    MovieMaker::unload();
    VideoCapX1_PlayEnded();
    ex_timer->stop();
    const bmporjpg* options = bmporjpg::instance();
    if (!extractingVideo && options->PictureSequence->isChecked() && options->BMP->isChecked())
        finishBmpSequence();
    placeOverlayTexts(QPoint());
    msgForm()->finishWait(exportWaitToken);
    if (!extractingVideo && options->SNAP->isChecked()) {
        dlg.FileName = lastVideoFile;
        showSnapshotViewer(Merged::instance()->canvas(), Merged::instance()->size());
    }
    restoreCanState();
    emptyProgressBars({ProgressBar1, msgForm()->ProgressBar1});
}

void form1::finishBmpSequence()
{
    if (Timer1->isActive())
        Pause_Click();
    cancelAutoReverse();
    setCursor(Qt::WaitCursor);
    const BmpConversion result = kestrova::finishBmpSequence(destination);
    File1->Path = result.listFolder;
    Dir->Path = result.listFolder;
    QDir::setCurrent(result.listFolder);
    if (result.complete)
        lastFolder = result.listFolder;
    resetCanisterSelection();
    unsetCursor();
}

} // namespace kestrova
