// The players against a sound server of the test's own that goes away and comes back, and whose
// outputs come and go, as a desktop's do: nothing crashes, the pictures go on meanwhile, and the
// sound comes back as soon as the server does. The program connects to its sound server once,
// at its first sound, so each body runs in a child process whose server is the test's own.
#include "controls/audioplayback.h"
#include "controls/soundsink_p.h"
#include "controls/videocapxplayer.h"
#include "controls/voiceplayer.h"
#include "support/privatesoundserver.h"
#include "support/soundmonitor.h"
#include "support/waiting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace kestrova;
using kestrova::test::MonitorRecording;
using kestrova::test::PrivateSoundServer;
using kestrova::test::waitUntil;
namespace beeps = kestrova::test::beeps;

namespace {

// Runs the disabled test `body` of this program in a child process and passes on its verdict.
void runInChild(const QString& body)
{
    if (!PrivateSoundServer::available() || !MonitorRecording::available())
        GTEST_SKIP() << "no pulseaudio, pactl or parecord here";
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=" + body});
    ASSERT_TRUE(child.waitForFinished(10 * kestrova::test::kPatienceMs));
    const QString out = QString::fromUtf8(child.readAll());
    if (out.contains("[  SKIPPED ]"))
        GTEST_SKIP() << out.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    for (const QString& line : out.split('\n'))
        if (line.startsWith("figure:"))
            std::printf("%s\n", qPrintable(line));
}

// The streams of this program the server lists now.
int streamsListed(const PrivateSoundServer& server)
{
    return int(server.pactl({"list", "short", "sink-inputs"}).trimmed().split('\n', Qt::SkipEmptyParts).size());
}

// A beeping clip looping in a player, with its own sound or a voice beside it.
struct LoopingPlayer {
    VideoCapXPlayer player;
    VoicePlayer voice;
    int passes = 0;

    LoopingPlayer(const QTemporaryDir& dir, bool besideVoice)
    {
        beeps::make(dir.filePath("beeps.avi"));
        beeps::make(dir.filePath("silent.avi"), dir.filePath("voice.wav"));
        EXPECT_EQ(player.OpenFile(dir.filePath(besideVoice ? "silent.avi" : "beeps.avi")), 0);
        if (besideVoice) {
            EXPECT_EQ(voice.OpenFile(dir.filePath("voice.wav")), 0);
            keepPicturesWithVoice(player, voice);
            voice.setLoopRangeMs(0, double(player.DurationMs()));
        }
        player.setLoopRangeMs(0, double(player.DurationMs()));
        QObject::connect(&player, &VideoCapX::PlayEnded, [this] {
            ++passes;
            player.SeekToMs(0);
            voice.SeekToMs(0);
            player.Play();
            voice.Play();
        });
    }
    void play()
    {
        player.Play();
        voice.Play();
    }
};

// Connects this process's sound to a server of the test's own, before its first sound; false
// when that server does not answer.
bool useServer(const PrivateSoundServer& server)
{
    qputenv("PULSE_SERVER", server.address().toUtf8());
    return server.answers();
}

// Frames `player` shows while `seconds` of the wall clock pass.
int framesShownWithin(VideoCapX& player, double seconds)
{
    int shown = 0;
    long last = player.CurrentFrame();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        QTest::qWait(2);
        if (player.CurrentFrame() != last) {
            last = player.CurrentFrame();
            ++shown;
        }
    }
    return shown;
}

} // namespace

TEST(SoundServerGoneAndBack, DISABLED_LoopsWhileTheServerRestarts)
{
    PrivateSoundServer server;
    ASSERT_TRUE(useServer(server)) << "the test's sound server did not start";
    for (const bool besideVoice : {false, true}) {
        SCOPED_TRACE(besideVoice ? "a voice beside the clip" : "the clip's own sound");
        QTemporaryDir dir;
        LoopingPlayer looping(dir, besideVoice);
        looping.play();
        ASSERT_TRUE(waitUntil([&] { return streamsListed(server) > 0; })) << "nothing plays on the server";

        QObject told;
        int toldGone = 0;
        onSoundOutputGone(&told, [&] { ++toldGone; });
        server.stop();
        EXPECT_TRUE(waitUntil([&] { return toldGone > 0; })) << "the window is not told that the sound is gone";
        // The pictures go on by the clock for two passes, and no sink is started meanwhile.
        const long sinksBefore = sinkStartsForTests();
        const int passesBefore = looping.passes;
        ASSERT_TRUE(waitUntil([&] { return looping.passes >= passesBefore + 2; })) << "the pictures stopped";
        EXPECT_EQ(sinkStartsForTests(), sinksBefore) << "sinks were started with no server there";

        // The same server comes back on the same socket: the sound plays there again.
        ASSERT_TRUE(server.start()) << "the test's sound server did not start again";
        QElapsedTimer back;
        back.start();
        MonitorRecording recording(PrivateSoundServer::kSink);
        EXPECT_TRUE(waitUntil([&] { return recording.failed() || !recording.soundStarts().isEmpty(); }))
            << "no sound came back; streams listed: " << streamsListed(server);
        EXPECT_FALSE(recording.failed()) << "parecord did not record the sink's monitor";
        std::printf("figure: %s: sound heard %.2f s after the server came back\n",
                    besideVoice ? "voice beside" : "clip's own sound", double(back.elapsed()) / 1000);
        looping.player.Pause();
        looping.voice.Pause();
    }
}

// The sound server is stopped and started again while a clip loops, with its own sound and with
// a voice beside it.
TEST(SoundServerGoneAndBack, SoundComesBackWhenTheServerDoes)
{
    runInChild("SoundServerGoneAndBack.DISABLED_LoopsWhileTheServerRestarts");
}

// Outputs come and go on the server while the two kinds of sound loop (a headset plugged in and
// made the default, the output that plays unplugged): nothing crashes, the pictures go on, and
// the sound plays on the output left.
TEST(SoundOutputsComeAndGo, DISABLED_LoopWhileOutputsChange)
{
    PrivateSoundServer server;
    ASSERT_TRUE(useServer(server)) << "the test's sound server did not start";
    QTemporaryDir dir;
    LoopingPlayer own(dir, false);
    LoopingPlayer beside(dir, true);
    own.play();
    beside.play();
    ASSERT_TRUE(waitUntil([&] { return streamsListed(server) >= 2; })) << "nothing plays on the server";
    const int changes = qEnvironmentVariableIntValue("KESTROVA_OUTPUT_CHANGES") > 0
                            ? qEnvironmentVariableIntValue("KESTROVA_OUTPUT_CHANGES")
                            : 3;
    for (int k = 0; k < changes; ++k) {
        const QString name = QString("kestrova_plugged_%1").arg(k);
        const QString module = server.pactl({"load-module", "module-null-sink", "sink_name=" + name}).trimmed();
        ASSERT_FALSE(module.isEmpty()) << "the server took no sink";
        server.pactl({"set-default-sink", name});
        const int passes = own.passes;
        ASSERT_TRUE(waitUntil([&] { return own.passes > passes; })) << "the pictures stopped";
        server.pactl({"unload-module", module});
        const int after = own.passes;
        ASSERT_TRUE(waitUntil([&] { return own.passes > after && beside.passes > 0; })) << "the pictures stopped";
    }
    // Both sounds play on the output left.
    MonitorRecording recording(PrivateSoundServer::kSink);
    EXPECT_TRUE(waitUntil([&] { return recording.failed() || recording.soundStarts().size() >= 4; }))
        << "no sound on the output left";
    EXPECT_EQ(streamsListed(server), 2 + 1) << "the players' streams and their standby stream";
    own.player.Pause();
    beside.voice.Pause();
}

// While other outputs come and go (a headset plugged in and out), on a shell of their own so
// that the window waits for none of it, a clip sounding on the output chosen sounds whole and in
// step with its pictures: neither the pictures nor the sound stop for the changes.
TEST(SoundOutputsComeAndGo, DISABLED_LoopOnTheChosenOutputWhileOthersChange)
{
    PrivateSoundServer server;
    ASSERT_TRUE(useServer(server)) << "the test's sound server did not start";
    QTemporaryDir dir;
    LoopingPlayer looping(dir, false);
    test::chooseOutput(PrivateSoundServer::kSink, [&](long index) { looping.player.setAudioDeviceIndex(index); });
    MonitorRecording recording(PrivateSoundServer::kSink);
    ASSERT_TRUE(waitUntil([&] { return recording.seconds() > 0 || recording.failed(); }));
    constexpr int kPasses = 3;
    beeps::ShownFrames shown(kPasses);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (looping.passes < kPasses)
            shown.see(looping.passes, looping.player.CurrentFrame());
    });
    // Every half second another output comes and goes again; the default stays where it is.
    server.pactl({"set-default-sink", PrivateSoundServer::kSink});
    const QString changes = "for k in $(seq 12); do m=$(pactl load-module module-null-sink sink_name=kestrova_plugged_$k); "
                            "sleep 0.25; pactl unload-module $m; sleep 0.25; done";
    QProcess changing;
    changing.start("sh", {"-c", changes});
    watch.start(2);
    const long underflows = soundUnderflowsForTests();
    looping.play();
    ASSERT_TRUE(waitUntil([&] { return looping.passes >= kPasses; }));
    watch.stop();
    const double endedAt = recording.seconds();
    ASSERT_TRUE(waitUntil([&] { return recording.seconds() >= endedAt + 2.5 || recording.failed(); }));
    beeps::expectWholeInStepAndGapless(recording.soundStarts().mid(0, kPasses * beeps::kCount), shown, kPasses,
                                       underflows);
    looping.player.Pause();
    changing.waitForFinished(-1);
}

TEST(SoundOutputsComeAndGo, TheChosenOutputStaysInStep)
{
    runInChild("SoundOutputsComeAndGo.DISABLED_LoopOnTheChosenOutputWhileOthersChange");
}

// Frames shown in the 4 s after each change of output, as a figure.
TEST(SoundOutputsComeAndGo, DISABLED_FramesShownAfterEachChange)
{
    PrivateSoundServer server;
    ASSERT_TRUE(useServer(server)) << "the test's sound server did not start";
    QTemporaryDir dir;
    for (const bool besideVoice : {false, true}) {
        LoopingPlayer looping(dir, besideVoice);
        looping.play();
        ASSERT_TRUE(waitUntil([&] { return streamsListed(server) >= 1; }));
        QStringList shown;
        for (int k = 0; k < 3; ++k) {
            const QString name = QString("kestrova_default_%1").arg(k);
            const QString module = server.pactl({"load-module", "module-null-sink", "sink_name=" + name}).trimmed();
            server.pactl({"set-default-sink", name});
            shown << QString("made default %1").arg(framesShownWithin(looping.player, 4));
            server.pactl({"unload-module", module});
            shown << QString("unloaded %1").arg(framesShownWithin(looping.player, 4));
        }
        std::printf("figure: %s, frames shown of 80 in the 4 s after each change: %s\n",
                    besideVoice ? "voice beside" : "clip's own sound", qPrintable(shown.join(", ")));
        looping.player.Pause();
        looping.voice.Pause();
    }
}

TEST(SoundOutputsComeAndGo, PlayersLoopThroughThem)
{
    runInChild("SoundOutputsComeAndGo.DISABLED_LoopWhileOutputsChange");
}
