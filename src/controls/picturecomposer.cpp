#include "controls/picturecomposer.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrova {

namespace {

// The frame copied into `recycled` when that picture is free and of the frame's shape: writing
// over memory already in use saves allocating (and faulting in) a new full-size picture.
QImage copiedInto(const QImage& frame, QImage recycled)
{
    if (frame.format() != QImage::Format_RGB32 || recycled.size() != frame.size()
        || recycled.format() != QImage::Format_RGB32 || !recycled.isDetached())
        return frame.convertToFormat(QImage::Format_RGB32);
    const size_t rowBytes = size_t(frame.width()) * 4;
    for (int y = 0; y < frame.height(); ++y)
        std::memcpy(recycled.scanLine(y), frame.constScanLine(y), rowBytes);
    return recycled;
}

QImage flipped(const QImage& frame, FlipMode flip, QImage recycled)
{
    const bool leftRight = flip == FlipMode::LeftRight || flip == FlipMode::Both;
    const bool upsideDown = flip == FlipMode::UpsideDown || flip == FlipMode::Both;
    QImage picture = copiedInto(frame, std::move(recycled));
    if (leftRight || upsideDown)
        picture.mirror(leftRight, upsideDown);
    return picture;
}

// Copies every overlay pixel of `part` (overlay pixels) that is not the key colour: a hard key
// with no blending, so a drawn line keeps its exact colour on any frame.
void keyOverlayPart(QImage& picture, const QImage& source, QRect part, QPoint at, QRgb key)
{
    part = part.translated(at) & picture.rect();
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y - at.y()));
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = part.left(); x <= part.right(); ++x) {
            const QRgb pixel = in[x - at.x()] | 0xFF000000u;
            if (pixel != key)
                out[x] = pixel;
        }
    }
}

// Only the overlay's `drawn` part (all of it when empty) is looked at: the rest is the key.
void keyOverlay(QImage& picture, const QImage& overlay, const QRegion& drawn, QPoint at, QRgb key)
{
    const QImage source = overlay.convertToFormat(QImage::Format_RGB32);
    for (const QRect& part : drawn.isEmpty() ? QRegion(source.rect()) : drawn & source.rect())
        keyOverlayPart(picture, source, part, at, key);
}

// Text in its exact colour with no blended edges, like the overlay; sizes in points at 96 dpi
// on the screen.
void drawText(QPainter& painter, const TextSlot& slot, double textScale)
{
    QFont font(slot.fontName);
    font.setPixelSize(fontPixelsOnVideo(slot.fontSize, textScale));
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(QColor(rgbOfColourNumber(slot.colour)));
    painter.drawText(QRect(slot.at, QSize(1 << 15, 1 << 15)), Qt::AlignLeft | Qt::AlignTop, slot.text);
}

} // namespace

double videoPixelsPerScreenPixelOf(QSize video, QSize screen)
{
    if (video.isEmpty() || screen.isEmpty())
        return 1.0;
    return double(video.height()) / double(screen.height());
}

int fontPixelsOnVideo(double points, double videoPixelsPerScreenPixel)
{
    return std::max(1, int(std::nearbyint(points * 96.0 / 72.0 * videoPixelsPerScreenPixel)));
}

QRectF fittedInto(QSizeF picture, const QRectF& box)
{
    if (picture.isEmpty() || box.isEmpty())
        return box;
    const double shape = picture.width() / picture.height();
    const double room = box.width() / box.height();
    if (std::abs(shape / room - 1) < 0.01)
        return box; // the same shape, give or take a pixel's rounding: filled exactly
    const QSizeF size = shape > room ? QSizeF(box.width(), box.width() / shape) : QSizeF(box.height() * shape, box.height());
    return QRectF(box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2,
                  size.width(), size.height());
}

QRect pictureRectIn(QSize picture, QSize box)
{
    const QRectF place = fittedInto(QSizeF(picture), QRectF(QPointF(), QSizeF(box)));
    // Whole pixels, each edge to its nearest, so the bars either side differ by a pixel at most.
    const QPoint topLeft(int(std::lround(place.left())), int(std::lround(place.top())));
    const QPoint end(int(std::lround(place.right())), int(std::lround(place.bottom())));
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

QRgb rgbOfColourNumber(long colour)
{
    return qRgb(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

QImage composePicture(const QImage& frame, const Composition& composition, QImage recycled)
{
    if (frame.isNull())
        return QImage();
    const auto shown = [](const TextSlot& slot) { return slot.enabled && !slot.text.isEmpty(); };
    const bool anyText = std::any_of(composition.texts.begin(), composition.texts.end(), shown);
    // An untouched frame stays shared, not copied.
    const bool drawn = composition.flip != FlipMode::None || !composition.overlay.isNull() || anyText;
    QImage picture = flipped(frame, composition.flip, drawn ? std::move(recycled) : QImage());
    if (!composition.overlay.isNull())
        keyOverlay(picture, composition.overlay, composition.overlayDrawn, composition.overlayAt,
                   rgbOfColourNumber(composition.transparentColour));
    if (!anyText)
        return picture; // no painter
    QPainter painter(&picture);
    for (const TextSlot& slot : composition.texts) {
        if (shown(slot))
            drawText(painter, slot, composition.textScale);
    }
    return picture;
}

} // namespace kestrova
