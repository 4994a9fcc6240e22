// Filling and emptying the Film Canister: from the left video between the marks at the skip
// factor, or from a folder of pictures; the reload commands and the skip factor control.
#include "app/form1.h"

#include "app/hiddenlists.h"
#include "app/panelholder.h"
#include "app/pathhelpers.h"
#include "app/services.h"
#include "app/twips.h"
#include "controls/videocapx.h"
#include "player/canisterload.h"
#include "player/scrollselection.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace kestrova {

namespace {

// What one load reads from.
struct CanisterSource {
    CanisterPictureReader reader;
    int count = 0;
    bool more = false;
};

// The marked range at the skip factor, each frame's picture as `picture` gives it.
CanisterSource videoSource(double markin, double markout, int skip, qint64 frameCount, CanisterFramePicture picture)
{
    CanisterSource s;
    auto frames = canisterVideoFrames(markin, markout, skip, frameCount);
    s.count = int(frames.items.size());
    s.more = frames.more;
    s.reader = framePictureReader(std::move(frames.items), std::move(picture));
    return s;
}

CanisterSource pictureSource(const CanisterItems<QString>& files)
{
    CanisterSource s;
    s.count = int(files.items.size());
    s.more = files.more;
    s.reader = pictureFileReader(QStringList(files.items.begin(), files.items.end()));
    return s;
}

// The window's caption reads the loading text while a load runs, and its own text afterwards;
// the pointer is busy meanwhile.
class LoadingCaption {
public:
    explicit LoadingCaption(QWidget* window) : window_(window), saved_(window->windowTitle())
    {
        window_->setWindowTitle(kLoadingCaption);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~LoadingCaption()
    {
        QGuiApplication::restoreOverrideCursor();
        window_->setWindowTitle(saved_);
    }
    LoadingCaption(const LoadingCaption&) = delete;
    LoadingCaption& operator=(const LoadingCaption&) = delete;

private:
    QWidget* window_;
    QString saved_;
};

} // namespace

void form1::loadFilmCanister(const QString& path)
{
    const bool picked = !path.isEmpty();
    CanisterItems<QString> files;
    if (picked) {
        files = canisterPictureFiles(path);
        // Other code reads where the file list last pointed.
        File1->Path = folderWithSlash(path);
        File1->Pattern = "*." + extensionOf(path);
    }
    switch (canisterLoadAction(picked, int(files.items.size()), !lastVideoFile.isEmpty(), somethingchanged, fsnumframes)) {
    case CanisterLoadAction::NoPictures:
    case CanisterLoadAction::UpToDate:
        return;
    case CanisterLoadAction::NeedVideo:
        MsgBox(kNoVideoMessage, vbInformation, vendorProduct, this);
        Option1[1]->setChecked(true);
        return;
    case CanisterLoadAction::LoadPictures:
    case CanisterLoadAction::LoadVideo:
        break;
    }

    setRangeImage(RangeButtonImage::MarkAllImage);
    DoAutoReverse = 0;
    const int oldMax = HScroll1->maximum();
    // The canister cannot tick while its slots are refilled.
    const bool wasRunning = Timer1->isActive();
    Timer1->stop();
    {
        const LoadingCaption caption(this);
        const bool frameShown = !ImageContentFrame->isHidden();
        ImageContentFrame->hide();
        // The caption and the pointer reach the screen before the load holds the window.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Video frames are taken as the left player shows them (drawings, text slots, that
        // frame's stopwatch, flip, deinterlace; bare in raw mode); its position comes back after.
        const int position = Slider1->value();
        const qint64 frameCount = qint64(std::min(VideoCapX1->FrameCount(), Slider1->maximum() + 1.0));
        const int skip = skipFactorOfText(FilmSkip->text());
        CanisterSource source = picked ? pictureSource(files)
                                       : videoSource(markin, markout, skip, frameCount,
                                                     [this](qint64 frame) {
                                                         showLeftFrame(int(frame));
                                                         return VideoCapX1->CurrentPicture();
                                                     });
        CanisterLoader loader(canister, source.reader, source.count, source.more,
                              {double(widthTwips(ImageContentFrame)), double(toTwips(frameGeometry().width()))},
                              {screen()->availableSize()});
        // The load runs to its end: the caption and the busy pointer are its only progress.
        if (!picked)
            VideoCapX1->setReadStride(std::max(skip, 1));
        loader.run();
        if (!picked) {
            VideoCapX1->setReadStride(0);
            showLeftFrame(position);
        }
        fsnumframes = canister.fsnumframes();
        filmStripCount = canister.filmStripCount();
        showCanisterSlots();
        ImageContentFrame->setVisible(frameShown);
        HScroll1->setMaximum(canisterSliderMax(fsnumframes));
    }
    if (wasRunning && playing)
        Timer1->start();
    filmStripMode ? FilmStripMenu_Click() : VideoMenu_Click();
    foldername->setText(canisterStatusText(fsnumframes));
    foldername->adjustSize();
    if (const auto range = canisterRangeAfterLoad(oldMax, HScroll1->maximum())) {
        HScroll1Selection->setSelStart(range->selStart);
        HScroll1Selection->setSelLength(range->selLength);
        autoreverseStart = range->autoreverseStart;
        autoreverseStop = range->autoreverseStop;
    }
}

// Every slot takes its picture, place and visibility from the canister; Image1 shows slot 0.
void form1::showCanisterSlots()
{
    for (int i = 0; i < FilmCanister::kSlotCount; ++i) {
        const CanisterSlot& slot = canister.slot(i);
        QLabel* label = FilmStrip[size_t(i)];
        label->setPixmap(QPixmap::fromImage(slot.picture));
        const QRectF& p = slot.place;
        if (slot.taken)
            placeTwips(label, long(roundHalfEven(p.left())), long(roundHalfEven(p.top())),
                       long(roundHalfEven(p.width())), long(roundHalfEven(p.height())));
        label->setVisible(slot.visible);
    }
    const QRectF& first = canister.slot(0).place;
    if (first.width() > 0)
        filmStripThumb = first.size();
    Image1->setVisible(!filmStripMode);
    showCanisterPicture(0);
    frm->resize(Image1->size());
}

// The left player and its slider on `value`, with the stopwatch text of that frame.
void form1::showLeftFrame(int value)
{
    Slider1->setValue(value);
    VideoCapX1->SeekToMs(value * frameLenMS);
    updateStopwatchText();
}

void form1::clearFilmCanister()
{
    canister.clear();
    for (QLabel* slot : FilmStrip) {
        slot->clear();
        slot->hide();
    }
    filmStripCount = 0;
    fsnumframes = 0;
    FrameSkipping->hide();
}

void form1::reloadFilmCanister()
{
    if (playing)
        Pause_Click();
    Slider1->setValue(markToSlider(markin, Slider1->maximum()));
    Slider1_Scroll();
    loadFilmCanister(QString());
}

void form1::LoadCan_Click()
{
    somethingchanged = true;
    if (SStab->Tab() != 0)
        Option1[0]->setChecked(true);   // entering the panel reloads a stale canister
    else
        reloadFilmCanister();
}

void form1::LoadCanMnu_Click() { LoadCan_Click(); }

// Loads every picture of the chosen picture's type from its folder, shown as a film strip.
void form1::LoadPics_Click()
{
    // Only the first three letters of the default extension count.
    const QString file = GetOpenFileName(kLoadPicsDialogTitle, CommonDialog1.InitDir, "All Picture Files|*.bmp;*.jpg",
                                         this, "Picture Files|*.bmp;*.jpg");
    CommonDialog1.FileName = file;
    // Without a picture the canister is loaded from the video (or says that none is open),
    // and shown as a film strip too.
    filmStripMode = true;
    loadFilmCanister(file);
}

void form1::FilmSkipScroll_Change()
{
    FilmSkip->setText(skipFactorText(skipFactorFromScroll(FilmSkipScroll->value(), FilmSkipScroll->maximum())));
    somethingchanged = true;
}

void form1::resetCanisterSelection()
{
    const CanisterRange r = wholeCanisterRange(HScroll1->maximum());
    HScroll1->setMinimum(0);
    HScroll1Selection->setSelStart(r.selStart);
    HScroll1Selection->setSelectRange(true);
    HScroll1Selection->setSelLength(r.selLength);
    autoreverseStart = r.autoreverseStart;
    autoreverseStop = r.autoreverseStop;
}

} // namespace kestrova
