// The bowling formulas: the dial, the wrap across its bottom, RPM and the lane speeds.
#include "sports/bowlingspeed.h"

#include <gtest/gtest.h>

using namespace kestrova;

namespace {
constexpr double k2997 = 33.367;   // frame length at 29.97 fps, ms
constexpr double k60 = 16.681;     // at 59.95 fps
constexpr double k31 = 1000.0 / 31;
}

TEST(BowlingDial, ValuesRunClockwiseAndJumpAtTheBottom)
{
    const struct { int dot; double value; } cases[] = {
        {0, 15.0}, {1, 15.5}, {6, 18.0}, {12, 21.0}, {13, 9.5}, {18, 12.0}, {23, 14.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(dialValue(c.dot), c.value) << "dot " << c.dot;
}

// Readings from two dots, one frame apart, as the dashboard takes them.
TEST(BowlingRpm, FromDialReadings)
{
    const struct { int start, end; bool right; double frameLen; double rpm; const char* caption; } cases[] = {
        {5, 3, true, k2997, 150, "RPM = 150.0"},     // 1.0 unit x 10 x 15
        {5, 3, true, k60, 210, "RPM = 210.0"},       // 60 fps: factor 21
        {5, 3, true, k31, 110, "RPM = 110.0"},       // 31 fps: factor 11
        {23, 1, true, k2997, 1650, "RPM = 1650.0"},  // right-handed wrap: 14.5 becomes 26.5
        {23, 1, false, k2997, 150, "RPM = 150.0"},   // left-handed: no wrap
        {1, 23, false, k2997, 1650, "RPM = 1650.0"}, // left-handed 15.5 to 14.5: the end becomes 26.5
        {3, 13, false, k2997, 750, "RPM = 750.0"},   // left-handed 16.5 to 9.5: the end becomes 21.5
        {0, 1, true, k2997, 75, "RPM = 75.0"},       // dot 0 (15.0) never wraps
        {23, 0, true, k2997, 75, "RPM = 75.0"},
        {0, 23, false, k2997, 75, "RPM = 75.0"},
        {7, 7, true, k2997, 0, "RPM = 0.0"},
    };
    for (const auto& c : cases) {
        const DialReadings r = wrapAcrossBottom(dialValue(c.start), dialValue(c.end), c.right);
        const BowlingResult rpm = bowlingRpm(r.start, r.end, c.frameLen);
        EXPECT_TRUE(rpm.refusal.isEmpty());
        EXPECT_DOUBLE_EQ(rpm.value, c.rpm) << c.start << " -> " << c.end << (c.right ? " right" : " left");
        EXPECT_EQ(rpm.caption, c.caption) << c.start << " -> " << c.end;
    }
}

TEST(BowlingSpeed, LaneSpeedsFromFrames)
{
    const struct { double metres, from, to, frameLen; const char* caption; } cases[] = {
        {kReleaseToArrowMetres, 100, 110, k2997, "ReleaseSpeed = 30.7"},
        {kArrowToHeadPinMetres, 110, 170, k2997, "ReleaseSpeed = 15.3"},
        {kArrowToHeadPinMetres, 0, 600, k2997, "ReleaseSpeed = 1.5"},
        {kReleaseToArrowMetres, 0, 600, k2997, "ReleaseSpeed = .5"},    // no leading zero below 1
        {kReleaseToArrowMetres, 110, 100, k2997, "ReleaseSpeed = -30.7"}, // marks the wrong way round
        {kReleaseToArrowMetres, 0, 20, k60, "ReleaseSpeed = 30.7"},
    };
    for (const auto& c : cases) {
        const BowlingResult speed = laneSpeed(c.metres, c.from, c.to, c.frameLen);
        EXPECT_TRUE(speed.refusal.isEmpty());
        EXPECT_EQ(releaseSpeedCaption(speed.value), c.caption) << c.from << " -> " << c.to;
    }
    EXPECT_EQ(ballSpeedCaption(laneSpeed(kArrowToHeadPinMetres, 10, 70, k2997).value), "BallSpeed Mph = 15.3");
}

TEST(BowlingSpeed, JustBallSpeedFromTheMarks)
{
    const struct { bool markedOut; double in, out, frameLen; const char* caption; QString refusal; } cases[] = {
        {true, 10, 100, k2997, "10.2", {}},
        {true, 10, 100.4, k2997, "10.2", {}},           // frames made whole
        {true, 0, 6, k60, "306.8", {}},
        {false, 10, 100, k2997, "", kBowlingSpeedNeedsMarks},
        {true, 50, 50, k2997, "", kBowlingSameFrame},   // no division by zero frames
        {true, 10, 100, 0, "", kBowlingNeedsFrameRate}, // no video open
    };
    for (const auto& c : cases) {
        const BowlingResult speed = justBallSpeed(c.markedOut, c.in, c.out, c.frameLen);
        EXPECT_EQ(speed.caption, c.caption) << c.in << " -> " << c.out;
        EXPECT_EQ(speed.refusal, c.refusal) << c.in << " -> " << c.out;
    }
}

// Nothing divides by zero: no frames between the marks, or no video open.
TEST(BowlingSpeed, ZeroFramesOrNoVideoAreRefused)
{
    EXPECT_EQ(laneSpeed(kReleaseToArrowMetres, 40, 40, k2997).refusal, kBowlingSameFrame);
    EXPECT_EQ(laneSpeed(kReleaseToArrowMetres, 40, 50, 0).refusal, kBowlingNeedsFrameRate);
    EXPECT_EQ(bowlingRpm(17.5, 16.5, 0).refusal, kBowlingNeedsFrameRate);
    EXPECT_EQ(bowlingRpm(17.5, 16.5, 1e9).refusal, kBowlingNeedsFrameRate);   // a rate that rounds to 0
}
