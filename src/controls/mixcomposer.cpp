#include "controls/mixcomposer.h"

#include <QPainter>

namespace kestrova {

QImage composeMix(QSize canvas, std::span<const MixLayerPicture> layers)
{
    QImage mix(canvas, QImage::Format_RGB32);
    if (mix.isNull())
        return mix;
    mix.fill(Qt::black);
    QPainter painter(&mix);
    for (const MixLayerPicture& layer : layers) {
        if (layer.picture.isNull() || layer.rect.isEmpty() || layer.opacity <= 0)
            continue;
        painter.setOpacity(layer.opacity);
        painter.drawImage(layer.rect.topLeft(), layer.picture);
    }
    return mix;
}

} // namespace kestrova
