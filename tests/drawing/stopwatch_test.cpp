#include "drawing/stopwatch.h"

#include <gtest/gtest.h>

using namespace kestrova;

TEST(Stopwatch, TimeFromMarkInEitherSide)
{
    struct Case {
        double slider, markin, frameLenMS;
        const char* text;
    };
    const Case cases[] = {
        {100, 100, 33.3667, "0.000s"},
        {110, 100, 33.3667, "0.334s"},
        {90, 100, 33.3667, "0.334s"},   // before Mark In reads like after it
        {130, 100, 33.3667, "1.001s"},
        {25, 0, 40, "1.000s"},
        {1, 0, 0.5, "0.001s"},          // 0.0005 s: halves away from zero
        {0, 0, 0, "0.000s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stopwatchText(c.slider, c.markin, c.frameLenMS), c.text) << c.slider << " " << c.markin;
}
