// What the frame needs of the drawing tools until they land.
#include "app/form1.h"
#include "app/twips.h"

#include <QLabel>
#include <QScrollBar>

namespace kestrova {

// The full version also hides every line, shape and angle and clears the free-hand layer.
void form1::eraseAllDrawings()
{
    somethingchanged = true;
    FreeHandDrawing = false;
    savedLineVisible.fill(false);
    savedShapeVisible.fill(false);
    nextDrawing = 0;
    currentLine = 0;
    currentShape = 0;
    circlineshape = -1;
    lightMouseOn = false;
    clockVisible = false;
    Angle2Present = false;
    refreshPicturebox();
}

// The swatch shows the line width; the full version also redraws the overlay.
void form1::LineWidth_Change()
{
    setWidthTwips(LineWidthText, 100 + 20 * (LineWidth->maximum() - LineWidth->value()));
    somethingchanged = true;
}

// The full version renders the drawings and hands the overlay to the players.
void form1::refreshPicturebox() {}

} // namespace kestrova
