/*
 * Checks how two drawn lines become an angle on the screen. A code says which ends of the lines
 * coincide, three whole-number points with the shared one in the middle describe the arc, and the
 * angle at that middle point becomes the readout text. Each stage is tested alone with plain
 * coordinates; the last test also starts from the drawing model.
 */
#include "drawing/anglegeometry.h"

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

LineItem line(float x1, float y1, float x2, float y2)
{
    LineItem l;
    l.X1 = x1;
    l.Y1 = y1;
    l.X2 = x2;
    l.Y2 = y2;
    return l;
}

} // namespace

TEST(AngleGeometry, CommonPointCodes)
{
    struct Case {
        LineItem a, b;
        short code;
    };
    // The first digit of a code names the end of line one that is shared and the second that of
    // line two, 1 for the start and 2 for the end; a single digit stands for both. So 21 means
    // that line one's end meets line two's start.
    const Case cases[] = {
        {line(0, 0, 100, 0), line(0, 0, 0, 100), 1},
        {line(0, 0, 100, 0), line(0, 100, 0, 0), 12},
        {line(100, 0, 0, 0), line(0, 0, 0, 100), 21},
        {line(0, 0, 300, 500), line(600, 0, 300, 500), 2},
        {line(0, 0, 100, 0), line(50, 0, 50, 100), 0},     // touches the middle only
        {line(0, 0, 100, 0), line(0, 0, 0, 0), 0},         // zero length
        {line(0, 0, 100, 0), line(0, 0, 100, 0), 1},       // same line: first code
        {line(0, 0, 100, 0), line(0.5f, 0, 0, 100), 0},    // no tolerance
    };
    for (const Case& c : cases)
        EXPECT_EQ(findCommonPoint(c.a, c.b), c.code);
}

TEST(AngleGeometry, ArcPointsTakeTheVertexFromLineOneAndRoundHalvesToEven)
{
    ArcPoints p = getArcPoints(line(0, 0, 300, 500), line(600, 0, 300, 500));
    EXPECT_EQ(std::vector<int>({p.x1, p.y1, p.x2, p.y2, p.x3, p.y3}), std::vector<int>({0, 0, 300, 500, 600, 0}));

    // The shared start moves to the middle as (10, 12), because 10.5 and 11.5 both round to their
    // even neighbour.
    p = getArcPoints(line(10.5f, 11.5f, 200, 200), line(10.5f, 11.5f, 0, 300));
    EXPECT_EQ(std::vector<int>({p.x1, p.y1, p.x2, p.y2, p.x3, p.y3}), std::vector<int>({200, 200, 10, 12, 0, 300}));

    p = getArcPoints(line(100, 0, 0, 0), line(0, 100, 0, 0));  // code 2 with the far ends
    EXPECT_EQ(std::vector<int>({p.x1, p.y1, p.x2, p.y2, p.x3, p.y3}), std::vector<int>({100, 0, 0, 0, 0, 100}));
}

TEST(AngleGeometry, AngleBetweenRays)
{
    struct Case {
        int x1, y1, x3, y3;  // far ends, vertex at (0, 0)
        double degrees;
    };
    // (-100, 10) and (-100, -10) lie on either side of the direction where atan2 jumps from 180 to
    // -180. Subtracting such raw directions gives 348.58, so the result must fold back to 360 -
    // 348.58 = 11.42.
    const Case cases[] = {
        {100, 0, 0, 100, 90},   {100, 0, 100, 100, 45},  {100, 100, -100, 100, 90},
        {0, -50, 0, -200, 0},   {0, -50, 0, 200, 180},   {-40, 0, 0, 70, 90},
        {1, 0, -1, 1, 135},     {1, 0, -1, -1, 135},     {50, 0, 200, 0, 0},
        {-50, 0, 200, 0, 180},  {100, 100, -100, -100, 180}, {-100, 10, -100, -10, 11.421186274999},
        {300, 100, 100, 300, 53.130102354156}, {-100, 1, 100, 1, 178.854122604633},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " / " << c.x3 << "," << c.y3);
        EXPECT_NEAR(calcArcAngle(c.x1, c.y1, 0, 0, c.x3, c.y3), c.degrees, 1e-9);
        // The angle has no sign: swapping the far ends must give the same value.
        EXPECT_NEAR(calcArcAngle(c.x3, c.y3, 0, 0, c.x1, c.y1), c.degrees, 1e-9);
        EXPECT_NEAR(calcArcAngle(c.x1 + 700, c.y1 - 300, 700, -300, c.x3 + 700, c.y3 - 300), c.degrees, 1e-9);
    }
}

TEST(AngleGeometry, ReadoutIsTheAngleInShortTextOrTheRefusal)
{
    EXPECT_EQ(angleReadout(line(0, 0, 100, 0), line(0, 0, 0, 100)), "90");
    EXPECT_EQ(angleReadout(line(0, 0, 1, 0), line(0, 0, -1, 1)), "135");
    EXPECT_EQ(angleReadout(line(0, 0, 300, 100), line(0, 0, 100, 300)), "53.130102354156");
    EXPECT_EQ(angleReadout(line(0, 0, 100, 0), line(0, 0, 0, 0)), kNoArcText);       // pointer on the vertex
    EXPECT_EQ(angleReadout(line(0, 0, 100, 0), line(50, 0, 50, 100)), kNoArcText);   // crosses the middle

    DrawingModel model;
    model.angle1 = line(1000, 1000, 2000, 1000);
    model.angle2 = line(1000, 1000, 1000, 2000);
    updateAngleReadout(model);
    EXPECT_EQ(model.AngleText, "90");
}
