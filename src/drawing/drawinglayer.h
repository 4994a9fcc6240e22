#pragma once
// The free-hand and clock layer (Picture2): free-hand strokes and the clock face are painted
// here in pixels, aliased, and ANDed into the canvas by the redraw. Coordinates are twips.
#include <QImage>

namespace kestrova {

// A stroke from (x1, y1) to (x2, y2) in the colour (0xBBGGRR) and pen width in pixels.
void drawFreeHandSegment(QImage& layer, double x1, double y1, double x2, double y2, long colour, int penWidth);

// Clears the layer to white and paints the clock picture stretched into the rectangle from
// (anchorX, anchorY) to (x, y); a corner left of or above the anchor mirrors it.
void drawClockFace(QImage& layer, const QImage& clock, double anchorX, double anchorY, double x, double y);

} // namespace kestrova
