/*
 * Checks the player's pure timing and label functions with plain numbers, so no window, video or
 * real clock is involved. The ladder functions produce the rate that the interval, direction and
 * speed-text functions take as input. The pacer is the one object with state: it is started once,
 * then handed the time of each tick in order and answers with the wait before the next.
 */
#include "player/playerlabels.h"
#include "player/playrate.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrova;

// Rates are compared with exact equality because native play depends on reaching 1.0, and adding
// 0.1 repeatedly in floating point misses it.
TEST(PlayRate, LadderReachesExactlyOneAndStaysInBounds)
{
    double rate = 0.1;
    for (int step = 2; step <= 10; ++step) {
        rate = increasedPlaybackRate(rate);
        EXPECT_EQ(rate, step / 10.0);
    }
    EXPECT_EQ(rate, 1.0);
    EXPECT_EQ(increasedPlaybackRate(1.0), 1.0);

    // Starts from the 1.0 left by the climb, so the first step down must give 0.9.
    for (int step = 9; step >= 1; --step) {
        rate = decreasedPlaybackRate(rate);
        EXPECT_EQ(rate, step / 10.0);
    }
    EXPECT_EQ(decreasedPlaybackRate(0.1), 0.1);
    // The rate before any video is open stays 0 going down.
    EXPECT_EQ(decreasedPlaybackRate(0), 0);
    EXPECT_EQ(increasedPlaybackRate(0), 0.1);
    // A rate summed in tenths elsewhere is taken at its level.
    EXPECT_EQ(increasedPlaybackRate(0.1 + 0.1 + 0.1), 0.4);
}

TEST(PlayRate, NativePlayOnlyAtOneForward)
{
    EXPECT_TRUE(isNativePlay(1.0, true));
    EXPECT_FALSE(isNativePlay(1.0, false));
    EXPECT_FALSE(isNativePlay(0.9, true));
}

// Intervals are frame length divided by rate, rounded: 33.362 / 0.9 = 37.07 gives 37. The two
// functions differ only for frames under 1 ms: 0.5 at rate 0.1 gives 5 on a rate change but 1 on a
// start.
TEST(PlayRate, TimerIntervals)
{
    struct Case { double frameLen; double rate; int start; int change; };
    const Case cases[] = {
        {33.362, 1.0, 33, 33},
        {33.362, 0.9, 37, 37},
        {33.362, 0.1, 334, 334},
        {22.5, 1.0, 22, 22},      // halves to even
        {23.5, 1.0, 24, 24},
        {0.5, 0.1, 1, 5},         // below 1 ms a start ticks every ms
        {0, 0.5, 1, 0},
        {40, 0, 40, 40},          // no rate yet counts as 1.0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(playStartInterval(c.frameLen, c.rate), c.start) << c.frameLen << " / " << c.rate;
        EXPECT_EQ(rateChangeInterval(c.frameLen, c.rate), c.change) << c.frameLen << " / " << c.rate;
    }
}

TEST(PlayRate, PacerKeepsAFractionalPeriodAndMakesUpAStall)
{
    TickPacer pacer;
    pacer.start(25.0 / 3, 0);
    double now = 8; // the first tick, armed at a whole 8 ms
    std::vector<int> intervals;
    for (int tick = 0; tick < 6; ++tick) {
        // The wait runs to the next multiple of the period since the start, cut to whole
        // milliseconds. From 16 the next is due at 25, giving 9, so fractions do not add up to
        // drift.
        intervals.push_back(pacer.intervalAfterTick(now));
        now += intervals.back();
    }
    EXPECT_EQ(intervals, (std::vector<int>{8, 9, 8, 8, 9, 8})); // ticks at 16, 25, 33, 41, 50, 58
    // A tick late by a stall: the ticks it held back follow at once (of a long stall, a quarter
    // of a second's), then the period again.
    struct Stall { double ms; double madeUpMs; };
    for (const Stall stall : {Stall{100, 100}, Stall{1000, TickPacer::kMostMakeUpMs}}) {
        now += stall.ms;
        int atOnce = 0;
        int interval = 0;
        // Zero means another tick is already due. The clock stands still here, so the loop ends
        // only once the backlog is used up.
        while ((interval = pacer.intervalAfterTick(now)) == 0)
            ++atOnce;
        SCOPED_TRACE(stall.ms);
        // A 100 ms stall holds 12 periods of 8.33 ms; one period of tolerance covers where in a
        // period it began.
        EXPECT_NEAR(atOnce * 25.0 / 3, stall.madeUpMs, 25.0 / 3);
        now += interval;
        EXPECT_GE(pacer.intervalAfterTick(now), 8);
    }
}

// Turning backward pauses even when nothing plays; turning forward starts the players only if
// playing at 1.0.
TEST(PlayRate, ReversingDirection)
{
    struct Case { bool forward; double rate; bool playing; DirectionChange out; };
    const Case cases[] = {
        {true, 1.0, true, {false, true, false}},
        {true, 0.5, false, {false, true, false}},
        {false, 1.0, true, {true, false, true}},
        {false, 1.0, false, {true, false, false}},
        {false, 0.9, true, {true, false, false}},
    };
    for (const Case& c : cases) {
        const DirectionChange d = reverseDirection(c.forward, c.rate, c.playing);
        SCOPED_TRACE(testing::Message() << c.forward << " " << c.rate << " " << c.playing);
        EXPECT_EQ(d.forwardMotion, c.out.forwardMotion);
        EXPECT_EQ(d.pausePlayers, c.out.pausePlayers);
        EXPECT_EQ(d.playPlayers, c.out.playPlayers);
    }
}

TEST(PlayerLabels, SpeedText)
{
    EXPECT_EQ(playerSpeedText(33.367, 1.0), "Speed = 29.97fps  1x");
    EXPECT_EQ(playerSpeedText(33.367, 0.5), "Speed = 14.98fps  .5x");
    EXPECT_EQ(playerSpeedText(100, increasedPlaybackRate(0)), "Speed = 01.00fps  .1x");
    // A zero frame length has no frame rate, so there is no text.
    EXPECT_EQ(playerSpeedText(0, 1.0), std::nullopt);
}

TEST(PlayerLabels, PositionText)
{
    EXPECT_EQ(positionText("C:\\v\\clip.avi", 57, 300), "clip.avi:  57 of 300 frames.");
    // The total is rounded to whole frames, and a zero total is left blank.
    EXPECT_EQ(positionText("/v/clip.avi", 0, 2.997), "clip.avi:  0 of 3 frames.");
    EXPECT_EQ(positionText("/v/clip.avi", 0, 0), "clip.avi:  0 of  frames.");
    EXPECT_EQ(positionText("/v/a.avi", 12, 300, QString("/w/b.avi")), "a.avi:  12 of 300 frames. - b.avi");
    EXPECT_EQ(canisterPositionText(0, 40), "Film Canister:  1 of  40 frames.");
}
