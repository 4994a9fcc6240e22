/*
 * Measures the angle between two lines that share an end point and gives it as text. The shared
 * end is found first, then the points are ordered as far end, vertex, far end, and the angle is
 * taken between the two rays from the vertex. Ends are matched on the stored floats; only the
 * points handed on are rounded to whole numbers.
 */
#include "drawing/anglegeometry.h"

#include "app/vbcompat.h"

#include <cmath>

namespace kestrova {

namespace {

bool zeroLength(const LineItem& line) { return line.X1 == line.X2 && line.Y1 == line.Y2; }

bool samePoint(float ax, float ay, float bx, float by) { return ax == bx && ay == by; }

int whole(float value) { return int(roundHalfEven(value)); }

constexpr double kPi = 3.14159265358979;

// Direction of a ray in degrees from its inclination arctan(dy / dx), turned by 180 for rays
// that point left; vertical rays are +90 or -90.
double direction(int dx, int dy)
{
    if (dx == 0)
        return dy > 0 ? 90.0 : -90.0;
    const double inclination = std::atan(double(dy) / double(dx)) * 180.0 / kPi;
    // Results run from -90 to below 270: dx -1, dy 1 gives -45 + 180 = 135, and dx -1, dy -1 gives
    // 225.
    return dx > 0 ? inclination : inclination + 180.0;
}

} // namespace

short findCommonPoint(const LineItem& a, const LineItem& b)
{
    // A line without length has no direction to measure, so it counts as sharing no point.
    if (zeroLength(a) || zeroLength(b))
        return 0;
    if (samePoint(a.X1, a.Y1, b.X1, b.Y1))
        return 1;
    if (samePoint(a.X1, a.Y1, b.X2, b.Y2))
        return 12;
    if (samePoint(a.X2, a.Y2, b.X1, b.Y1))
        return 21;
    if (samePoint(a.X2, a.Y2, b.X2, b.Y2))
        return 2;
    return 0;
}

ArcPoints getArcPoints(const LineItem& a, const LineItem& b)
{
    const short code = findCommonPoint(a, b);
    // The code's digits name the shared ends, first line first: 21 is the second end of `a` on the
    // first end of `b`.
    const bool vertexAtP1 = code == 1 || code == 12;
    const bool farEndAtP2 = code == 1 || code == 21;
    ArcPoints p;
    p.x1 = whole(vertexAtP1 ? a.X2 : a.X1);
    p.y1 = whole(vertexAtP1 ? a.Y2 : a.Y1);
    p.x2 = whole(vertexAtP1 ? a.X1 : a.X2);
    p.y2 = whole(vertexAtP1 ? a.Y1 : a.Y2);
    p.x3 = whole(farEndAtP2 ? b.X2 : b.X1);
    p.y3 = whole(farEndAtP2 ? b.Y2 : b.Y1);
    return p;
}

double calcArcAngle(int x1, int y1, int x2, int y2, int x3, int y3)
{
    if (x1 == x2 && x3 == x2) {
        // With y values 0, 5 and 9 the vertex lies between the ends: 180. With 9, 5 and 7 both
        // rays point the same way: 0.
        const bool sameWay = (y1 >= y2 && y3 >= y2) || (y1 <= y2 && y3 <= y2);
        return sameWay ? 0.0 : 180.0;
    }
    if (y1 == y2 && y3 == y2) {
        const bool sameWay = (x1 >= x2 && x3 >= x2) || (x1 <= x2 && x3 <= x2);
        return sameWay ? 0.0 : 180.0;
    }
    if ((x1 == x2 && y3 == y2) || (y1 == y2 && x3 == x2))
        return 90.0;
    double between = std::fabs(direction(x1 - x2, y1 - y2) - direction(x3 - x2, y3 - y2));
    // Directions of -45 and 225 differ by 270, the long way round; the angle between the rays is
    // 90.
    if (between > 180.0)
        between = 360.0 - between;
    return between;
}

QString angleReadout(const LineItem& line1, const LineItem& line2)
{
    // Must come first: getArcPoints() returns points even for lines that do not meet.
    if (findCommonPoint(line1, line2) == 0)
        return kNoArcText;
    const ArcPoints p = getArcPoints(line1, line2);
    const double degrees = calcArcAngle(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3);
    // Upper case affects only the exponent of very small angles, as in 1E-05.
    return QString::number(degrees, 'g', 15).toUpper();
}

void updateAngleReadout(DrawingModel& model)
{
    model.AngleText = angleReadout(model.angle1, model.angle2);
}

} // namespace kestrova
