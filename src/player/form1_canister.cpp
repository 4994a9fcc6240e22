// Filling and emptying the Film Canister: from the left video between the marks at the skip
// factor, or from a folder of pictures; the reload commands and the skip factor control.
#include "app/form1.h"

#include "app/hiddenlists.h"
#include "app/msgform.h"
#include "app/panelholder.h"
#include "app/pathhelpers.h"
#include "app/services.h"
#include "app/twips.h"
#include "controls/framesource.h"
#include "player/canisterload.h"
#include "player/scrollselection.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <memory>

namespace kestrova {

namespace {

// A forward read of the marked range needs only a small decoder cache.
constexpr qint64 kCanisterReadCache = 64LL * 1024 * 1024;

// What one load reads from. The video source lives as long as the reader that holds it.
struct CanisterSource {
    std::unique_ptr<FrameSource> video;
    CanisterPictureReader reader;
    int count = 0;
    bool more = false;
};

// The left video's file read by a reader of its own, so the player is neither moved nor changed.
// A file that cannot be opened loads nothing.
CanisterSource videoSource(const QString& file, double markin, double markout, int skip, bool deinterlace)
{
    CanisterSource s;
    s.video = openFrameSource(file);
    if (!s.video)
        return s;
    s.video->setDeinterlace(deinterlace);
    s.video->setCacheBudget(kCanisterReadCache);
    // The canister shows the frames unflipped until the players' flip reaches it.
    auto frames = canisterVideoFrames(markin, markout, skip, s.video->info().frameCount);
    s.count = int(frames.items.size());
    s.more = frames.more;
    s.reader = videoPictureReader(*s.video, std::move(frames.items), FlipMode::None);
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

// The window's caption reads the loading text while a load runs, and its own text afterwards.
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

// Runs the loader one slot per event-loop turn while the message window shows the progress;
// Cancel keeps the slots loaded so far.
void runWithProgress(CanisterLoader& loader, MsgForm* msg)
{
    msg->Label1->setText(kLoadingCaption);
    msg->ProgressBar1->setRange(0, std::max(loader.total(), 1));
    msg->ProgressBar1->setValue(0);
    const int token = msg->startWait();
    QTimer step;
    step.setInterval(0);
    QObject::connect(&step, &QTimer::timeout, msg, [&] {
        const ServiceHooks* hooks = serviceHooks();
        const bool more = !(hooks && hooks->cancelProgress) && loader.loadNext();
        msg->ProgressBar1->setValue(loader.loaded());
        if (!more) {
            step.stop();
            msg->finishWait(token);
        }
    });
    step.start();
    msg->waitModal(token);
    step.stop();
}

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
        CanisterSource source = picked ? pictureSource(files)
                                       : videoSource(lastVideoFile, markin, markout, skipFactorOfText(FilmSkip->text()),
                                                     deinterlace->isChecked());
        CanisterLoader loader(canister, source.reader, source.count, source.more,
                              {double(widthTwips(ImageContentFrame)), double(toTwips(frameGeometry().width()))},
                              {screen()->availableSize()});
        runWithProgress(loader, msgForm());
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
    // The load reads the video itself; the left player is still put on Mark In.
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
    const QString file = GetOpenFileName(kLoadPicsDialogTitle, CommonDialog1.InitDir, "All Picture Files (*.bmp *.jpg)", this);
    if (file.isEmpty())
        return;
    CommonDialog1.FileName = file;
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
