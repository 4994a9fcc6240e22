// What the frame needs of the drawing tools until they land.
#include "app/form1.h"
#include "app/standins.h"
#include "app/twips.h"

#include <QLabel>
#include <QScrollBar>

namespace kestrova {

// Operations the panels, menus and keys reach.

// The full version ends kite-tail entry on a right click and adds a point on a left one.
void form1::addKiteTailPoint(float x, float y, int button)
{
    noteCall(QString("addKiteTailPoint(%1, %2, %3)").arg(x).arg(y).arg(button));
}

// The full version starts the nine-points tool.
void form1::NinePoints_Click() { noteCall("NinePoints_Click"); }

// The full version starts the sports radar tool.
void form1::SportsSensor_Click() { noteCall("SportsSensor_Click"); }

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
