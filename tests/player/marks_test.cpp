#include "player/marks.h"

#include <gtest/gtest.h>

using namespace kestrova;

TEST(Marks, MarkToSliderRoundsAndStaysOnTheSlider)
{
    const std::pair<double, int> cases[] = {{20.5, 20}, {21.5, 22}, {-3, 0}, {500, 390}, {389.6, 390}};
    for (auto [mark, value] : cases)
        EXPECT_EQ(markToSlider(mark, 390), value) << mark;
}

TEST(Marks, RangeButtonCyclesInOutAll)
{
    const long dualGap = 4;
    const MarkRange fresh{dualGap, 390, false, false, RangeButtonImage::MarkInImage};
    MarkRangeStep s = cycleMarkRange(fresh, 80, 390, dualGap);
    EXPECT_EQ(s.marks.markin, 80);
    EXPECT_EQ(s.marks.markout, 390);
    EXPECT_TRUE(s.marks.MarkedIn);
    EXPECT_EQ(s.marks.picture, RangeButtonImage::MarkOutImage);
    EXPECT_TRUE(s.rightMarkIn);

    // Mark Out before Mark In swaps the ends.
    s = cycleMarkRange(s.marks, 30, 390, dualGap);
    EXPECT_EQ(s.marks.markin, 30);
    EXPECT_EQ(s.marks.markout, 80);
    EXPECT_TRUE(s.marks.MarkedOut);
    EXPECT_EQ(s.marks.picture, RangeButtonImage::MarkAllImage);

    s = cycleMarkRange(s.marks, 55, 390, dualGap);
    EXPECT_EQ(s.marks.markin, dualGap);
    EXPECT_EQ(s.marks.markout, 390);
    EXPECT_FALSE(s.marks.MarkedIn);
    EXPECT_FALSE(s.marks.MarkedOut);
    EXPECT_EQ(s.marks.picture, RangeButtonImage::MarkInImage);
    EXPECT_TRUE(s.rightWholeRange);

    // Mark Out after Mark In.
    s = cycleMarkRange({80, 390, true, false, RangeButtonImage::MarkOutImage}, 120, 390, 0);
    EXPECT_EQ(s.marks.markin, 80);
    EXPECT_EQ(s.marks.markout, 120);
    // The loop picture of the film canister acts as Mark All.
    s = cycleMarkRange({80, 120, true, true, RangeButtonImage::AutoReverseImage}, 100, 390, 0);
    EXPECT_EQ(s.marks.picture, RangeButtonImage::MarkInImage);
    EXPECT_FALSE(s.marks.MarkedIn);
}

TEST(Marks, PressAtTheOtherEndRestoresWholeRangeKeepingFlags)
{
    MarkRangeStep s = cycleMarkRange({10, 200, true, true, RangeButtonImage::MarkInImage}, 200, 390, 0);
    EXPECT_EQ(s.marks.markin, 0);
    EXPECT_EQ(s.marks.markout, 390);
    EXPECT_TRUE(s.marks.MarkedIn);
    EXPECT_TRUE(s.marks.MarkedOut);
    EXPECT_EQ(s.marks.picture, RangeButtonImage::MarkInImage);
    EXPECT_FALSE(s.rightMarkIn);
    EXPECT_TRUE(s.rightWholeRange);

    s = cycleMarkRange({80, 390, true, false, RangeButtonImage::MarkOutImage}, 80, 390, 0);
    EXPECT_EQ(s.marks.markin, 0);
    EXPECT_EQ(s.marks.markout, 390);
    EXPECT_TRUE(s.marks.MarkedIn);
    EXPECT_FALSE(s.marks.MarkedOut);
    EXPECT_EQ(s.marks.picture, RangeButtonImage::MarkInImage);
}

TEST(Marks, RightRanges)
{
    RightRange r = rightMarkIn(50, 400);
    EXPECT_EQ(r.markin3, 50);
    EXPECT_EQ(r.markout3, 400);
    EXPECT_EQ(r.selection.selStart, 50);
    EXPECT_EQ(r.selection.selLength, 350);
    EXPECT_FALSE(rightMarkIn(400, 400).selLengthSet);

    // Locked: a longer right range is cut to the left range's length ...
    r = lockedRightRange(100, 150, 10, 130, 10, 400);
    EXPECT_EQ(r.selection.selStart, 10);
    EXPECT_EQ(r.selection.selLength, 50);
    EXPECT_EQ(r.markout3, 60);
    // ... a shorter one runs to the end of the right video.
    r = lockedRightRange(100, 150, 10, 40, 10, 400);
    EXPECT_EQ(r.selection.selStart, 10);
    EXPECT_EQ(r.selection.selLength, 390);
    EXPECT_EQ(r.markout3, 400);
}

TEST(Marks, LockedRightSliderFollowsClamped)
{
    struct Case { int v1; const char* tag; int v3; int out; };
    const Case cases[] = {
        {130, " 100", 390, 400},   // clamped at the right end, not 420
        {20, " 130", 50, 0},       // clamped at 0
        {30, "", 10, 40},          // no reference yet: the full left frame number
        {110, "100", 100, 110},
        {95, " 100", 100, 95},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lockedRightValue(c.v1, c.tag, c.v3, 400), c.out) << c.v1 << " from '" << c.tag << "'";
}

TEST(Marks, SingleStepsStayWithinMarks)
{
    struct Case { int value; double mark; bool useStep; int forward; };
    const Case forward[] = {
        {50, 100, false, 51},
        {100, 100, false, 100},   // at Mark Out: the same frame, sought again
        {100, 100, true, 101},    // step mode has no mark bound ...
        {390, 400, true, 390},    // ... but stops at the slider's end
        {390, 400, false, 390},
    };
    for (const Case& c : forward)
        EXPECT_EQ(stepForwardValue(c.value, c.mark, c.useStep, 390), c.forward) << c.value;

    EXPECT_EQ(stepBackwardValue(21, 20), 20);
    EXPECT_EQ(stepBackwardValue(20, 20), 20);
    EXPECT_EQ(stepBackwardValue(0, -3), 0);
}

TEST(Marks, RefreshSeeksUnlessPlayingFast)
{
    EXPECT_FALSE(refreshPlayerSeeks(true, 0.5));
    EXPECT_TRUE(refreshPlayerSeeks(true, 0.4));
    EXPECT_TRUE(refreshPlayerSeeks(false, 1.0));
}
