#pragma once
// Plane geometry of the angle tool: which ends two lines share, the three points of the angle
// they form and its size in degrees (0..180, unsigned). Coordinates are twips, y down.
#include "drawing/drawingmodel.h"

#include <QString>

namespace kestrova {

// 0 none (or a zero-length line), 1 P1=P1, 12 line 1 P1 = line 2 P2, 21 line 1 P2 = line 2 P1,
// 2 P2=P2; exact equality, first match in that order.
short findCommonPoint(const LineItem& line1, const LineItem& line2);

struct ArcPoints {
    int x1 = 0, y1 = 0;  // far end of ray 1
    int x2 = 0, y2 = 0;  // vertex (always from line 1)
    int x3 = 0, y3 = 0;  // far end of ray 2
};

// The angle's points from two lines that share an end (findCommonPoint not 0); halves to even.
ArcPoints getArcPoints(const LineItem& line1, const LineItem& line2);

// The angle at (x2, y2) between the rays to (x1, y1) and (x3, y3), degrees 0..180.
double calcArcAngle(int x1, int y1, int x2, int y2, int x3, int y3);

inline const QString kNoArcText = QStringLiteral("Lines do not create an Arc!");

// The readout for two lines: the angle as text with up to 15 significant digits, or the refusal.
QString angleReadout(const LineItem& line1, const LineItem& line2);

// form1.updateAngleReadout: the readout of angle1 and angle2 into the model's AngleText.
void updateAngleReadout(DrawingModel& model);

} // namespace kestrova
