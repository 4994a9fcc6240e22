// The mixed picture: opacity blending, layer place and size, seeks of halted layers.
#include "controls/mixerfixture.h"

#include <QDir>

#include <cmath>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Largest per-channel difference between two pictures of the same size.
int maxDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

QImage frameOf(const QString& path, qint64 index)
{
    return openFrameSource(path)->frame(index);
}

} // namespace

// Where the layers overlap the mix is top x alpha + bottom x (1 - alpha); the top layer alone
// is blended over black; the bottom layer alone and the bare canvas are untouched.
TEST_F(MixerFixture, UpperLayerIsBlendedOverTheLowerByItsOpacity)
{
    const QImage bottom = frameOf(clip25(), 5);
    const QImage top = frameOf(clip10(), 12);
    const QPoint topAt(100, 60);
    struct Case {
        float alpha;
        double applied;
    };
    for (const Case c : {Case{0.3f, 0.3}, Case{0.5f, 0.5}, Case{1.0f, 1.0}, Case{0.0f, 0.0}, Case{-0.5f, 0.0},
                         Case{1.7f, 1.0}}) {
        SCOPED_TRACE(c.alpha);
        mixer.Init();
        ASSERT_EQ(mixer.AddVideoLayer(clip25(), 0), 0);
        ASSERT_EQ(mixer.AddVideoLayer(clip10(), 0), 1);
        mixer.VLSeek(0, 200);  // frame 5 at 25 fps
        mixer.VLSeek(1, 1200); // frame 12 at 10 fps
        mixer.ModifyAlpha(1, c.alpha);
        mixer.ModifyPosition(1, topAt.x(), topAt.y(), 320, 240);
        mixer.Run();

        QImage expected(mixer.size(), QImage::Format_RGB32);
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb below = x < 320 && y < 240 ? bottom.pixel(x, y) : qRgb(0, 0, 0);
                const QPoint inTop = QPoint(x, y) - topAt;
                if (!top.rect().contains(inTop)) {
                    expected.setPixel(x, y, below);
                    continue;
                }
                const QRgb over = top.pixel(inTop);
                auto blend = [&](int o, int b) { return int(std::lround(o * c.applied + b * (1 - c.applied))); };
                expected.setPixel(x, y, qRgb(blend(qRed(over), qRed(below)), blend(qGreen(over), qGreen(below)),
                                             blend(qBlue(over), qBlue(below))));
            }
        }
        EXPECT_LE(maxDifference(mixer.mixedPicture(), expected), 2);
    }
}

// A layer shows its frame scaled into its rectangle, placed in whole pixels (halves to even),
// clipped by the control; sizes are never negative and never above the layer bound.
TEST_F(MixerFixture, LayerTakesThePlaceAndSizeGiven)
{
    const QString path = clip25();
    const QImage frame = frameOf(path, 0);
    const int bound = VideoMixerXPlayer::kMaxLayerSide;
    // The 4:3 picture fills the place given at its own shape, centred: never stretched.
    struct Case {
        float left, top, width, height;
        QRect rect;
        QRect picture;
    };
    const Case cases[] = {
        {30, 10, 670, 430, {30, 10, 670, 430}, {78, 10, 574, 430}},
        {0, 0, 720, 480, {0, 0, 720, 480}, {40, 0, 640, 480}},
        {320, 0, 320, 280, {320, 0, 320, 280}, {320, 20, 320, 240}},
        {-1000, -50, 720, 480, {-1000, -50, 720, 480}, {-960, -50, 640, 480}},
        {10.5f, 11.5f, 160.4f, 119.6f, {10, 12, 160, 120}, {10, 12, 160, 120}},
        {5, 5, -50, -25, {5, 5, 0, 0}, {}},
        {-1e9f, 0, 1e9f, 1e9f, {-bound, 0, bound, bound}, {-bound, bound / 8, bound, bound * 3 / 4}},
    };
    ASSERT_EQ(mixer.AddVideoLayer(path, 0), 0);
    mixer.Run();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " " << c.width << "x" << c.height);
        mixer.ModifyPosition(0, c.left, c.top, c.width, c.height);
        ASSERT_EQ(mixer.layerRect(0), c.rect);
        QImage expected(mixer.size(), QImage::Format_RGB32);
        expected.fill(Qt::black);
        if (!c.picture.isEmpty()) {
            const QImage scaled = frame.scaled(c.picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            for (int y = 0; y < expected.height(); ++y) {
                for (int x = 0; x < expected.width(); ++x) {
                    if (c.picture.contains(x, y))
                        expected.setPixel(x, y, scaled.pixel(x - c.picture.x(), y - c.picture.y()));
                }
            }
        }
        EXPECT_EQ(mixer.mixedPicture(), expected);
    }
}

// A halted layer moves to the position asked for (clamped to the video) and shows frame
// round(ms x N / D); -1 reads the position. Steps of 36 ms forward and 18 ms back keep their
// fractions, so a 25 fps video still moves. Each row runs on from the row before.
TEST_F(MixerFixture, SeekOfAHaltedLayerShowsTheFrameForThePosition)
{
    ASSERT_EQ(mixer.AddVideoLayer(clip25(), 0), 0);
    mixer.Run();
    EXPECT_EQ(mixer.VLGetFrameCount(0), 50);
    EXPECT_EQ(mixer.shownFrame(0), 0);
    enum Kind { Seek, StepBack, StepForward }; // a step moves from the position read first
    struct Case {
        Kind kind;
        double ms;
        double position;
        int frame;
    };
    const Case cases[] = {
        {Seek, 180, 180, 4},         // 4.5 frames: half to even
        {StepForward, 36, 216, 5},   // seek, start, pause
        {StepForward, 36, 252, 6},
        {StepBack, 18, 234, 6},      // 5.85 frames
        {StepBack, 18, 216, 5},      // 5.4 frames
        {Seek, -5000, 0, 0},         // clamped to the start ...
        {Seek, 99999, 2000, 49},     // ... and to the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.ms);
        const double from = mixer.VLSeek(0, -1);
        const double target = c.kind == Seek ? c.ms : c.kind == StepBack ? from - c.ms : from + c.ms;
        EXPECT_EQ(mixer.VLSeek(0, target), c.position);
        if (c.kind == StepForward) {
            EXPECT_EQ(mixer.VLStart(0), 1);
            mixer.VLPause(0);
        }
        EXPECT_EQ(mixer.VLSeek(0, -1), c.position);
        EXPECT_EQ(mixer.shownFrame(0), c.frame);
        EXPECT_EQ(indexIn(mixer.mixedPicture(), QRect(0, 0, 320, 240)), c.frame);
    }
}

// Unknown layers and files that cannot be opened change nothing and answer with failures.
TEST_F(MixerFixture, UnknownLayersAndUnreadableFilesAreRefused)
{
    EXPECT_EQ(mixer.AddVideoLayer(QDir::temp().filePath("missing file.avi"), 0), -1);
    EXPECT_EQ(mixer.AddVideoLayer(clip25(), 0), 0);
    for (long id : {-1L, 1L, 7L}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(mixer.VLStart(id), 0);
        EXPECT_EQ(mixer.VLSeek(id, 100), 0);
        EXPECT_EQ(mixer.VLSetRate(id, 0.5), 0);
        EXPECT_EQ(mixer.VLGetFrameCount(id), 0);
        mixer.VLPause(id);
        mixer.ModifyAlpha(id, 0.5f);
        mixer.ModifyPosition(id, 1, 2, 3, 4);
    }
    EXPECT_EQ(mixer.VLSetRate(0, 0), 0);
    EXPECT_EQ(mixer.VLSetRate(0, -1), 0);
    EXPECT_EQ(mixer.layerRect(0), QRect(0, 0, 320, 240));
}
