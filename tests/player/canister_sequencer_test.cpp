/*
 * Checks the canister's playback arithmetic by writing the sequencer's public state directly and
 * comparing the frame numbers and state that come back. Ticks cover looping, back and forth,
 * skipping and striding. Separate tests walk the speed ladder, the range button's cycle of modes
 * and the film strip's slider steps. Many checks carry on from the state the previous one left, so
 * their order within a test matters.
 */
#include "player/canistersequencer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrova;

namespace {

// Builds a sequencer on frame `at` of a canister with the range start..stop, both ends included.
// Mode 2 loops and mode 3 runs back and forth; 0 means no range is marked and 1 that only its
// start is. Fields not set here keep their defaults.
CanisterSequencer sequencer(int frames, int start, int stop, int at, bool forward = true, int mode = 2)
{
    CanisterSequencer s;
    s.state.fsnumframes = frames;
    s.state.autoreverseStart = start;
    s.state.autoreverseStop = stop;
    s.state.kitetailindex = at;
    s.state.forwardMotion = forward;
    s.state.DoAutoReverse = mode;
    return s;
}

// Collects the frame each of n ticks returns. The sequencer is taken by reference, so its position
// and counts carry on into the caller's next check.
std::vector<int> ticks(CanisterSequencer& s, int n, bool running = true)
{
    std::vector<int> shown;
    for (int k = 0; k < n; ++k)
        shown.push_back(s.tick(running));
    return shown;
}

} // namespace

TEST(CanisterSequencer, LoopsWithinTheRangeBothWays)
{
    CanisterSequencer s = sequencer(40, 10, 20, 10);
    // A tick moves before it reports, so a start on 10 shows 11 first. The wrap from 20 goes
    // straight to 10, showing both ends once per lap.
    EXPECT_EQ(ticks(s, 12), (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 10, 11}));

    s = sequencer(40, 10, 20, 20, false);
    EXPECT_EQ(ticks(s, 12), (std::vector<int>{19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 20, 19}));

    // By hand a step never wraps at the range end.
    s = sequencer(40, 10, 20, 20);
    EXPECT_EQ(s.stepForwardByHand(), 20);
    EXPECT_EQ(s.stepBackwardByHand(), 19);
    EXPECT_TRUE(s.state.forwardMotion); // the backward step restores the direction
    s.state.kitetailindex = 10;
    EXPECT_EQ(s.stepBackwardByHand(), 10);
}

TEST(CanisterSequencer, BackAndForthTurnsAtTheRangeEnds)
{
    CanisterSequencer s = sequencer(40, 10, 20, 15, true, 3);
    const std::vector<int> expected{16, 17, 18, 19, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 11, 12};
    // An end frame is shown once at the turn: 19, 20, 19, not 20 twice.
    EXPECT_EQ(ticks(s, int(expected.size())), expected);

    // Starting on an end, from outside the range, with a stride, or with a range reaching past
    // the last frame: the run stays inside the range and the canister and reaches both ends.
    struct Case {
        int frames, start, stop, at;
        bool forward;
        int stride;
    };
    // Stride 3 from 10 gives 13, 16, 19 and then 22, past the end, yet 20 itself must still be
    // shown.
    for (const Case c : {Case{40, 10, 20, 10, true, 0}, Case{40, 10, 20, 20, false, 0}, Case{40, 10, 20, 35, true, 0},
                         Case{40, 10, 20, 10, true, 3}, Case{30, 5, 99, 12, false, 0}}) {
        s = sequencer(c.frames, c.start, c.stop, c.at, c.forward, 3);
        s.state.superSkip = c.stride;
        // Sixty ticks are enough for both ends: the widest range here, 5 to 29, takes 48 single
        // steps there and back.
        const std::vector<int> shown = ticks(s, 60);
        // Frames count from 0, so 30 frames with a stop of 99 turn at 29.
        const int top = std::min(c.stop, c.frames - 1);
        for (int f : shown) {
            ASSERT_GE(f, c.start) << "from " << c.at;
            ASSERT_LE(f, top) << "from " << c.at;
        }
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.start), shown.end()) << "from " << c.at;
        EXPECT_NE(std::find(shown.begin(), shown.end(), top), shown.end()) << "from " << c.at;
    }
}

TEST(CanisterSequencer, SkippingStrideAndHeldStep)
{
    CanisterSequencer s = sequencer(100, 0, 99, 0);
    s.state.framerate = 5;
    s.state.frameSkip = 1;
    // With framerate 5 every fifth frame is left out: 4 and 9 are missing, because the count
    // starts at 1 rather than 0.
    EXPECT_EQ(ticks(s, 8), (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 10}));
    // A tick by hand moves one frame and leaves the skipping count alone.
    EXPECT_EQ(s.tick(false), 11);

    s = sequencer(100, 0, 20, 0);
    s.state.superSkip = 3;
    // After 18 the next stride would land on 21, past the stop, so it restarts at 0 and does not
    // carry the remainder over to 1.
    EXPECT_EQ(ticks(s, 8), (std::vector<int>{3, 6, 9, 12, 15, 18, 0, 3}));

    s = sequencer(100, 0, 20, 7);
    s.state.canisterHoldStep = true;
    // The hold lasts for one tick, which repeats 7 and clears the flag; the next tick moves to 8.
    EXPECT_EQ(ticks(s, 2), (std::vector<int>{7, 8}));
    EXPECT_FALSE(s.state.canisterHoldStep);

    // No frames: the tick shows the current (empty) slot and goes nowhere.
    s = sequencer(0, 0, 0, 0);
    EXPECT_EQ(ticks(s, 2), (std::vector<int>{0, 0}));
}

TEST(CanisterSequencer, SpeedLadder)
{
    CanisterSequencer s;
    // One row is one press and the state expected after it. Rows build on each other, so inserting
    // or moving one changes what the later ones must hold.
    struct Step {
        bool faster;
        int interval;
        double framerate;
        int superSkip;
        const char* caption; // nullptr: no caption change
        int skipping;        // -1 unchanged, 0 hidden / range button enabled, 1 shown / disabled
    };
    // Going up, the interval halves from 32 to 1, then framerate runs from 5 to 2, leaving out
    // ever more frames, then superSkip strides from 3 upwards. Going down retraces these stages.
    // Captions are compared exactly, spacing included.
    const Step ladder[] = {
        {true, 16, 1, 0, nullptr, -1},
        {true, 8, 1, 0, nullptr, -1},
        {true, 4, 1, 0, nullptr, -1},
        {true, 2, 1, 0, nullptr, -1},
        {true, 1, 1, 0, nullptr, -1},
        {true, 1, 5, 0, "Skipping every  5th frame", 1},
        {true, 1, 4, 0, "Skipping every  4th frame", 1},
        {true, 1, 3, 0, "Skipping every  3rd frame", 1},
        {true, 1, 2, 0, "Skipping every  2nd frame", 1},
        {true, 1, 1, 3, "Playing every  3rd frame", 1},
        {true, 1, 1, 4, "Playing every  4th frame", 1},
        {false, 1, 1, 3, "Playing every  3rd frame", -1},
        {false, 1, 2, 0, "Skipping every 2nd frame", -1},
        {false, 1, 3, 0, "Skipping every  3rd frame", -1},
        {false, 1, 4, 0, "Skipping every  4th frame", -1},
        {false, 1, 5, 0, "Skipping every  5th frame", -1},
        {false, 1, 1, 0, nullptr, 0},
        {false, 2, 1, 0, nullptr, 0},
    };
    int n = 0;
    for (const Step& step : ladder) {
        const CanisterSpeedChange c = step.faster ? s.faster() : s.slower();
        SCOPED_TRACE(n++);
        EXPECT_TRUE(c.changed);
        EXPECT_EQ(s.state.interval, step.interval);
        EXPECT_EQ(s.state.framerate, step.framerate);
        EXPECT_EQ(s.state.superSkip, step.superSkip);
        EXPECT_EQ(s.state.frameSkip, 1);
        // A missing caption and a nullptr row both become "-", so an unexpected caption fails as
        // well as a wrong one.
        EXPECT_EQ(c.frameSkippingCaption.value_or("-"), step.caption ? step.caption : "-");
        EXPECT_EQ(c.skipping.has_value() ? int(*c.skipping) : -1, step.skipping);
        // The range button is allowed exactly when skipping is reported off; rows with -1 leave it
        // unchecked.
        if (step.skipping >= 0) {
            EXPECT_EQ(s.state.allowAutoReverse, step.skipping == 0);
        }
    }
    for (int k = 0; k < 10; ++k)
        s.slower();
    EXPECT_EQ(s.state.interval, CanisterSequencer::kSlowestInterval);

    // Back and forth at 1 ms: Faster does nothing at all.
    s = CanisterSequencer{};
    s.state.interval = 1;
    s.state.DoAutoReverse = 3;
    // A count other than the default 1 would reveal a press that resets it.
    s.state.frameSkip = 4;
    EXPECT_FALSE(s.faster().changed);
    EXPECT_EQ(s.state.framerate, 1);
    EXPECT_EQ(s.state.frameSkip, 4);

    // The stride has a ceiling.
    s = CanisterSequencer{};
    s.state.interval = 1;
    for (int k = 0; k < 500; ++k)
        s.faster();
    EXPECT_EQ(s.state.superSkip, 99);
    // Changing speed must not move the canister.
    EXPECT_EQ(s.state.kitetailindex, 0);

    s.resetSpeed();
    EXPECT_EQ(s.state.interval, 32);
    EXPECT_EQ(s.state.superSkip, 0);
    // The rate is 1000 / interval, here 1000 / 32 = 31.25. When the first argument is true the
    // caption is returned instead.
    EXPECT_EQ(canisterSpeedText(false, "", 32), "Player speed = ~31.25fps");
    EXPECT_EQ(canisterSpeedText(true, "Playing every  4th frame", 1), "Playing every  4th frame");
}

TEST(CanisterSequencer, RangeButtonCycle)
{
    using I = RangeButtonImage;
    CanisterSequencer s = sequencer(100, 0, 99, 40, true, 0);
    // Each press is given the picture the previous press returned, as the button's face decides
    // along with the mode what comes next.
    CanisterRangeStep r = s.rangeButton(40, 99, I::MarkInImage);
    EXPECT_EQ(s.state.DoAutoReverse, 1);
    EXPECT_EQ(s.state.autoreverseStart, 40);
    EXPECT_EQ(s.state.autoreverseStop, 99);
    EXPECT_EQ(r.selStart, 40);
    EXPECT_FALSE(r.selLength);
    EXPECT_EQ(r.picture, I::MarkOutImage);

    // The end before the start: the range becomes 10 .. 40 and the canister steps once.
    r = s.rangeButton(10, 99, r.picture);
    EXPECT_EQ(s.state.DoAutoReverse, 2);
    EXPECT_EQ(s.state.autoreverseStart, 10);
    EXPECT_EQ(s.state.autoreverseStop, 40);
    EXPECT_EQ(r.selStart, 10);
    // The length is stop minus start, 40 - 10 = 30, although the range holds 31 frames.
    EXPECT_EQ(r.selLength, 30);
    EXPECT_TRUE(r.fasterClick);
    EXPECT_EQ(r.picture, I::AutoReverseImage);

    r = s.rangeButton(25, 99, r.picture);
    EXPECT_EQ(s.state.DoAutoReverse, 3);
    EXPECT_EQ(r.picture, I::MarkAllImage);

    // Set backward first, so that the return to the whole canister is seen to restore forward
    // motion.
    s.state.forwardMotion = false;
    r = s.rangeButton(25, 99, r.picture);
    EXPECT_EQ(s.state.DoAutoReverse, 0);
    EXPECT_EQ(s.state.autoreverseStart, 0);
    EXPECT_EQ(s.state.autoreverseStop, 99);
    EXPECT_EQ(r.selLength, 99);
    EXPECT_TRUE(s.state.forwardMotion);
    EXPECT_EQ(r.picture, I::MarkInImage);

    // A press at the marked start unmarks it, keeping the range values.
    s = sequencer(100, 30, 99, 30, true, 1);
    r = s.rangeButton(30, 99, I::MarkOutImage);
    EXPECT_EQ(s.state.DoAutoReverse, 0);
    EXPECT_EQ(s.state.autoreverseStart, 30);
    // The slider's selection goes back to the whole canister even though autoreverseStart stays at
    // 30.
    EXPECT_EQ(r.selStart, 0);
    EXPECT_EQ(r.selLength, 99);

    // While striding (or with too few frames) any press returns to the whole canister.
    s = sequencer(100, 0, 99, 40, true, 0);
    s.state.superSkip = 3;
    r = s.rangeButton(40, 99, I::MarkInImage);
    EXPECT_EQ(s.state.DoAutoReverse, 0);
    EXPECT_EQ(r.picture, I::MarkInImage);
    s = sequencer(2, 0, 1, 0, true, 0);
    s.rangeButton(0, 1, I::MarkInImage);
    EXPECT_EQ(s.state.DoAutoReverse, 0);
}

TEST(CanisterSequencer, FilmStripSliderSteps)
{
    EXPECT_EQ(filmStripForwardValue(5, 29), 6);
    // With a maximum of 29 the strip's slider stops at 27, since a strip does not start on either
    // of the last two frames.
    EXPECT_EQ(filmStripForwardValue(27, 29), 27);
    EXPECT_EQ(filmStripBackwardValue(0), 0);
    EXPECT_EQ(filmStripBackwardValue(3), 2);
    EXPECT_EQ(filmStripFirstFor(5, 30), 5);
    EXPECT_EQ(filmStripFirstFor(27, 30), 27);
    // Frame 28 of 30 gives no value at all, rather than one clamped to 27.
    EXPECT_FALSE(filmStripFirstFor(28, 30));
}
