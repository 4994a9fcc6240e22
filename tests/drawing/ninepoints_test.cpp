/*
 * Checks ninePointFrames, which turns two marks and the slider's maximum into nine frame numbers
 * or a refusal text.
 */
#include "drawing/ninepoints.h"

#include <gtest/gtest.h>

using namespace kestrova;

TEST(NinePoints, FramesFromMarkInToWellPastImpact)
{
    struct Case {
        const char* name;
        double markin, markout;
        long sliderMax;
        std::array<long, 9> frames;
    };
    // The points lie at 0, 0.3, 0.5, 0.8, 0.9, 1, 1.1, 1.2 and 1.3 of the swing, so 100 + 0.3 x 50
    // = 115. A maximum of 158 holds both 160 and 165 there.
    const Case cases[] = {
        {"room past impact", 100, 150, 300, {100, 115, 125, 140, 145, 150, 155, 160, 165}},
        {"held at the slider's end", 100, 150, 158, {100, 115, 125, 140, 145, 150, 155, 158, 158}},
        // 100.5 goes to the even 100, 100.8 and 100.9 up to 101, 101.3 down to 101.
        {"one frame of swing", 100, 101, 300, {100, 100, 100, 101, 101, 101, 101, 101, 101}},
        {"marks on one frame", 40, 40, 300, {40, 40, 40, 40, 40, 40, 40, 40, 40}},
    };
    for (const Case& c : cases) {
        const NinePointsFrames f = ninePointFrames(c.markin, c.markout, c.sliderMax);
        EXPECT_EQ(f.refusal, QString()) << c.name;
        EXPECT_EQ(f.frames, c.frames) << c.name;
    }
}

TEST(NinePoints, RefusesReversedOrNegativeMarks)
{
    struct Case { double markin, markout; };
    // The negative pairs are in order, so their sign alone refuses them; equal marks are accepted
    // above.
    const Case cases[] = {{150, 100}, {-5, 100}, {-20, -10}};
    for (const Case& c : cases)
        EXPECT_EQ(ninePointFrames(c.markin, c.markout, 300).refusal, kNinePointsMarksRefused)
            << c.markin << " to " << c.markout;
}
