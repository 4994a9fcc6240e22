/*
 * Gives a plain scroll bar a selection range by laying a transparent child widget over it.
 * ScrollSelection holds the range and asks the band to repaint on changes, and the band reads the
 * range back through a reference when it paints. An event filter keeps the band at the bar's size,
 * and the bar's action and value signals together single out the user's moves.
 */
#include "player/scrollselection.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <utility>

namespace kestrova {

// The option is filled by hand because QScrollBar's own initStyleOption is protected and cannot be
// called from here.
QRect scrollBarPart(const QScrollBar* bar, QStyle::SubControl part)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

// A strip over the bar that paints the selection along the bottom of the groove and lets every
// mouse event through to the bar.
class ScrollSelection::Band : public QWidget {
public:
    Band(QScrollBar* bar, const ScrollSelection& selection) : QWidget(bar), bar_(bar), selection_(selection)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const int range = bar_->maximum() - bar_->minimum();
        // A negative length draws nothing, and the range test also guards the division below.
        if (!selection_.selectRange() || range <= 0 || selection_.selLength() < 0)
            return;
        const QRect groove = scrollBarPart(bar_, QStyle::SC_ScrollBarGroove);
        const auto xOf = [&](int value) {
            const int v = std::clamp(value, bar_->minimum(), bar_->maximum()) - bar_->minimum();
            // The product is taken in 64 bits: value 3,000,000 on a 1,000 pixel groove would
            // overflow an int.
            return groove.left() + int(qint64(v) * groove.width() / range);
        };
        const int from = xOf(selection_.selStart());
        // At least two pixels wide, so an empty or very short selection stays visible on a long
        // range.
        const int to = std::max(xOf(selection_.selStart() + selection_.selLength()), from + 2);
        QPainter painter(this);
        painter.fillRect(QRect(from, height() - 3, to - from, 3), palette().color(QPalette::Highlight));
    }

private:
    QScrollBar* bar_;
    const ScrollSelection& selection_;
};

ScrollSelection::ScrollSelection(QScrollBar* bar) : QObject(bar), bar_(bar), band_(new Band(bar, *this))
{
    band_->setGeometry(bar->rect());
    bar->installEventFilter(this);
    connect(bar, &QScrollBar::actionTriggered, this, [this] { userMove_ = bar_->sliderPosition() != bar_->value(); });
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        band_->update();
        // Reads and clears the flag in one step, before Scroll is emitted, so a value set inside a
        // handler does not count as another user move.
        if (std::exchange(userMove_, false))
            emit Scroll();
    });
    // A new range shifts where the same marks fall in pixels, even if the bar's value stays put.
    connect(bar, &QScrollBar::rangeChanged, band_, qOverload<>(&QWidget::update));
}

void ScrollSelection::setSelStart(int value)
{
    selStart_ = value;
    update();
}

void ScrollSelection::setSelLength(int length)
{
    selLength_ = length;
    update();
}

void ScrollSelection::setSelectRange(bool on)
{
    selectRange_ = on;
    update();
}

void ScrollSelection::update() { band_->update(); }

bool ScrollSelection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == bar_ && event->type() == QEvent::Resize)
        band_->setGeometry(bar_->rect());
    return false;
}

} // namespace kestrova
