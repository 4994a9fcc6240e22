// What the players sound through the output chosen, on a sound server that holds up to seconds
// of sound before it plays it (as a desktop's does): a clip looped the ways the lesson player and
// the analysis player loop it sounds whole and in step with its pictures on every pass, and the
// chosen output keeps the sound while other outputs come and go. What is heard is recorded from
// the monitor of a sink of the test's own with a plain recorder; without a sound server there
// is nothing to hear.
#include "controls/audioplayback.h"
#include "controls/videocapxplayer.h"
#include "support/soundmonitor.h"
#include "support/waiting.h"

#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace kestrova;
using kestrova::test::chooseOutput;
using kestrova::test::MonitorRecording;
using kestrova::test::outputIndexOf;
using kestrova::test::OwnNullSink;
using kestrova::test::secondsListed;
using kestrova::test::waitUntil;
namespace beeps = kestrova::test::beeps;

namespace {

constexpr int kPasses = 3;

} // namespace

TEST(LoopedSound, EveryPassSoundsWholeAndInStepWithItsPictures)
{
    if (audioOutputNames().isEmpty() || !MonitorRecording::available())
        GTEST_SKIP() << "no sound server answers here, or no parecord to hear what it plays";
    const OwnNullSink sink("loop");
    if (sink.module.isEmpty())
        GTEST_SKIP() << "the sound server took no sink of the test's own";
    ASSERT_TRUE(waitUntil([&] { return outputIndexOf(sink.name) >= 0; })) << "the test's sink is not listed";
    QTemporaryDir dir;
    const QString clip = dir.filePath("beeps.avi");
    beeps::make(clip);

    const struct {
        const char* name;
        bool seekBack;
    } loops[] = {
        {"played to its end, then from the start again", false},   // the lesson player; the analysis player at the end
        {"sought back from its last frame while playing", true},   // the analysis player at Mark Out
    };
    for (const auto& loop : loops) {
        SCOPED_TRACE(loop.name);
        VideoCapXPlayer player;
        ASSERT_EQ(player.OpenFile(clip), 0);
        chooseOutput(sink.name, [&](long index) { player.setAudioDeviceIndex(index); });
        MonitorRecording recording(sink.name);
        ASSERT_TRUE(waitUntil([&] { return recording.seconds() > 0 || recording.failed(); }));
        ASSERT_FALSE(recording.failed()) << "parecord did not record the sink's monitor";

        int pass = 0;
        beeps::ShownFrames shown(kPasses);
        auto nextPass = [&] {
            if (++pass < kPasses)
                player.SeekToMs(0);
            else
                player.Pause();
        };
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (pass >= kPasses)
                return;
            const double frame = player.CurrentFrame();
            shown.see(pass, frame);
            if (loop.seekBack && frame >= player.FrameCount() - 1)
                nextPass();
        });
        QObject::connect(&player, &VideoCapX::PlayEnded, [&] {
            nextPass();
            if (pass < kPasses)
                player.Play();
        });
        watch.start(2);
        player.Play();
        ASSERT_TRUE(waitUntil([&] { return pass >= kPasses; }));
        watch.stop();
        // Whatever the monitor had when the pictures ended reaches the recorder within its
        // fragment (up to 2 s for a recorder that asks for no latency).
        const double endedAt = recording.seconds();
        ASSERT_TRUE(waitUntil([&] { return recording.seconds() >= endedAt + 2.5 || recording.failed(); }));

        const QList<double> heard = recording.soundStarts();
        ASSERT_EQ(heard.size(), kPasses * beeps::kCount) << "beeps heard at" << secondsListed(heard);
        const QList<double> lags = shown.lagsOf(heard);
        EXPECT_LE(beeps::spreadOf(lags), beeps::kInStepSeconds) << "beeps lag their pictures by" << secondsListed(lags);
    }
}

// Another output listed before the chosen one goes while the clip is open (another program's
// sink ends, a headset is pulled out): the sound still reaches the output the coach chose.
TEST(LoopedSound, TheChosenOutputKeepsTheSoundWhenAnOutputListedBeforeItGoes)
{
    if (audioOutputNames().isEmpty() || !MonitorRecording::available())
        GTEST_SKIP() << "no sound server answers here, or no parecord to hear what it plays";
    std::optional<OwnNullSink> before(std::in_place, "before");
    const OwnNullSink sink("chosen");
    if (before->module.isEmpty() || sink.module.isEmpty())
        GTEST_SKIP() << "the sound server took no sinks of the test's own";
    ASSERT_TRUE(waitUntil([&] { return outputIndexOf(before->name) >= 0 && outputIndexOf(sink.name) >= 0; }));
    QTemporaryDir dir;
    VideoCapXPlayer player;
    beeps::make(dir.filePath("beeps.avi"));
    ASSERT_EQ(player.OpenFile(dir.filePath("beeps.avi")), 0);
    chooseOutput(sink.name, [&](long index) {
        ASSERT_LT(outputIndexOf(before->name), index) << "the sink loaded first is not listed first";
        player.setAudioDeviceIndex(index);
    });

    const QString gone = before->name;
    before.reset();
    ASSERT_TRUE(waitUntil([&] { return outputIndexOf(gone) < 0; })) << "the other sink is still listed";
    MonitorRecording recording(sink.name);
    ASSERT_TRUE(waitUntil([&] { return recording.seconds() > 0 || recording.failed(); }));
    ASSERT_FALSE(recording.failed()) << "parecord did not record the sink's monitor";
    bool ended = false;
    QObject::connect(&player, &VideoCapX::PlayEnded, [&] { ended = true; });
    player.Play();
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    const double endedAt = recording.seconds();
    ASSERT_TRUE(waitUntil([&] { return recording.seconds() >= endedAt + 2.5 || recording.failed(); }));
    EXPECT_EQ(recording.soundStarts().size(), beeps::kCount) << "beeps heard at" << secondsListed(recording.soundStarts());
}
