#pragma once
// The mixer's picture: layers blended in order over a black canvas, each by its opacity.
#include <QImage>
#include <QRect>

#include <span>

namespace kestrova {

struct MixLayerPicture {
    QImage picture;        // already at rect's size
    QRect rect;            // place on the canvas, pixels; may reach past its edges
    double opacity = 1.0;  // 0 clear .. 1 opaque
};

// Each layer over what lies below it: result = layer x opacity + below x (1 - opacity).
// Layers without a picture or with an empty rect are skipped. Format_RGB32. `recycled`: an
// earlier mix whose memory is drawn on when it has the size and no one else holds it.
QImage composeMix(QSize canvas, std::span<const MixLayerPicture> layers, QImage recycled = QImage());

} // namespace kestrova
