/*
 * Paints free-hand strokes and the clock picture into an image the caller owns, converting twips
 * to pixels; a stroke adds to what is there, while the clock replaces it.
 */
#include "drawing/drawinglayer.h"

#include "app/vbcompat.h"

#include <QPainter>

namespace kestrova {

void drawFreeHandSegment(QImage& layer, double x1, double y1, double x2, double y2, long colour, int penWidth)
{
    if (layer.isNull())
        return;
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colorFromBgr(static_cast<unsigned>(colour)), penWidth, Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    painter.drawLine(QLineF(twipsToPixels(x1), twipsToPixels(y1), twipsToPixels(x2), twipsToPixels(y2)));
}

void drawClockFace(QImage& layer, const QImage& clock, double anchorX, double anchorY, double x, double y)
{
    if (layer.isNull())
        return;
    layer.fill(Qt::white);
    const QRectF target = QRectF(QPointF(twipsToPixels(anchorX), twipsToPixels(anchorY)),
                                 QPointF(twipsToPixels(x), twipsToPixels(y)));
    // The layer is already white at this point, so a flat drag leaves it blank.
    if (clock.isNull() || target.width() == 0 || target.height() == 0)
        return;
    // Only the sign of each side tells the drag direction: from (100, 100) to (40, 160) the
    // picture is flipped left to right only.
    const QImage face = clock.mirrored(target.width() < 0, target.height() < 0);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target.normalized(), face);
}

} // namespace kestrova
