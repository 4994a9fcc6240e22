#pragma once
// Finding the green of the start drawing colour on a screenshot or a decoded frame, where scaling
// and compression have blurred it.
#include <QImage>
#include <QPoint>

namespace kestrova::test {

inline bool greenish(QRgb p) { return qGreen(p) > 150 && qRed(p) < 110 && qBlue(p) < 110; }

// Whether a green pixel lies within `radius` of `at`.
inline bool greenNear(const QImage& picture, QPoint at, int radius)
{
    for (int y = at.y() - radius; y <= at.y() + radius; ++y)
        for (int x = at.x() - radius; x <= at.x() + radius; ++x)
            if (picture.valid(x, y) && greenish(picture.pixel(x, y)))
                return true;
    return false;
}

} // namespace kestrova::test
