/*
 * Extends a horizontal QSlider with a painted frame range and a signal for user moves only. Qt
 * reports an action before the value changes, so a flag set at the action and used up at the
 * change tells the user's moves from values set by code.
 */
#include "player/positionslider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace kestrova {

PositionSlider::PositionSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setMaximum(0);
    // An action (drag step, page, key) sets the slider position first and the value after;
    // only an action that will really move the value counts as the user's scroll.
    connect(this, &QAbstractSlider::actionTriggered, this, [this] { userMove_ = sliderPosition() != value(); });
    // The flag is cleared before Scroll goes out, so a handler that sets the value again does not
    // raise a second Scroll.
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        if (!userMove_)
            return;
        userMove_ = false;
        emit Scroll();
    });
}

// update only schedules a repaint, so setting start, length and visibility in a row normally
// paints once.
void PositionSlider::setSelStart(int frame)
{
    selStart_ = frame;
    update();
}

void PositionSlider::setSelLength(int frames)
{
    selLength_ = frames;
    update();
}

void PositionSlider::setSelectRange(bool on)
{
    selectRange_ = on;
    update();
}

void PositionSlider::mousePressEvent(QMouseEvent* event)
{
    // Sent before the base class handles the press, so listeners still read the value from before
    // the click.
    emit MouseDown(int(event->button()));
    QSlider::mousePressEvent(event);
}

void PositionSlider::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    if (!selectRange_ || maximum() <= minimum())
        return;
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    const int span = groove.width() - handle.width();
    // Maps a frame to the handle's centre: with a 200 pixel groove and a 10 pixel handle, frame 50
    // of 0 to 100 lands at 5 + 95 = 100.
    const auto xOf = [&](int v) {
        v = std::clamp(v, minimum(), maximum());
        return groove.x() + handle.width() / 2
            + QStyle::sliderPositionFromValue(minimum(), maximum(), v, span, opt.upsideDown);
    };
    const int x1 = xOf(selStart_);
    const int x2 = xOf(selStart_ + selLength_);
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(std::min(x1, x2), height() - 4), QPoint(std::max(x1, x2), height() - 1)),
                     QColor(0, 90, 200));
}

} // namespace kestrova
