// The kite tail on the main window: entry mode on the canister picture (one click per canister
// frame, a right click ends it), the replay of the tail as the canister moves, and erasing it.
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/pictureform.h"
#include "app/services.h"
#include "app/twips.h"
#include "drawing/kitetaillayer.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace kestrova {

namespace {
constexpr int kEntryTailBar = 91;   // the tail-length bar at entry: a tail of 9 frames
} // namespace

void form1::buildKiteTailControls()
{
    KiteTailLines = new KiteTailLayer(Image1);
    KiteTailScrollBar->setRange(2, 100);
    KiteTailScrollBar->setValue(kEntryTailBar);
    KiteTailLengthText->setReadOnly(true);
    KiteTailLengthText->setAlignment(Qt::AlignCenter);
    QFont bold = KiteTailLengthText->font();
    bold.setBold(true);
    KiteTailLengthText->setFont(bold);
    KiteTailLengthText->setToolTip("Adjust the length of the kite tail display.");
    KiteTailScrollBar_Change();
    kiteTailOpt->setText(QString());
    kiteTailOpt->setIcon(pictureForm()->KiteImage);
    kiteTailOpt->setToolTip(kKiteEnterTip);
    connect(kiteTailOpt, &QPushButton::clicked, this, [this] { kiteTailOpt_Click(); });
    connect(KiteTailScrollBar, &QScrollBar::valueChanged, this, [this] { KiteTailScrollBar_Change(); });
}

void form1::kiteTailOpt_Click()
{
    if (SStab->Tab() != 0)
        Option1[0]->setChecked(true);
    if (filmStripMode)
        FilmstripButton_Click();
    if (KiteTailExists) {
        if (MsgBox(kKiteEraseQuestion, vbOKCancel, vendorProduct, this) != vbOK)
            return;
        clearKiteTail();
        if (kitetailspeed->isChecked())
            kitetailspeed_Click();
        return;
    }
    // Without a video the canister cannot be shown; its own message has been given.
    if (SStab->Tab() != 0)
        return;
    MsgBox(kKiteEntryMessage, vbOKOnly, vendorProduct, this);
    setWindowTitle(kKiteEntryCaption);
    kiteTailOpt->setIcon(pictureForm()->NoKiteImage);
    kiteTailOpt->setToolTip(kKiteEraseTip);
    for (QLabel* slot : FilmStrip) {
        slot->hide();
        slot->move(0, 0);
    }
    kiteTail.startEntry(HScroll1->value(), fsnumframes);
    kitetailindex = kiteTail.kitetailindex;
    showCanisterPicture(kitetailindex);
    Image1->show();
    Image1->setCursor(Qt::CrossCursor);
    KiteTailScrollBar->setValue(kEntryTailBar);
    toolSelection = QStringLiteral("kitetail");
    if (Timer1->isActive())
        Pause_Click();
}

void form1::addKiteTailPoint(float x, float y, int button)
{
    kiteTail.kitetailindex = kitetailindex;
    const int before = kitetailindex;
    const KiteTail::Click click = kiteTail.addPoint(x, y, button, leftTwips(Image1), topTwips(Image1), fsnumframes,
                                                    LineWidth->maximum() - LineWidth->value() + 1,
                                                    unsigned(toolColor), lineInProgress);
    kitetailindex = kiteTail.kitetailindex;
    if (kitetailindex != before)
        lastDraw = QStringLiteral("line");
    if (click == KiteTail::Click::NextFrame) {
        showCanisterPicture(kitetailindex);
        FilmStrip[size_t(kitetailindex)]->hide();
        showKiteTailLines();
        return;
    }
    Beep();
    setupControlsForTab();
    refreshCaption();
    // The entry mode ends with the entry, so later clicks on the picture add no stray points.
    tools.selectStepTool();
    showKiteTailLines();
    // Shows the current frame with its tail; a switch away from the canister hands its position on.
    if (!Timer1->isActive() && SStab->Tab() == 0)
        Timer1_Timer();
}

void form1::kiteTailMove(float x, float y)
{
    kiteTail.dragOpenEnd(x, y, 0, 0, lineInProgress);
    showKiteTailLines();
}

void form1::refreshKiteTail()
{
    kiteTail.kitetailindex = canisterFrameFromSlider(kitetailindex, fsnumframes);
    kiteTail.refresh(kitetailspeed->isChecked(), LineWidth->maximum() - LineWidth->value() + 1, unsigned(toolColor));
    showKiteTailLines();
}

void form1::hideKiteTail()
{
    for (KiteSegment& segment : kiteTail.segments)
        segment.visible = false;
    showKiteTailLines();
}

void form1::clearKiteTail()
{
    kiteTail.clear(unsigned(toolColor));
    showKiteTailLines();
    kiteTailOpt->setIcon(pictureForm()->KiteImage);
    kiteTailOpt->setToolTip(kKiteEnterTip);
}

void form1::showKiteTailLines()
{
    KiteTailLines->show(kiteTail.segments, QPointF(leftTwips(Image1), topTwips(Image1)));
}

void form1::KiteTailScrollBar_Change()
{
    KiteTailLengthText->setText(kiteTail.setLengthFromScrollBar(KiteTailScrollBar->maximum(), KiteTailScrollBar->value()));
}

} // namespace kestrova
