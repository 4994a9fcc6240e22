// What the frame needs of the drawing tools until they land.
#include "app/form1.h"
#include "app/standins.h"
#include "app/twips.h"

#include <QLabel>
#include <QScrollBar>

namespace kestrova {

// The full version also hides every line, shape and angle and clears the free-hand layer.
void form1::eraseAllDrawings()
{
    noteCall("eraseAllDrawings");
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

// Operations the panels, menus and keys reach.

// The full version ends kite-tail entry on a right click and adds a point on a left one.
void form1::addKiteTailPoint(float x, float y, int button)
{
    noteCall(QString("addKiteTailPoint(%1, %2, %3)").arg(x).arg(y).arg(button));
}

// The full version remembers which lines and shapes are shown.
void form1::SaveDrawingState() { noteCall("SaveDrawingState"); }

// The full version remembers and hides the lines, shapes and kite tails.
void form1::SaveAndHideAllDrawing() { noteCall("SaveAndHideAllDrawing"); }

// The full version shows the remembered lines and shapes again and redraws.
void form1::RestoreAllDrawing() { noteCall("RestoreAllDrawing"); }

// The full version returns to the Film Canister after a tool used from it.
void form1::restoreCanState() { noteCall("restoreCanState"); }

// The full version starts the nine-points tool.
void form1::NinePoints_Click() { noteCall("NinePoints_Click"); }

// The full version selects the line tool.
void form1::LineMenu_Click() { noteCall("LineMenu_Click"); }

// The full version selects the rectangle tool.
void form1::SquareMenu_Click() { noteCall("SquareMenu_Click"); }

// The full version selects the circle tool.
void form1::CircleMenu_Click() { noteCall("CircleMenu_Click"); }

// The full version toggles the grid and its tick.
void form1::GridMenu_Click() { noteCall("GridMenu_Click"); }

// The full version selects the angle tool.
void form1::anglemenu_Click() { noteCall("anglemenu_Click"); }

// The full version shows or hides the stopwatch display.
void form1::toggleClockMenu_Click() { noteCall("toggleClockMenu_Click"); }

// The full version opens the on-screen text editor.
void form1::textEditMenu_Click() { noteCall("textEditMenu_Click"); }

// The full version starts the sports radar tool.
void form1::SportsSensor_Click() { noteCall("SportsSensor_Click"); }

// The full version erases the last line or shape.
void form1::ClearLastMenu_Click() { noteCall("ClearLastMenu_Click"); }

// The full version redraws erased lines or shapes.
void form1::Redo_Click() { noteCall("Redo_Click"); }

// The full version erases all lines and shapes.
void form1::ClearMenu_Click() { noteCall("ClearMenu_Click"); }

// The full version calculates the pitcher's speed.
void form1::calculatespeed_Click() { noteCall("calculatespeed_Click"); }

// The full version sets the pitching distance.
void form1::setdistance_Click() { noteCall("setdistance_Click"); }

// The full version toggles the swing speed display and its tick.
void form1::kitetailspeed_Click() { noteCall("kitetailspeed_Click"); }

// The full version shows the golf ball speed and distance.
void form1::showBallSpeed_Click() { noteCall("showBallSpeed_Click"); }

// The full version runs a tennis speed tool (1 to 3).
void form1::TennisSpeed1_Click(int index) { noteCall(QString("TennisSpeed1_Click(%1)").arg(index)); }

// The full version sets the calibration (0) or the font (1).
void form1::Calibrate_Click(int index) { noteCall(QString("Calibrate_Click(%1)").arg(index)); }

// The full version sets the golf ball line (0), calibration (1) or font (2).
void form1::BallSpeed_Click(int index) { noteCall(QString("BallSpeed_Click(%1)").arg(index)); }

} // namespace kestrova
