/*
 * Paints a private copy of the tail's segments over the parent widget, so a change to the tail
 * appears only after another call of show.
 */
#include "drawing/kitetaillayer.h"

#include "app/vbcompat.h"

#include <QPainter>

namespace kestrova {

KiteTailLayer::KiteTailLayer(QWidget* image1) : QWidget(image1)
{
    setObjectName("KiteTailLines");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void KiteTailLayer::show(const std::array<KiteSegment, KiteTail::kSegmentCount>& segments, QPointF origin)
{
    items_ = segments;
    origin_ = origin;
    // Refitting on each call follows a parent that has changed size.
    setGeometry(parentWidget()->rect());
    raise();
    // Qualified, because the two-argument show hides the base method.
    QWidget::show();
    update();
}

void KiteTailLayer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const KiteSegment& s : items_) {
        if (!s.visible)
            continue;
        p.setPen(QPen(colorFromBgr(s.borderColor), s.borderWidth, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(twipsToPixels(s.x1 - origin_.x()), twipsToPixels(s.y1 - origin_.y())),
                   QPointF(twipsToPixels(s.x2 - origin_.x()), twipsToPixels(s.y2 - origin_.y())));
    }
}

} // namespace kestrova
