// Playing the Film Canister: the 32 ms tick, the slider, the speed ladder and range button on
// the canister panel, and the two displays (image sequencer and film strip).
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/pictureform.h"
#include "app/twips.h"
#include "player/filmstrip.h"
#include "player/scrollselection.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace kestrova {

void form1::canisterStateIn()
{
    canisterSeq.state = {kitetailindex, fsnumframes, DoAutoReverse, autoreverseStart, autoreverseStop,
                         forwardMotion, framerate, superSkip, frameSkip, canisterHoldStep,
                         Timer1->interval(), allowAutoReverse};
}

void form1::canisterStateOut()
{
    const CanisterPlayState& s = canisterSeq.state;
    kitetailindex = s.kitetailindex;
    DoAutoReverse = s.DoAutoReverse;
    autoreverseStart = s.autoreverseStart;
    autoreverseStop = s.autoreverseStop;
    forwardMotion = s.forwardMotion;
    framerate = s.framerate;
    superSkip = s.superSkip;
    frameSkip = s.frameSkip;
    canisterHoldStep = s.canisterHoldStep;
    if (Timer1->interval() != s.interval)
        Timer1->setInterval(s.interval);
    allowAutoReverse = s.allowAutoReverse;
}

void form1::showCanisterPicture(int index)
{
    const QImage& picture = canister.picture(index);
    Image1->setPixmap(QPixmap::fromImage(picture));
    // With scaling off the picture takes its own size; an empty slot leaves the size as it is.
    if (!Image1->hasScaledContents() && !picture.isNull())
        Image1->resize(picture.size());
}

void form1::showCanisterFrame(int index)
{
    showCanisterPicture(index);
    HScroll1->setValue(index);
    HScroll1_scroll();
    updatePosition();
}

// The tick switches Timer1 off while it runs, so the slider handler's Pause_Click restarts the
// canister instead of stopping it; the tick then gives Timer1 back its former state.
void form1::Timer1_Timer()
{
    const bool running = Timer1->isActive();
    Timer1->stop();
    canisterStateIn();
    const int frame = canisterSeq.tick(running);
    canisterStateOut();
    showCanisterFrame(frame);
    if (running)
        Timer1->start();
}

void form1::HScroll1_scroll()
{
    updatePosition();
    if (playing)
        Pause_Click();
    kitetailindex = HScroll1->value();
    if (filmStripMode) {
        if (const auto first = filmStripFirstFor(HScroll1->value(), filmStripCount)) {
            firstFilmStripImage = *first;
            layoutFilmStrip();
            return;
        }
    }
    showCanisterPicture(kitetailindex);
    refreshKiteTail();
}

void form1::layoutFilmStrip()
{
    frm->resize(ImageContentFrame->size());
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    for (QLabel* slot : FilmStrip)
        slot->hide();
    const int first = firstFilmStripImage;
    const FilmStripLayout l = filmStripLayout({first, fsnumframes, filmStripThumb.width(), filmStripThumb.height(),
                                               double(toTwips(frameGeometry().width())), filmZoom});
    if (l.tiled && (first > 0 || !l.tiles.empty())) {
        // Slots before the first one keep the thumbnail size, so slot 0 carries it to the next layout.
        for (int i = 0; i < first && i < FilmCanister::kSlotCount; ++i)
            FilmStrip[size_t(i)]->resize(toPixels(l.thumbWidth), toPixels(l.thumbHeight));
        for (size_t k = 0; k < l.tiles.size(); ++k) {
            const QRect& t = l.tiles[k];
            placeTwips(FilmStrip[size_t(first) + k], t.left(), t.top(), t.width(), t.height());
        }
        filmStripThumb = QSizeF(l.thumbWidth, l.thumbHeight);
    }
    filmZoom = "none";
    for (int i = l.shownFrom; i <= l.shownTo; ++i)
        FilmStrip[size_t(i)]->show();
    QGuiApplication::restoreOverrideCursor();
}

void form1::FilmStripMenu_Click()
{
    const PictureForm* store = pictureForm();
    AutoReverse->setEnabled(false);
    FilmstripButton->setToolTip("Display Canister as a Movie");
    Faster->setIcon(store->FasterImage);
    Slower->setIcon(store->SlowerImage);
    Option1[0]->setChecked(true);
    Slider1->setValue(markToSlider(markin, Slider1->maximum()));
    Slider1_Scroll();
    if (Frame11->isHidden())
        toggleConsole();
    if (Timer1->isActive())
        Pause_Click();
    cancelAutoReverse();
    ToolsMenu->menuAction()->setEnabled(false);
    FrameSkipping->setText("Film Strip Mode");
    hideKiteTail();
    Image1->hide();
    firstFilmStripImage = 0;
    filmStripMode = true;
    layoutFilmStrip();
    setupControlsForTab();
}

void form1::VideoMenu_Click()
{
    // From another panel the command leads to Video Analysis; the canister shows when entered.
    if (SStab->Tab() != 0)
        Option1[1]->setChecked(true);
    const PictureForm* store = pictureForm();
    AutoReverse->setEnabled(true);
    allowAutoReverse = true;
    FilmstripButton->setToolTip("Display Canister as a Film Strip");
    filmStripMode = false;
    canisterStateIn();
    canisterSeq.resetSpeed();
    canisterStateOut();
    ToolsMenu->menuAction()->setEnabled(true);
    for (QLabel* slot : FilmStrip) {
        slot->hide();
        slot->raise();
    }
    showCanisterPicture(0);
    Image1->show();
    for (QWidget* w : std::initializer_list<QWidget*>{Pause, Direction, AutoReverse})
        w->setEnabled(true);
    Faster->setIcon(store->FasterImage);
    Slower->setIcon(store->SlowerImage);
    ColorPalette->setEnabled(true);
    setupControlsForTab();
}

void form1::FilmstripButton_Click()
{
    if (playing)
        Pause_Click();
    if (SStab->Tab() != 0) {
        filmStripMode = false;
        Option1[0]->setChecked(true);
    }
    filmStripMode ? VideoMenu_Click() : FilmStripMenu_Click();
}

void form1::applyCanisterSpeed(const CanisterSpeedChange& change)
{
    if (!change.changed)
        return;
    if (change.skipping) {
        FrameSkipping->setVisible(*change.skipping);
        AutoReverse->setEnabled(!*change.skipping);
    }
    if (change.frameSkippingCaption)
        FrameSkipping->setText(*change.frameSkippingCaption);
    showPlayerSpeed();
}

// Faster on the canister panel: speeds up a running canister, else one frame on.
void form1::canisterFaster()
{
    if (Timer1->isActive()) {
        canisterStateIn();
        const CanisterSpeedChange change = canisterSeq.faster();
        canisterStateOut();
        applyCanisterSpeed(change);
    } else if (filmStripMode) {
        HScroll1->setValue(filmStripForwardValue(HScroll1->value(), HScroll1->maximum()));
        HScroll1_scroll();
    } else {
        Timer1_Timer();
    }
}

// Slower on the canister panel: slows a running canister down, else one frame back.
void form1::canisterSlower()
{
    if (Timer1->isActive()) {
        canisterStateIn();
        const CanisterSpeedChange change = canisterSeq.slower();
        canisterStateOut();
        applyCanisterSpeed(change);
    } else if (filmStripMode) {
        HScroll1->setValue(filmStripBackwardValue(HScroll1->value()));
        HScroll1_scroll();
    } else {
        canisterStateIn();
        const int frame = canisterSeq.stepBackwardByHand();
        canisterStateOut();
        showCanisterFrame(frame);
    }
}

// The range button on the canister panel: Mark In, Mark Out, back and forth, whole canister.
void form1::canisterRange()
{
    canisterStateIn();
    const CanisterRangeStep r = canisterSeq.rangeButton(HScroll1->value(), HScroll1->maximum(), rangeImage);
    canisterStateOut();
    setRangeImage(r.picture);
    if (r.selStart)
        HScroll1Selection->setSelStart(*r.selStart);
    if (r.selLength)
        HScroll1Selection->setSelLength(*r.selLength);
    HScroll1Selection->setSelectRange(true);
    if (r.fasterClick)
        Faster_Click();
    if (HScroll1->isVisible())
        HScroll1->setFocus();
}

void form1::cancelAutoReverse()
{
    if (DoAutoReverse > 0)
        AutoReverse_Click();
    DoAutoReverse = 0;
}

} // namespace kestrova
