// Play of the layers on the mixer's one clock: each layer shows the frame its own rate asks
// for, ends on its own, and follows the clock even when its decoder is slower.
#include "controls/mixerfixture.h"
#include "controls/syntheticframesource.h"

#include <QSignalSpy>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// The frame a layer at `rate` started at 0 shows at clock time `ms`: round(ms x rate x fps / 1000).
int frameAt(double ms, double rate, double fps, int frames)
{
    return std::min(frames - 1, int(std::nearbyint(ms * rate * fps / 1000)));
}

} // namespace

// Two layers side by side, 25 fps at rate 1.0 and 10 fps at 0.5, started together: at every
// clock time the picture of each is the frame its rate asks for. The first to reach its end
// halts on its last frame and reports it while the other plays on; a rate change and a pause
// take effect from the clock time they are made.
TEST_F(MixerFixture, LayersPlayTogetherOnOneClock)
{
    ASSERT_EQ(mixer.AddVideoLayer(clip25(), 0), 0);
    ASSERT_EQ(mixer.AddVideoLayer(clip10(), 0), 1);
    mixer.ModifyPosition(1, 320, 0, 320, 240);
    mixer.VLSetRate(1, 0.5);
    mixer.Run();
    QSignalSpy complete(&mixer, &VideoMixerX::Complete);
    const QRect left(0, 0, 320, 240), right(320, 0, 320, 240);
    EXPECT_EQ(mixer.VLStart(0), 1);
    EXPECT_EQ(mixer.VLStart(1), 1);

    for (double ms : {40.0, 100.0, 460.0, 1000.0, 1300.0, 1900.0}) {
        SCOPED_TRACE(ms);
        nowMs = ms;
        const int leftFrame = frameAt(ms, 1.0, 25, 50), rightFrame = frameAt(ms, 0.5, 10, 30);
        EXPECT_TRUE(waitFor([&] {
            return indexIn(mixer.mixedPicture(), left) == leftFrame && indexIn(mixer.mixedPicture(), right) == rightFrame;
        })) << indexIn(mixer.mixedPicture(), left) << " and " << indexIn(mixer.mixedPicture(), right);
        EXPECT_DOUBLE_EQ(mixer.VLSeek(0, -1), ms);
        EXPECT_DOUBLE_EQ(mixer.VLSeek(1, -1), ms * 0.5);
    }
    EXPECT_TRUE(complete.isEmpty());

    nowMs = 2100; // past the 2000 ms of the left video
    ASSERT_TRUE(waitFor([&] { return !complete.isEmpty(); }));
    EXPECT_EQ(complete.takeFirst().at(0).toLongLong(), 0);
    EXPECT_FALSE(mixer.isPlaying(0));
    EXPECT_EQ(mixer.VLSeek(0, -1), 2000);
    EXPECT_EQ(indexIn(mixer.mixedPicture(), left), 49);
    EXPECT_TRUE(mixer.isPlaying(1));

    mixer.VLSetRate(1, 1.0); // at 1050 ms of the right video
    nowMs = 2600;
    EXPECT_TRUE(waitFor([&] { return indexIn(mixer.mixedPicture(), right) == 16; })); // 1550 ms: 15.5 to even
    mixer.VLPause(1);
    nowMs = 5000;
    QTest::qWait(20);
    EXPECT_EQ(mixer.VLSeek(1, -1), 1550);
    EXPECT_EQ(indexIn(mixer.mixedPicture(), right), 16);
    EXPECT_EQ(indexIn(mixer.mixedPicture(), left), 49);
    EXPECT_TRUE(complete.isEmpty());
}

// A layer that ended starts again from where the caller puts it; a seek while playing
// continues from the new place.
TEST_F(MixerFixture, EndedLayerLoopsWhenSoughtAndStarted)
{
    ASSERT_EQ(mixer.AddVideoLayer(clip25(), 0), 0);
    mixer.Run();
    QSignalSpy complete(&mixer, &VideoMixerX::Complete);
    QObject::connect(&mixer, &VideoMixerX::Complete, &mixer, [&](long id) {
        mixer.VLSeek(id, 0);
        mixer.VLStart(id);
    });
    mixer.VLStart(0);
    nowMs = 2500;
    ASSERT_TRUE(waitFor([&] { return complete.size() == 1; }));
    EXPECT_TRUE(mixer.isPlaying(0));
    EXPECT_EQ(mixer.VLSeek(0, -1), 0);
    nowMs = 2900; // 400 ms after the restart
    EXPECT_TRUE(waitFor([&] { return mixer.shownFrame(0) == 10; }));

    mixer.VLSeek(0, 1000);
    EXPECT_EQ(mixer.shownFrame(0), 25);
    nowMs = 3100;
    EXPECT_TRUE(waitFor([&] { return mixer.shownFrame(0) == 30; }));
    EXPECT_EQ(indexIn(mixer.mixedPicture(), QRect(0, 0, 320, 240)), 30);
    EXPECT_EQ(complete.size(), 1);
}

// A decoder far slower than the clock does not leave the layer behind: it skips ahead to the
// frame the clock asks for instead of decoding every frame on the way.
TEST(MixerPlay, SlowDecoderSkipsAheadToTheClock)
{
    double nowMs = 0;
    auto stats = std::make_shared<SyntheticStats>();
    const FrameSourceInfo info{1000, 40000, 320, 240, 25, false};
    VideoMixerXPlayer mixer(nullptr, [&](const QString&, QString*) {
        return std::make_unique<SyntheticFrameSource>(info, stats, std::chrono::milliseconds(15));
    }, [&] { return nowMs; });
    mixer.resize(320, 240);
    ASSERT_EQ(mixer.AddVideoLayer("slow.avi", 0), 0);
    mixer.VLSetRate(0, 6);
    mixer.VLStart(0);
    nowMs = 5000; // 30 s of video: 750 frames to skip
    EXPECT_TRUE(waitFor([&] { return mixer.shownFrame(0) == 750; })) << mixer.shownFrame(0);
    EXPECT_LT(stats->decodes, 100);
    EXPECT_FALSE(stats->overlapped);
}
