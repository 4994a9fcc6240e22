#include "controls/displayscaler.h"

#include "controls/bands.h"

#include <QPainter>

#include <algorithm>

namespace kestrova {

long clampDisplaySide(long side)
{
    return std::clamp(side, 0L, kMaxDisplaySide);
}

namespace {

// The rows of `picture` scaled bilinearly to `size` that `band` holds, from `firstRow` on.
void drawScaledRows(QImage& band, const QImage& picture, QSize size, int firstRow)
{
    QPainter painter(&band);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(0, -firstRow);
    painter.drawImage(QRect(QPoint(0, 0), size), picture);
}

// Both work on the RGB pixels directly; a general-purpose scaler would pass RGB through a colour
// conversion each way. Qt's area averaging (in bands on several threads) is quick for large
// reductions but costs tens of milliseconds of processor time per 1080p frame for a mild one,
// where a bilinear filter loses nothing visible.
QImage scaledInto(QImage target, const QImage& picture, QSize size, bool inBands)
{
    if (picture.isNull() || size.isEmpty() || size == picture.size())
        return picture;
    const bool halvedOrMore = size.width() * 2 <= picture.width() || size.height() * 2 <= picture.height();
    if (halvedOrMore) {
        QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return scaled.format() == QImage::Format_RGB32 ? scaled : scaled.convertToFormat(QImage::Format_RGB32);
    }
    const bool given = target.size() == size && target.format() == QImage::Format_RGB32;
    QImage scaled = given ? std::move(target) : QImage(size, QImage::Format_RGB32);
    if (scaled.isNull())
        return QImage();
    if (!inBands) {
        drawScaledRows(scaled, picture, size, 0);
        return scaled;
    }
    // Each band is drawn by a painter of its own into its rows of the whole.
    uchar* const bits = scaled.bits();
    forEachBand(size.height(), qint64(size.width()) * size.height(), [&](int first, int end) {
        QImage band = bandOf(bits, scaled, first, end);
        drawScaledRows(band, QImage(picture), size, first); // a copy per thread, sharing the pixels
    });
    return scaled;
}

} // namespace

QImage scaledPicture(const QImage& picture, QSize size, QImage target)
{
    return scaledInto(std::move(target), picture, size, false);
}

QImage scaledPictureInBands(const QImage& picture, QSize size)
{
    return scaledInto(QImage(), picture, size, true);
}

QImage DisplayScaler::scale(const QImage& picture, QSize size)
{
    QImage scaled = scaledPicture(picture, size, scaled_.take(size));
    if (scaled.constBits() != picture.constBits())
        scaled_.give(scaled);
    return scaled;
}

} // namespace kestrova
