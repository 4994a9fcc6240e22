// The comparison's and the zoom's plain rules: the right video's frame model, ReSync's ranges,
// the nudge bar's bounds, zoom steps and levels, and the overlay player's rate and size steps.
#include "drawing/pointerrouter.h"
#include "player/comparelogic.h"
#include "player/overlayplayer.h"
#include "player/zoomlogic.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(RightFrameModel, FromFrameCountAndDuration)
{
    struct Case {
        double frames;
        long durationMs;
        bool valid, hack;
        double frameLen, rate;
        int sliderMax;
    };
    const Case cases[] = {
        {250, 10000, true, false, 40, 25, 250},
        // Fewer milliseconds than frames: 33.362 ms frames, stepped.
        {3000, 100, true, true, 33.362, 1000 / 33.362, 3},
        // Below one frame a second the rate reads 30.
        {2, 5000, true, false, 2500, 30, 2},
        {0, 4000, false, false, 0, 0, 0},
        {100, 0, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        const RightFrameModel m = rightFrameModel(c.frames, c.durationMs);
        EXPECT_EQ(m.valid, c.valid);
        EXPECT_EQ(m.HadToHack, c.hack);
        EXPECT_EQ(m.useStep3, c.hack);
        EXPECT_NEAR(m.frameLenMS3, c.frameLen, 1e-9);
        EXPECT_NEAR(m.video3_framerate, c.rate, 1e-9);
        EXPECT_EQ(m.sliderMax, c.sliderMax);
    }
}

TEST(ReSync, RangesOfEqualLengthKeepTheGapBetweenThePositions)
{
    struct Case {
        int L, R, max1, max3;
        SliderSelection left, right;
    };
    const Case cases[] = {
        {150, 40, 300, 200, {110, 190}, {0, 190}},
        // The right range's 190 frames exceed the left video: the left takes all it has.
        {40, 150, 100, 300, {0, 100}, {110, 190}},
        {60, 60, 100, 300, {0, 100}, {0, 300}},
        {60, 60, 300, 100, {0, 100}, {0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.L << " " << c.R);
        const ReSyncRanges r = reSyncRanges(c.L, c.R, c.max1, c.max3);
        EXPECT_EQ(r.left.selStart, c.left.selStart);
        EXPECT_EQ(r.left.selLength, c.left.selLength);
        EXPECT_EQ(r.right.selStart, c.right.selStart);
        EXPECT_EQ(r.right.selLength, c.right.selLength);
        EXPECT_EQ(r.markin, c.left.selStart);
        EXPECT_EQ(r.markout, c.left.selStart + c.left.selLength);
        EXPECT_EQ(r.markin3, c.right.selStart);
        EXPECT_EQ(r.markout3, c.right.selStart + c.right.selLength);
    }
}

TEST(NudgeBar, ReleaseStaysBetweenThePanelEdgeAndTheLeftPlayersRightEdge)
{
    EXPECT_EQ(nudgeReleaseLeft(12000, 0, 4800), 4800);
    EXPECT_EQ(nudgeReleaseLeft(1500, 0, 4800), 1500);   // over the left player
    EXPECT_EQ(nudgeReleaseLeft(-300, 0, 4800), 0);
    EXPECT_EQ(rightPlayerOffset(320, 640, 720), 360);
    EXPECT_EQ(rightPlayerOffset(320, 0, 720), 0);
}

TEST(Zoom, StepsRoundToWholePixelsAndStopAtTheirBounds)
{
    EXPECT_EQ(zoomedIn({720, 480}), (DisplaySize{800, 533}));
    EXPECT_EQ(zoomedIn({800, 533}), (DisplaySize{889, 592}));
    EXPECT_EQ(zoomedOut({720, 480}), (DisplaySize{648, 432}));
    EXPECT_EQ(zoomedOut({12, 9}), std::nullopt);
    EXPECT_EQ(zoomedIn({3700, 2080}), std::nullopt);   // 4111 wide: past the largest size
    EXPECT_EQ(zoomedIn({3600, 2025}), (DisplaySize{4000, 2250}));

    EXPECT_EQ(levelDown(1), -1);
    EXPECT_EQ(levelUp(-1), 1);
    EXPECT_EQ(levelUp(3), 4);
    EXPECT_EQ(levelDown(-3), -4);
}

// AutoZoom on a video as it opens, alone or in a comparison (each video at its own size, the
// right player at the left one's edge), in the Video Analysis panel of the default window (the
// same on every screen) and of a maximised one on 1366x768 and 1920x1080: every picture lies
// whole in the part of the panel the window shows, from small videos to 4K and upright phone
// video, either way round; no step smaller than that needs, and the level says the size, as the
// pointer's correction reads it.
TEST(AutoZoom, EveryPictureLiesWholeInThePanelAloneOrInAComparison)
{
    const QSize hd(1920, 1080), uhd(3840, 2160), sd(640, 480), dv(720, 480), phone(1080, 1920), phone4k(2160, 3840);
    const QSize alone;
    const std::pair<QSize, QSize> cases[] = {{hd, sd},       {uhd, dv},      {phone, hd},     {phone4k, sd},
                                             {dv, phone},    {uhd, phone4k}, {hd, hd},        {sd, sd},
                                             {phone, phone}, {uhd, alone},   {phone, alone},  {phone4k, alone},
                                             {hd, alone},    {sd, alone}};
    const struct {
        const char* name;
        QSize panel, visible;   // in a comparison the visible part less the nudge bar under the pictures
        int nudgeBar;
    } windows[] = {
        {"default window", {799, 412}, {796, 412}, 13},
        {"maximised on 1366x768", {1365, 580}, {1362, 580}, 13},
        {"maximised on 1920x1080", {1919, 892}, {1916, 892}, 13},
    };
    for (const auto& window : windows)
        for (const auto& [first, second] : cases)
            for (const bool swapped : {false, true}) {
                const bool pair = !second.isEmpty();
                if (swapped && !pair)
                    continue;
                const QSize left = swapped ? second : first, right = swapped ? first : second;
                SCOPED_TRACE(testing::Message() << window.name << ": " << left.width() << "x" << left.height()
                                                << (pair ? " beside " : " alone") << right.width() << "x"
                                                << right.height());
                AutoZoomScene scene;
                scene.display = {left.width(), left.height()};
                scene.pair = pair;
                scene.rightLeft = left.width();
                scene.leftPicture = left;
                scene.rightPicture = right;
                scene.panel = window.panel;
                scene.visible = window.visible - QSize(0, pair ? window.nudgeBar : 0);
                const AutoZoomPlan plan = planAutoZoom(scene);
                const AutoZoomScene& fitted = plan.result;
                const QRect visible(QPoint(), scene.visible);
                for (const QRect& picture : scenePictures(fitted))
                    EXPECT_TRUE(visible.contains(picture)) << picture.x() << "," << picture.y() << " "
                                                           << picture.width() << "x" << picture.height();
                if (fitted.level < kMinZoomLevel) {
                    AutoZoomScene larger = fitted;
                    larger.display = *zoomedIn(fitted.display);
                    larger.rightLeft = larger.display.width;
                    EXPECT_FALSE(picturesWhole(larger)) << "level " << fitted.level;
                }
                const QPointF own = zoomCorrected(fitted.level, float(fitted.display.width), float(fitted.display.height));
                EXPECT_NEAR(own.x(), left.width(), left.width() / 100.0) << "level " << fitted.level;
                EXPECT_NEAR(own.y(), left.height(), left.height() / 100.0) << "level " << fitted.level;
            }
}

// Where the passes already fit the pictures whole, AutoZoom takes no more steps; where the
// lowest level still leaves a picture taller than the panel, it steps on until it is whole; below
// the lowest level it takes the largest size at which the pictures lie whole.
TEST(AutoZoom, StepsPastTheLowestLevelOnlyWhileAPictureIsCut)
{
    AutoZoomScene scene;
    scene.display = {640, 480};
    scene.pair = true;
    scene.rightLeft = 640;
    scene.leftPicture = {640, 480};
    scene.rightPicture = {2160, 3840};
    scene.panel = {799, 412};
    scene.visible = {796, 399};
    AutoZoomPlan plan = planAutoZoom(scene);
    EXPECT_EQ(plan.way, AutoZoomWay::Out);
    EXPECT_EQ(plan.steps, 4);
    EXPECT_EQ(plan.fitSteps, 0);
    EXPECT_EQ(plan.result.level, -4);
    EXPECT_EQ(plan.result.display, (DisplaySize{419, 315}));

    // A 4K video alone: the passes stop at the lowest level, 1205 x 678 in a panel 412 high; five
    // steps more fit it.
    scene.display = {3840, 2160};
    scene.leftPicture = {3840, 2160};
    scene.pair = false;
    scene.visible = {796, 412};
    plan = planAutoZoom(scene);
    EXPECT_EQ(plan.steps, kAutoZoomPasses);
    EXPECT_EQ(plan.fitSteps, 5);
    EXPECT_EQ(plan.result.level, -16);
    EXPECT_EQ(plan.result.display, (DisplaySize{711, 400}));

    // 4K beside a phone video as fitted in the default window, the window then maximised on
    // 1366x768: the passes stop where two of the left player's boxes fit across, -17; the phone
    // video's narrow picture lies whole two steps larger still.
    scene.pair = true;
    scene.leftPicture = {3840, 2160};
    scene.rightPicture = {1080, 1920};
    scene.panel = {1365, 580};
    scene.visible = {1362, 567};
    scene.level = -20;
    scene.display = {466, 263};
    scene.rightLeft = 466;
    plan = planAutoZoom(scene);
    EXPECT_EQ(plan.way, AutoZoomWay::In);
    EXPECT_EQ(plan.steps, 3);
    EXPECT_EQ(plan.fitSteps, 0);
    EXPECT_EQ(plan.growSteps, 2);
    EXPECT_EQ(plan.result.level, -15);
    EXPECT_TRUE(picturesWhole(plan.result));
}

// Zoom Out goes down to the lowest level as before, and below it only while a picture is cut
// and the display can still shrink: from where a Zoom In took AutoZoom's fit, it comes back.
TEST(Zoom, OutPassesTheLowestLevelOnlyWhileAPictureIsCut)
{
    AutoZoomScene fit;   // 1080p beside 640x480 as AutoZoom leaves them in the default window
    fit.pair = true;
    fit.leftPicture = {1920, 1080};
    fit.rightPicture = {640, 480};
    fit.panel = {799, 412};
    fit.visible = {796, 399};
    fit.level = -15;
    fit.display = {395, 222};
    fit.rightLeft = 395;
    ASSERT_TRUE(picturesWhole(fit));

    AutoZoomScene in = fit;   // one Zoom In: the right picture reaches past the panel's foot
    in.level = -14;
    in.display = *zoomedIn(fit.display);
    in.rightLeft = in.display.width;
    ASSERT_FALSE(picturesWhole(in));

    AutoZoomScene tiny = in;
    tiny.display = {16, 9};
    tiny.panel = tiny.visible = {20, 9};

    const struct {
        const char* label;
        AutoZoomScene scene;
        int level;
        bool steps;
    } cases[] = {
        {"at AutoZoom's fit", fit, -15, false},
        {"a step in from it", in, -14, true},
        {"whole, above the lowest level", fit, -10, true},
        {"whole, at the lowest level", fit, kMinZoomLevel, false},
        {"cut, at the lowest level", in, kMinZoomLevel, true},
        {"cut, the display at its smallest", tiny, -20, false},
    };
    for (const auto& c : cases) {
        AutoZoomScene scene = c.scene;
        scene.level = c.level;
        EXPECT_EQ(zoomOutSteps(scene), c.steps) << c.label;
    }
}

TEST(OverlayPlayer, LayerRatesStepAsSinglesBetweenAboutPointOneAndOne)
{
    QStringList up;
    float rate = 0.5f;
    for (int i = 0; i < 6; ++i)
        up << layerRateText(rate = fasterLayerRate(rate));
    EXPECT_EQ(up, (QStringList{"0.6", "0.7", "0.8000001", "0.9000001", "1", "1"}));
    EXPECT_FLOAT_EQ(rate, 1.0000001f);

    // Down: the fourth step is taken because the stored 0.2 lies just above the Single 0.2.
    const double down[] = {0.4000000060, 0.3000000119, 0.2000000179, 0.1000000164, 0.1000000164};
    rate = 0.5f;
    for (const double expected : down)
        EXPECT_NEAR(rate = slowerLayerRate(rate), expected, 1e-9);
}

TEST(OverlayPlayer, LayerSizesRunBetween720And320Wide)
{
    LayerSize size;
    EXPECT_EQ(largerLayer(size).width, 720);
    size = smallerLayer(size);
    EXPECT_EQ(size.width, 670);
    EXPECT_EQ(size.height, 455);
    for (int i = 0; i < 10; ++i)
        size = smallerLayer(size);
    EXPECT_EQ(size.width, 320);
    EXPECT_EQ(size.height, 280);
}

} // namespace
} // namespace kestrova
