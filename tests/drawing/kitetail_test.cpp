/*
 * Tests the kite tail without a window: entering points by clicks, replaying segments along the
 * canister frames, clearing, and turning slider values into frames. The tail's kitetailindex ties
 * these together, naming the canister frame that a click or a refresh belongs to. During entry
 * addPoint moves it on; during replay the tests set it before each refresh, as a moving slider
 * would. Replay needs an entered tail and a length taken from the scroll bar first.
 */
#include "drawing/kitetail.h"

#include <gtest/gtest.h>

#include <set>

using namespace kestrova;

namespace {

constexpr unsigned int kGreen = 0x00FF00;
// Left and top are non-zero and differ, so a forgotten or swapped picture offset changes the
// expected coordinates.
constexpr double kImageLeft = 300;
constexpr double kImageTop = 150;

// Point clicked on canister frame k (twips relative to the picture).
double clickX(int k) { return 100.0 * k; }
// Falls while x rises, so each frame has its own point and mixed-up axes show: frame 3 is clicked
// at (300, 1970).
double clickY(int k) { return 2000.0 - 10.0 * k; }

// Enters a tail by clicking frames `from` .. `from + clicks - 1` of a canister of `frames`.
struct EnteredTail {
    KiteTail tail;
    // Handed to addPoint on every click and kept here, so a test can carry on an entry where the
    // constructor stopped.
    bool lineInProgress = false;
    int ended = -1; // click number that ended the entry, -1 while it runs

    // `clicks` is an upper limit: the loop stops as soon as a click reports Ended.
    EnteredTail(int frames, int from, int clicks)
    {
        tail.startEntry(from, frames);
        for (int i = 0; i < clicks && ended < 0; ++i) {
            // Read before the click because addPoint moves the index on. From frame 0 the first
            // click lands at (0, 2000), the second at (100, 1990).
            const int k = tail.kitetailindex;
            if (tail.addPoint(clickX(k), clickY(k), 1, kImageLeft, kImageTop, frames, 6, kGreen,
                              lineInProgress)
                == KiteTail::Click::Ended)
                ended = i;
        }
    }
};

// Looks at the whole array, so a comparison also fails on a segment that should be hidden.
std::set<int> visibleSegments(const KiteTail& tail)
{
    std::set<int> shown;
    for (int i = 0; i < KiteTail::kSegmentCount; ++i)
        if (tail.segments[i].visible)
            shown.insert(i);
    return shown;
}

// Both ends are included; a `last` below `first` gives the empty set, which the replay test relies
// on at frame 0 with range(1, 0).
std::set<int> range(int first, int last)
{
    std::set<int> r;
    for (int i = first; i <= last; ++i)
        r.insert(i);
    return r;
}

} // namespace

TEST(KiteTailEntry, EachSegmentJoinsThePointsOfItsFrameAndTheFrameBefore)
{
    EnteredTail e(30, 0, 30);
    const KiteTail& t = e.tail;

    EXPECT_EQ(e.ended, 29) << "the 30th click, on frame 29, ends the entry by itself";
    EXPECT_EQ(t.kitetailindex, 30);
    EXPECT_TRUE(t.KiteTailExists);
    EXPECT_FALSE(t.kitetailsunderway);
    EXPECT_FALSE(e.lineInProgress);

    EXPECT_FALSE(t.segments[0].entered) << "one point alone makes no segment";
    for (int k = 1; k <= 29; ++k) {
        SCOPED_TRACE(k);
        const KiteSegment& s = t.segments[k];
        EXPECT_TRUE(s.entered);
        // Segments are stored with the picture's offset added to the click: segment 1 runs from
        // (300, 2150) to (400, 2140).
        EXPECT_DOUBLE_EQ(s.x1, kImageLeft + clickX(k - 1));
        EXPECT_DOUBLE_EQ(s.y1, kImageTop + clickY(k - 1));
        EXPECT_DOUBLE_EQ(s.x2, kImageLeft + clickX(k));
        EXPECT_DOUBLE_EQ(s.y2, kImageTop + clickY(k));
        EXPECT_EQ(s.borderWidth, 6);
        EXPECT_EQ(s.borderColor, kGreen);
    }
    // The last click opened the segment of a frame the canister does not have.
    EXPECT_EQ(t.currentKiteTail, 30);
    EXPECT_TRUE(t.segments[30].entered);
    // Both ends coincide because no pointer move has pulled the far end away.
    EXPECT_DOUBLE_EQ(t.segments[30].x1, t.segments[30].x2);
    EXPECT_FALSE(t.segments[31].entered);
}

TEST(KiteTailEntry, StartsOnTheSliderFrameAndTheRubberBandMovesOnlyTheOpenEnd)
{
    KiteTail t;
    bool inProgress = false;
    t.startEntry(5, 20);
    ASSERT_EQ(t.kitetailindex, 5);
    // The point on frame 5 opens segment 6. Segment 5 would need a point on frame 4, so it stays
    // free.
    t.addPoint(10, 20, 1, 0, 0, 20, 6, kGreen, inProgress);
    t.dragOpenEnd(70, 80, 0, 0, inProgress);
    EXPECT_DOUBLE_EQ(t.segments[6].x1, 10);
    EXPECT_DOUBLE_EQ(t.segments[6].x2, 70);
    EXPECT_DOUBLE_EQ(t.segments[6].y2, 80);

    t.addPoint(40, 50, 1, 0, 0, 20, 6, kGreen, inProgress);
    EXPECT_DOUBLE_EQ(t.segments[6].x2, 40) << "the click fixes the end the pointer dragged";
    EXPECT_DOUBLE_EQ(t.segments[6].y2, 50);
    EXPECT_FALSE(t.segments[5].entered);
}

TEST(KiteTailEntry, RefusedClicksEndTheEntry)
{
    struct Case {
        const char* name;
        int frames, startFrame, button;
        bool exists;
    };
    const Case cases[] = {
        {"right click first", 30, 0, 2, false},
        {"canister without frames", 0, 0, 1, false},
        {"past frame 99", 101, 100, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KiteTail t;
        bool inProgress = false;
        // Set directly, without startEntry, so the refused click is the first one and leaves no
        // tail behind.
        t.kitetailindex = c.startFrame;
        EXPECT_EQ(t.addPoint(1, 1, c.button, 0, 0, c.frames, 6, kGreen, inProgress), KiteTail::Click::Ended);
        EXPECT_EQ(t.KiteTailExists, c.exists);
        EXPECT_FALSE(inProgress);
        EXPECT_TRUE(visibleSegments(t).empty());
    }

    // A right click in the middle keeps what was entered.
    EnteredTail e(30, 0, 4);
    // Four clicks filled segments 1 to 3 and left segment 4 open, so the right click meets a line
    // still in progress.
    bool inProgress = e.lineInProgress;
    EXPECT_EQ(e.tail.addPoint(0, 0, 2, 0, 0, 30, 6, kGreen, inProgress), KiteTail::Click::Ended);
    EXPECT_FALSE(inProgress);
    EXPECT_TRUE(e.tail.KiteTailExists);
    EXPECT_TRUE(e.tail.segments[3].entered);
}

TEST(KiteTailReplay, ATailOfNineFollowsTheCanisterFrameByFrame)
{
    EnteredTail e(30, 0, 30);
    KiteTail& t = e.tail;
    // The length is the first number less the second, 100 - 91 = 9, and its text starts with a
    // space.
    EXPECT_EQ(t.setLengthFromScrollBar(100, 91), " 9");

    for (int k = 0; k <= 20; ++k) {
        t.kitetailindex = k;
        t.refresh(false, 6, kGreen);
        SCOPED_TRACE(k);
        // Frame k shows the nine segments ending on frames k - 8 to k, cut off at segment 1: frame
        // 5 shows 1 to 5, frame 20 shows 12 to 20.
        EXPECT_EQ(visibleSegments(t), range(std::max(1, k - 8), k));
    }
    EXPECT_FALSE(t.segments[11].visible) << "hidden at frame 20";

    // Starting over at frame 0 hides the end of the last round's tail.
    for (int k = 21; k <= 29; ++k) {
        t.kitetailindex = k;
        t.refresh(false, 6, kGreen);
    }
    t.kitetailindex = 0;
    t.refresh(false, 6, kGreen);
    EXPECT_TRUE(visibleSegments(t).empty());
}

TEST(KiteTailReplay, LengthComesFromTheScrollBar)
{
    KiteTail t;
    EXPECT_EQ(t.setLengthFromScrollBar(100, 2), " 98");
    EXPECT_EQ(t.KiteTailLength, 98);
    EXPECT_EQ(t.setLengthFromScrollBar(100, 100), " 0");

    // With length 0 no segment stays visible during playback.
    EnteredTail e(30, 0, 30);
    e.tail.setLengthFromScrollBar(100, 100);
    for (int k = 0; k < 30; ++k) {
        e.tail.kitetailindex = k;
        e.tail.refresh(false, 6, kGreen);
        EXPECT_TRUE(visibleSegments(e.tail).empty()) << k;
    }
}

TEST(KiteTailReplay, ShowSpeedAlternatesOrangeAndRedFromTheFirstSegment)
{
    EnteredTail e(12, 0, 12);
    KiteTail& t = e.tail;
    t.setLengthFromScrollBar(100, 91);
    t.currentspeedcolor = kKiteSpeedRed; // left over from an earlier round
    // The second round begins with the colour the first one ended on, yet segment 1 must come out
    // orange again.
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < 12; ++k) {
            t.kitetailindex = k;
            t.refresh(true, 6, kGreen);
        }
    for (int k = 1; k < 12; ++k)
        EXPECT_EQ(t.segments[k].borderColor, k % 2 == 1 ? kKiteSpeedOrange : kKiteSpeedRed) << k;
}

TEST(KiteTailClear, LeavesEveryItemHiddenFreeAndFour)
{
    EnteredTail e(30, 0, 10);
    KiteTail& t = e.tail;
    t.setLengthFromScrollBar(100, 91);
    t.kitetailindex = 5;
    t.refresh(false, 6, kGreen);
    // clear resets the flags, width and colour but not the coordinates, so `entered` tells whether
    // an item is free, not its position.
    const double kept = t.segments[3].x2;

    t.clear(0x0000FF);
    EXPECT_FALSE(t.KiteTailExists);
    EXPECT_EQ(t.currentKiteTail, 0);
    for (const KiteSegment& s : t.segments) {
        EXPECT_FALSE(s.visible);
        EXPECT_FALSE(s.entered);
        EXPECT_EQ(s.borderWidth, 4);
        EXPECT_EQ(s.borderColor, 0x0000FFu);
    }
    EXPECT_DOUBLE_EQ(t.segments[3].x2, kept);
}

TEST(KiteTailSlider, ValuesAreKeptInsideTheCanister)
{
    struct Case { int value, frames, frame; };
    // Values below 0 go to frame 0 and values past the end to the last frame, so 45 of 30 gives
    // 29. An empty canister gives 0, not -1.
    const Case cases[] = {
        {5, 30, 5}, {-3, 30, 0}, {45, 30, 29}, {7, 0, 0}, {150, 101, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canisterFrameFromSlider(c.value, c.frames), c.frame) << c.value << " of " << c.frames;
}
