/*
 * Keeps the two retained pictures, their drawn regions and the history counters in step with each
 * other, and converts the line-width scroll value into a pen and a swatch width.
 */
#include "drawing/drawingmodel.h"

#include <algorithm>

namespace kestrova {

const std::array<PaletteColour, 6> kPalette = {{
    {"GreenOpt", 0x00FF00, 0x00C000},
    {"RedOpt", 0x0000FF, 0x0000FF},
    {"YellowOpt", 0x00FFFF, 0x00FFFF},
    {"BlueOpt", 0xFF0000, 0xC00000},
    {"BlackOpt", 0x000000, 0x000000},
    {"GrayOpt", 0xC0C0C0, 0x404040},
}};

void DrawingModel::resizeCanvas(int widthPixels, int heightPixels)
{
    const QSize size(std::max(1, widthPixels), std::max(1, heightPixels));
    Picture1 = QImage(size, QImage::Format_RGB32);
    Picture1.fill(Qt::white);
    Picture1Drawn = QRegion();
    Picture2 = QImage(size, QImage::Format_RGB32);
    Picture2.fill(Qt::white);
    layerBlank = true;
}

void DrawingModel::takeUnsharedCanvas()
{
    // Painting into a shared QImage would copy all its pixels first, so the spare is swapped in,
    // but only if nobody shares that one either.
    if (Picture1.isDetached())
        return;
    if (spareCanvas.size() != Picture1.size() || spareCanvas.format() != Picture1.format()) {
        spareCanvas = QImage(Picture1.size(), Picture1.format());
        spareCanvasDrawn = spareCanvas.rect(); // not yet cleared
    }
    if (spareCanvas.isDetached()) {
        std::swap(Picture1, spareCanvas);
        std::swap(Picture1Drawn, spareCanvasDrawn);
    }
}

void DrawingModel::clearLayer()
{
    if (!Picture2.isNull())
        Picture2.fill(Qt::white);
    layerBlank = true;
}

void DrawingModel::recordDrawing(int kind)
{
    drawingHistory[nextDrawing] = kind;
    nextDrawing = ringNext(nextDrawing, maxDrawings);
    // The cap is the ring's 41 slots, since one more drawing overwrites the oldest entry.
    undoableDrawings = std::min(undoableDrawings + 1, maxDrawings + 1);
    redoableDrawings = 0;
}

int penWidthFromScroll(int LineWidth)
{
    // Value 3 gives a pen of 8; values outside the scroll range are clamped.
    return std::clamp(10 - LineWidth + 1, 1, 10);
}

int lineWidthTextWidth(int LineWidth)
{
    return 100 + (10 - LineWidth) * 20;
}

} // namespace kestrova
