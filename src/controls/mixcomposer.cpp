/*
 * Draws with QPainter, one opacity per layer, into recycled memory where it fits.
 */
#include "controls/mixcomposer.h"

#include <QPainter>

namespace kestrova {

QImage composeMix(QSize canvas, std::span<const MixLayerPicture> layers, QImage recycled)
{
    // Writing to a shared picture would make Qt copy it first, so only a detached one is reused.
    const bool reuse = recycled.size() == canvas && recycled.format() == QImage::Format_RGB32 && recycled.isDetached();
    QImage mix = reuse ? std::move(recycled) : QImage(canvas, QImage::Format_RGB32);
    if (mix.isNull())
        return mix;
    mix.fill(Qt::black);
    QPainter painter(&mix);
    for (const MixLayerPicture& layer : layers) {
        if (layer.picture.isNull() || layer.rect.isEmpty() || layer.opacity <= 0)
            continue;
        painter.setOpacity(layer.opacity);
        // Drawn unscaled: the rect gives only the place.
        painter.drawImage(layer.rect.topLeft(), layer.picture);
    }
    return mix;
}

} // namespace kestrova
