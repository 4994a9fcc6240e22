#include "export/exportcanvas.h"

#include "app/vbcompat.h"
#include "controls/picturecomposer.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace kestrova {

namespace {

// Destination rectangles are computed in fractions of the canvas; pixels are whole.
QRect wholePixels(double x, double y, double w, double h)
{
    const int left = int(roundHalfEven(x));
    const int top = int(roundHalfEven(y));
    return QRect(left, top, int(roundHalfEven(x + w)) - left, int(roundHalfEven(y + h)) - top);
}

// A plain, unsmoothed copy of the source part of the frame scaled onto the destination, never
// stretched: a part of another shape is centred in it, the background showing beside it.
void paintFrame(QPainter& p, const QImage& frame, double x, double y, double w, double h,
                const QRect& source)
{
    if (frame.isNull() || source.isEmpty())
        return;
    const QRectF place = fittedInto(QSizeF(source.size()), QRectF(x, y, w, h));
    p.drawImage(wholePixels(place.x(), place.y(), place.width(), place.height()), frame, source);
}

void paintFrame(QPainter& p, const QImage& frame, double x, double y, double w, double h)
{
    paintFrame(p, frame, x, y, w, h, frame.rect());
}

// The 30 % layout reads the frame from a fifteenth of its size on, with the frame's own size:
// the part beyond the frame's edges is not painted, so a band of background shows there.
void paintClipped(QPainter& p, const QImage& frame, double x, double y, double w, double h)
{
    if (frame.isNull())
        return;
    const double fw = frame.width(), fh = frame.height();
    const QPoint origin = clippedLayoutOrigin(frame.size());
    const QRect source(origin, QPoint(frame.width() - 1, frame.height() - 1));
    const QRectF whole = fittedInto(QSizeF(fw, fh), QRectF(x, y, w, h));
    paintFrame(p, frame, whole.x(), whole.y(), whole.width() * source.width() / fw,
               whole.height() * source.height() / fh, source);
}

void composeComparison(QPainter& p, const ExportFrameInput& in, double W, double H)
{
    const QImage& L = in.left;
    const QImage& R = in.right;
    // The top half of a frame, measured on the frame itself, whatever the canvas size.
    auto topHalf = [](const QImage& f) { return QRect(0, 0, f.width(), int(roundHalfEven(f.height() / 2.0))); };
    switch (in.layout) {
    case ComparisonLayout::Overlay13:
        paintFrame(p, L, 0, 0, W, H);
        paintFrame(p, R, W / 1.5, 0, W / 2.5, H / 2.5);
        break;
    case ComparisonLayout::HiLow:
        paintFrame(p, L, 0, 0, W, H / 2, topHalf(L));
        paintFrame(p, R, 0, H / 2, W, H / 2, topHalf(R));
        break;
    case ComparisonLayout::Clipped30: {
        const double y0 = in.centerVideo ? 0.15 * H : 0;
        paintClipped(p, L, 0, y0, W / 1.5, H / 1.5);
        paintClipped(p, R, W / 2, y0, W / 1.5, H / 1.5);
        break;
    }
    case ComparisonLayout::SideBySide50: {
        const double y0 = in.centerVideo ? 0.25 * H : 0;
        paintFrame(p, L, 0, y0, W / 2, H / 2);
        paintFrame(p, R, W / 2, y0, W / 2, H / 2);
        break;
    }
    }
}

void composeCanister(QPainter& p, const ExportFrameInput& in, double W, double H)
{
    paintFrame(p, in.canisterPicture, 0, 0, W, H);
    for (const KiteTailLine& line : in.kiteTail) {
        if (!line.visible)
            continue;
        p.setPen(QPen(colorFromBgr(line.colour), line.width));
        p.drawLine(QPointF(twipsToPixels(line.from.x()), twipsToPixels(line.from.y())),
                   QPointF(twipsToPixels(line.to.x()), twipsToPixels(line.to.y())));
    }
}

// Tiles from the slider's position, as many columns as the strip's first visible row holds,
// cells of a c-th of the canvas each way; painting stops once a row starts below the canvas.
void composeFilmStrip(QPainter& p, const ExportFrameInput& in, double W, double H)
{
    const auto& tiles = in.filmStrip;
    const int first = std::max(0, in.firstTile);
    int columns = 1;
    for (int i = first; i + 1 < tiles.size() && tiles[i].top == tiles[i + 1].top; ++i)
        ++columns;
    const double cw = W / columns, ch = H / columns;
    double x = 0, y = 0;
    for (int i = first; i < tiles.size(); ++i) {
        paintFrame(p, tiles[i].picture, x, y, cw, ch);
        x += cw;
        if (x >= W - 1e-9) {
            x = 0;
            y += ch;
            if (y > H + 1e-9)
                break;
        }
    }
}

} // namespace

QPoint clippedLayoutOrigin(QSize frame)
{
    return QPoint(int(roundHalfEven(frame.width() / 15.0)), int(roundHalfEven(frame.height() / 15.0)));
}

QPoint exportTextOrigin(ExportFrameInput::Source source, ComparisonLayout layout, QSize video)
{
    const bool clipped = source == ExportFrameInput::Source::Comparison && layout == ComparisonLayout::Clipped30;
    return clipped ? clippedLayoutOrigin(video) : QPoint();
}

ExportFrameInput::Source exportFrameSource(bool comparisonTicked, bool rightPlayerVisible, int panel,
                                           bool filmStripMode)
{
    using S = ExportFrameInput::Source;
    if (comparisonTicked && rightPlayerVisible)
        return S::Comparison;
    if (panel == 1)
        return S::LeftVideo;
    return filmStripMode ? S::FilmStrip : S::CanisterPicture;
}

QImage composeExportFrame(const ExportFrameInput& input, QSize canvas, bool blackBackground, QImage recycled)
{
    const bool reuse = recycled.size() == canvas && recycled.format() == QImage::Format_RGB32 && recycled.isDetached();
    QImage out = reuse ? std::move(recycled) : QImage(canvas, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    out.fill(blackBackground ? Qt::black : Qt::white);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    const double W = canvas.width(), H = canvas.height();
    using S = ExportFrameInput::Source;
    switch (input.source) {
    case S::Comparison: composeComparison(p, input, W, H); break;
    case S::LeftVideo: paintFrame(p, input.left, 0, 0, W, H); break;
    case S::CanisterPicture: composeCanister(p, input, W, H); break;
    case S::FilmStrip: composeFilmStrip(p, input, W, H); break;
    }
    return out;
}

} // namespace kestrova
