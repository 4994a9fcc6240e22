#pragma once
// The film-strip quick snapshot: the strip's pictures painted where the panel shows them.
#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>

namespace kestrova {

struct PlacedPicture {
    QImage picture;
    QRect place;    // pixels in the canister area
};

// A canvas of `size` in the back colour with the pictures stretched into their places, in
// order; painting stops at the first picture whose top lies below the canvas.
QImage filmStripSnapshot(QSize size, const QColor& back, const QList<PlacedPicture>& pictures);

} // namespace kestrova
