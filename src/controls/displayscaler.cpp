#include "controls/displayscaler.h"

#include <algorithm>

namespace kestrova {

long clampDisplaySide(long side)
{
    return std::clamp(side, 0L, kMaxDisplaySide);
}

// Qt's smooth scaling works on the RGB pixels directly (and in bands on several threads for
// large pictures); a general-purpose scaler passes RGB through a colour conversion each way.
QImage DisplayScaler::scale(const QImage& picture, QSize size)
{
    if (picture.isNull() || size.isEmpty() || size == picture.size())
        return picture;
    QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.format() != QImage::Format_RGB32)
        scaled = scaled.convertToFormat(QImage::Format_RGB32);
    return scaled;
}

} // namespace kestrova
