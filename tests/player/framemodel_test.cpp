/*
 * Checks the arithmetic done when a video is opened, on plain numbers and file names, with no
 * window or player. A frame count and a duration give a frame length; such lengths then feed the
 * timer interval, the AutoSeek start and the frame at a position, while the frame count bounds the
 * slider and the marks. The tests call free functions and compare what they return, so they share
 * no state and can run in any order.
 */
#include "player/framemodel.h"

#include <gtest/gtest.h>

using namespace kestrova;

TEST(FrameModel, FromCountAndDuration)
{
    // When `hack` is set the given count is dropped and worked out from the duration: 100 ms /
    // 33.362 is about 3 frames, not 3000.
    struct Case {
        double frames; long durationMs; bool converting60;
        double numframes; double frameLenMS; bool hack; bool useStep;
    };
    const Case cases[] = {
        // The control's count is in another unit than its duration: fixed frame length.
        {3000, 100, false, 100 / 33.362, 33.362, true, true},
        {3000, 100, true, 100 / 16.681, 16.681, true, false},
        // Duration equal to the count is no fallback.
        {300, 300, false, 300, 1, false, false},
        {300, 10010, false, 300, 10010 / 300.0, false, false},
        // 60 fps: no whole number of ms.
        {360, 6000, false, 360, 6000 / 360.0, false, false},
    };
    for (const Case& c : cases) {
        const FrameModel m = computeFrameModel(c.frames, c.durationMs, c.converting60);
        SCOPED_TRACE(testing::Message() << c.frames << " frames, " << c.durationMs << " ms " << c.converting60);
        EXPECT_TRUE(m.valid);
        EXPECT_NEAR(m.numframes, c.numframes, 1e-9);
        EXPECT_NEAR(m.frameLenMS, c.frameLenMS, 1e-9);
        EXPECT_NEAR(m.video_framerate, 1000 / c.frameLenMS, 1e-9);
        EXPECT_EQ(m.HadToHack, c.hack);
        EXPECT_EQ(m.useStep, c.useStep);
        EXPECT_EQ(m.trimEnabled, !c.hack);
    }
}

TEST(FrameModel, NothingDecodableIsInvalid)
{
    // The first pair spells out its type so that the bare braces after it can convert to it.
    for (auto [frames, duration] : {std::pair<double, long>{0, 1000}, {300, 0}, {0, 0}, {-5, 1000}}) {
        const FrameModel m = computeFrameModel(frames, duration, false);
        EXPECT_FALSE(m.valid) << frames << " " << duration;
        EXPECT_FALSE(m.HadToHack);
        EXPECT_EQ(m.frameLenMS, 0);
    }
}

TEST(FrameModel, OpenIntervalIsRoundedFrameLengthAtLeast16)
{
    // 16.5 tells rounding halves to even (16) from rounding them up (17); 10 and 0 are raised to
    // the floor.
    const std::pair<double, int> cases[] = {
        {10, 16}, {33.4, 33}, {33.362, 33}, {16.5, 16}, {40, 40}, {0, 16}};
    for (auto [frameLen, interval] : cases)
        EXPECT_EQ(openTimerInterval(frameLen), interval) << frameLen;
}

TEST(FrameModel, PortraitWmvIsTurnedBack)
{
    // Width and height are swapped only for an upright picture whose name ends in lower-case
    // ".wmv"; the match is case-sensitive.
    struct Case { const char* name; long w, h; long ow, oh; };
    const Case cases[] = {
        {"/v/tall.wmv", 480, 640, 640, 480},
        {"/v/tall.WMV", 480, 640, 480, 640},
        {"/v/tall.avi", 480, 640, 480, 640},
        {"/v/wide.wmv", 640, 480, 640, 480},
    };
    for (const Case& c : cases) {
        const VideoSize s = originalVideoSize(c.name, c.w, c.h);
        EXPECT_EQ(s.width, c.ow) << c.name;
        EXPECT_EQ(s.height, c.oh) << c.name;
    }
    EXPECT_TRUE(deinterlaceAtOpen(640));
    EXPECT_FALSE(deinterlaceAtOpen(639));
}

TEST(FrameModel, FreshRangeRunsFromGapToLastFrame)
{
    // With the range off the stored marks 77 and 88 are ignored; 300.4 frames round to 300, and
    // the large step is a 25th of that.
    const OpenRange r = rangeAtOpen(300.4, false, false, 77, 88, 5);
    EXPECT_EQ(r.sliderMax, 300);
    EXPECT_EQ(r.largeChange, 12);
    EXPECT_EQ(r.markin, 5);
    EXPECT_EQ(r.markout, 300);
    EXPECT_EQ(r.picture, RangeButtonImage::MarkInImage);
    EXPECT_FALSE(r.seekToMarkin);

    // A comparison gap larger than this video cannot put Mark In past its end.
    EXPECT_EQ(rangeAtOpen(100, false, false, 0, 0, 250).markin, 100);
}

TEST(FrameModel, SixtyFpsConversionDoublesStoredMarks)
{
    // 200 doubles to 400, past the end, so Mark Out is held at 389, one below the 390 frames.
    OpenRange r = rangeAtOpen(390, true, false, 10, 200, 0);
    EXPECT_EQ(r.markin, 20);
    EXPECT_EQ(r.markout, 389);
    EXPECT_TRUE(r.seekToMarkin);

    r = rangeAtOpen(390, true, false, 10, 150, 0);
    EXPECT_EQ(r.markout, 300);
}

TEST(FrameModel, RangeStaysWhileSelectionIsOn)
{
    const OpenRange r = rangeAtOpen(900, false, true, 40, 60, 0);
    EXPECT_EQ(r.sliderMax, 900);
    EXPECT_EQ(r.markin, 40);
    EXPECT_EQ(r.markout, 60);
    EXPECT_EQ(r.picture, RangeButtonImage::MarkAllImage);

    // A shorter file opened with the range on: the end comes from it and the marks fit it.
    const OpenRange shorter = rangeAtOpen(50, false, true, 40, 60, 0);
    EXPECT_EQ(shorter.sliderMax, 50);
    EXPECT_EQ(shorter.markin, 40);
    EXPECT_EQ(shorter.markout, 50);
}

TEST(FrameModel, AutoSeekStartsTheSetTimeBeforeTheEnd)
{
    // 6 s / 33.362 ms is 179.8, rounded to 180 frames before the end: 1000 - 180 = 820.
    EXPECT_EQ(autoSeekStart(1000, 33.362, 6), 820);
    // A video not longer than the AutoSeek time stays at Mark In.
    EXPECT_EQ(autoSeekStart(150, 40, 6), std::nullopt);
    // 6 s at 40 ms is 150 frames, so 151 is the shortest video that seeks.
    EXPECT_EQ(autoSeekStart(151, 40, 6), 1);
    EXPECT_EQ(autoSeekStart(100, 33.362, 6), std::nullopt);
    // The whole setting range works; values outside it are taken at its bounds.
    EXPECT_EQ(autoSeekStart(10000, 40, 1), 9975);
    // The bounds are 1 and 60 s, which at 40 ms are 25 and 1500 frames.
    EXPECT_EQ(autoSeekStart(10000, 40, 60), 8500);
    EXPECT_EQ(autoSeekStart(10000, 40, 0), 9975);
    EXPECT_EQ(autoSeekStart(10000, 40, 500), 8500);
    EXPECT_EQ(autoSeekStart(1000, 0, 6), std::nullopt);
}

TEST(FrameModel, FrameAtPositionRoundsHalvesToEven)
{
    struct Case { long ms; double frameLen; int frame; };
    // 50 / 20 is 2.5 and goes down to 2, 70 / 20 is 3.5 and goes up to 4; a zero frame length
    // gives frame 0 instead of a division.
    const Case cases[] = {{1000, 33.362, 30}, {50, 20, 2}, {70, 20, 4}, {0, 20, 0}, {1000, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(frameAtMs(c.ms, c.frameLen), c.frame) << c.ms << " ms at " << c.frameLen;
}
