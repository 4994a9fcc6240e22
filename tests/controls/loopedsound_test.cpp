// What the players sound through the output chosen, on a sound server that holds up to seconds
// of sound before it plays it (as a desktop's does): a clip looped the ways the lesson player and
// the analysis player loop it sounds whole and in step with its pictures on every pass, in one
// sink that carries on from pass to pass, and the chosen output keeps the sound while other
// outputs come and go. What is heard is recorded from
// the monitor of a sink of the test's own with a plain recorder; without a sound server there
// is nothing to hear.
#include "controls/audioplayback.h"
#include "controls/soundsink_p.h"
#include "controls/videocapxplayer.h"
#include "controls/voiceplayer.h"
#include "support/soundmonitor.h"
#include "support/waiting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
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
using beeps::kClipSeconds;

// How much later than due a start may show the picture half a second on: the output's latency
// (about a tenth of a second on the test's server) with room for a busy machine. A start that
// waits for the server to wake an output left with no stream comes up to two seconds late.
constexpr double kLateSeconds = 1.0;

// When each start of a player showed the picture half a second on from where it started, by
// the wall clock, in seconds.
class StartTimes {
public:
    static constexpr double kOnSeconds = 0.5;

    StartTimes() { clock_.start(); }
    void played(double fromFrame) { start_ = Start{now(), fromFrame}; }
    // The picture shows `frame` now.
    void see(double frame)
    {
        if (!start_ || frame < start_->frame + kOnSeconds * beeps::kFps)
            return;
        reached_ << now();
        lates_ << reached_.last() - start_->at - kOnSeconds;
        start_.reset();
    }
    // How late the picture got there after each Play.
    const QList<double>& lates() const { return lates_; }
    // From one start's getting there to the next one's.
    QList<double> periods() const
    {
        QList<double> out;
        for (qsizetype k = 1; k < reached_.size(); ++k)
            out << reached_[k] - reached_[k - 1];
        return out;
    }

private:
    struct Start {
        double at = 0;
        double frame = 0;
    };
    double now() const { return double(clock_.nsecsElapsed()) / 1e9; }
    QElapsedTimer clock_;
    std::optional<Start> start_;
    QList<double> reached_, lates_;
};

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
    beeps::make(dir.filePath("beeps.avi"));
    beeps::make(dir.filePath("silent.avi"), dir.filePath("voice.wav"));

    const struct {
        const char* name;
        bool seekBack;
        bool besideVoice;
    } loops[] = {
        {"played to its end, then from the start again", false, false},   // the analysis player at the end
        {"sought back from its last frame while playing", true, false},   // the analysis player at Mark Out
        {"a voice beside it, both from the start again at the end", false, true},   // the lesson player
    };
    // The players are told the range they loop over, and sound pass after pass with no gap.
    for (const auto& loop : loops) {
        SCOPED_TRACE(loop.name);
        VideoCapXPlayer player;
        VoicePlayer voice;
        ASSERT_EQ(player.OpenFile(dir.filePath(loop.besideVoice ? "silent.avi" : "beeps.avi")), 0);
        if (loop.besideVoice) {
            ASSERT_EQ(voice.OpenFile(dir.filePath("voice.wav")), 0);
            keepPicturesWithVoice(player, voice);
            voice.setLoopRangeMs(0, double(player.DurationMs()));
        } else {
            player.setLoopRangeMs(0, double(player.DurationMs()));
        }
        chooseOutput(sink.name, [&](long index) {
            player.setAudioDeviceIndex(index);
            voice.setDeviceIndex(index);
        });
        MonitorRecording recording(sink.name);
        ASSERT_TRUE(waitUntil([&] { return recording.seconds() > 0 || recording.failed(); }));
        ASSERT_FALSE(recording.failed()) << "parecord did not record the sink's monitor";

        int pass = 0;
        beeps::ShownFrames shown(kPasses);
        auto nextPass = [&] {
            if (++pass < kPasses) {
                player.SeekToMs(0);
                voice.SeekToMs(0);
            } else {
                player.Pause();
                voice.Pause();
            }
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
            if (pass < kPasses) {
                player.Play();
                voice.Play();
            }
        });
        watch.start(2);
        const long sinksBefore = sinkStartsForTests();
        const long underflows = soundUnderflowsForTests();
        player.Play();
        voice.Play();
        ASSERT_TRUE(waitUntil([&] { return pass >= kPasses; }));
        watch.stop();
        // One sink carries the sound of every pass: a sink started anew for a pass is heard only
        // once the server has set it going, which a busy one may take its time over.
        EXPECT_EQ(sinkStartsForTests() - sinksBefore, 1) << "sinks started for " << kPasses << " passes";
        // Whatever the monitor had when the pictures ended reaches the recorder within its
        // fragment (up to 2 s for a recorder that asks for no latency).
        const double endedAt = recording.seconds();
        ASSERT_TRUE(waitUntil([&] { return recording.seconds() >= endedAt + 2.5 || recording.failed(); }));

        beeps::expectWholeInStepAndGapless(recording.soundStarts(), shown, kPasses, underflows);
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

// After the first Play, every start of the sound finds the output ready: each pass of a loop
// begins as soon as the last one ended and takes the clip's length, and Play after Pause moves
// the picture at once, with the clip's own sound and with a voice beside it. A sound server
// whose output was left with no stream plays up to two seconds of silence before a new one,
// and the pictures, which follow what is heard, waited for it at every start.
TEST(LoopedSound, EveryStartAfterTheFirstMovesThePictureAtOnce)
{
    if (audioOutputNames().isEmpty())
        GTEST_SKIP() << "no sound server answers here";
    const OwnNullSink sink("start");
    if (sink.module.isEmpty())
        GTEST_SKIP() << "the sound server took no sink of the test's own";
    ASSERT_TRUE(waitUntil([&] { return outputIndexOf(sink.name) >= 0; })) << "the test's sink is not listed";
    QTemporaryDir dir;
    beeps::make(dir.filePath("beeps.avi"));
    beeps::make(dir.filePath("silent.avi"), dir.filePath("voice.wav"));

    for (const bool besideVoice : {false, true}) {
        SCOPED_TRACE(besideVoice ? "a voice beside the clip" : "the clip's own sound");
        VideoCapXPlayer player;
        VoicePlayer voice;
        ASSERT_EQ(player.OpenFile(dir.filePath(besideVoice ? "silent.avi" : "beeps.avi")), 0);
        if (besideVoice) {
            ASSERT_EQ(voice.OpenFile(dir.filePath("voice.wav")), 0);
            keepPicturesWithVoice(player, voice);
        }
        chooseOutput(sink.name, [&](long index) {
            player.setAudioDeviceIndex(index);
            voice.setDeviceIndex(index);
        });
        StartTimes times;
        const std::function<void()> play = [&] {
            times.played(player.CurrentFrame());
            player.Play();
            voice.Play();
        };
        int pass = 0;
        QObject::connect(&player, &VideoCapX::PlayEnded, [&] {
            if (++pass == kPasses)
                return;
            player.SeekToMs(0);
            voice.SeekToMs(0);
            play();
        });
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] { times.see(player.CurrentFrame()); });
        watch.start(1);
        play();
        ASSERT_TRUE(waitUntil([&] { return pass >= kPasses; }));
        voice.Pause();
        player.SeekToMs(0);
        voice.SeekToMs(0);
        play();
        ASSERT_TRUE(waitUntil([&] { return times.lates().size() > kPasses; }));
        player.Pause();
        voice.Pause();

        const QList<double> lates = times.lates().mid(1);
        for (const double seconds : lates)
            EXPECT_LT(seconds, kLateSeconds) << "the picture moved late by" << secondsListed(lates);
        const QList<double> periods = times.periods().mid(0, kPasses - 1);
        for (const double seconds : periods)
            EXPECT_LT(seconds, kClipSeconds + kLateSeconds) << "passes of a 2 s clip took" << secondsListed(periods);
    }
}

namespace {

// What the sound server reports it holds of the sound playing to `sink` now: the latency of the
// stream playing there and of the sink, in seconds; 0 when none plays there.
double reportedLatencySeconds(const QString& sink)
{
    const QString sinks = kestrova::test::runAndRead("pactl", {"list", "short", "sinks"});
    QString index;
    for (const QString& line : sinks.split('\n'))
        if (line.section('\t', 1, 1) == sink)
            index = line.section('\t', 0, 0);
    const QString inputs = kestrova::test::runAndRead("pactl", {"list", "sink-inputs"});
    const QRegularExpression field(R"((Sink|Corked|Buffer Latency|Sink Latency): (\S+))");
    double most = 0;
    for (const QString& input : inputs.split("Sink Input #")) {
        QMap<QString, QString> fields;
        for (auto match = field.globalMatch(input); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            fields.insert(found.captured(1), found.captured(2));
        }
        if (fields.value("Sink") == index && fields.value("Corked") == "no")
            most = std::max(most, (fields.value("Buffer Latency").toDouble() + fields.value("Sink Latency").toDouble()) / 1e6);
    }
    return most;
}

} // namespace

// How much later than the output reports it holds the picture may get half a second on: the
// time to show a picture. On this output that is less than the output's latency itself, which
// the first sound of a new stream is heard well before, so a busy machine still has room.
constexpr double kHeldOutputSeconds = 0.1;

// The body of the test below, run in a child process whose connection to the sound server asks
// every output to hold about a second of sound, as some desktops' servers do.
TEST(LoopedSound, DISABLED_PlaysLoopedOnAnOutputThatHoldsASecond)
{
    if (audioOutputNames().isEmpty() || !MonitorRecording::available())
        GTEST_SKIP() << "no sound server answers here, or no parecord to hear what it plays";
    const OwnNullSink sink("held");
    if (sink.module.isEmpty())
        GTEST_SKIP() << "the sound server took no sink of the test's own";
    ASSERT_TRUE(waitUntil([&] { return outputIndexOf(sink.name) >= 0; })) << "the test's sink is not listed";
    QTemporaryDir dir;
    beeps::make(dir.filePath("beeps.avi"));
    VideoCapXPlayer player;
    ASSERT_EQ(player.OpenFile(dir.filePath("beeps.avi")), 0);
    player.setLoopRangeMs(0, double(player.DurationMs()));
    chooseOutput(sink.name, [&](long index) { player.setAudioDeviceIndex(index); });
    MonitorRecording recording(sink.name);
    ASSERT_TRUE(waitUntil([&] { return recording.seconds() > 0 || recording.failed(); }));
    ASSERT_FALSE(recording.failed()) << "parecord did not record the sink's monitor";

    StartTimes times;
    beeps::ShownFrames shown(kPasses);
    int pass = 0;
    // The loop runs on past the passes looked at: the sound of their end is heard whole.
    QObject::connect(&player, &VideoCapX::PlayEnded, [&] {
        ++pass;
        player.SeekToMs(0);
        player.Play();
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        times.see(player.CurrentFrame());
        if (pass < kPasses)
            shown.see(pass, player.CurrentFrame());
    });
    watch.start(1);
    const long underflows = soundUnderflowsForTests();
    times.played(player.CurrentFrame());
    player.Play();
    ASSERT_TRUE(waitUntil([&] { return pass >= kPasses; }));
    const double endedAt = recording.seconds();
    ASSERT_TRUE(waitUntil([&] { return recording.seconds() >= endedAt + 2.5 || recording.failed(); }));
    const QList<double> heard = recording.soundStarts().mid(0, kPasses * beeps::kCount);
    // Play after a pause starts a new stream.
    player.Pause();
    player.SeekToMs(0);
    times.played(player.CurrentFrame());
    player.Play();
    ASSERT_TRUE(waitUntil([&] { return times.lates().size() == 2; }));
    const double reported = reportedLatencySeconds(sink.name);
    player.Pause();

    std::printf("the output reports %.3f s; the picture was late by%s\n", reported, secondsListed(times.lates()).c_str());
    EXPECT_GT(reported, 0.3) << "the server reports no latency of a second's order";
    for (const double late : times.lates())
        EXPECT_LT(late, reported + kHeldOutputSeconds) << "the output reports " << reported
                                                        << " s; the picture moved late by" << secondsListed(times.lates());
    beeps::expectWholeInStepAndGapless(heard, shown, kPasses, underflows);
}

// The body of a test below, in the same child process: a seek while the clip plays carries its
// sound on in the same sink, from where the output reads rather than after the second of sound
// it holds, so the beeps after the seek are heard in step with their pictures as those before.
TEST(LoopedSound, DISABLED_ASeekIsHeardInStepOnAnOutputThatHoldsASecond)
{
    if (audioOutputNames().isEmpty() || !MonitorRecording::available())
        GTEST_SKIP() << "no sound server answers here, or no parecord to hear what it plays";
    const OwnNullSink sink("seek");
    if (sink.module.isEmpty())
        GTEST_SKIP() << "the sound server took no sink of the test's own";
    ASSERT_TRUE(waitUntil([&] { return outputIndexOf(sink.name) >= 0; })) << "the test's sink is not listed";
    QTemporaryDir dir;
    beeps::make(dir.filePath("beeps.avi"));
    VideoCapXPlayer player;
    ASSERT_EQ(player.OpenFile(dir.filePath("beeps.avi")), 0);
    chooseOutput(sink.name, [&](long index) { player.setAudioDeviceIndex(index); });
    MonitorRecording recording(sink.name);
    ASSERT_TRUE(waitUntil([&] { return recording.seconds() > 0 || recording.failed(); }));
    ASSERT_FALSE(recording.failed()) << "parecord did not record the sink's monitor";

    // Sought back to the start once the last beep was heard, and played to the end from there.
    constexpr int kSeekFrame = int((beeps::kFirstSeconds + (beeps::kCount - 1) * beeps::kEverySeconds + 0.15) * beeps::kFps);
    beeps::ShownFrames shown(2);
    int pass = 0;
    bool ended = false;
    QObject::connect(&player, &VideoCapX::PlayEnded, [&] { ended = true; });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const double frame = player.CurrentFrame();
        shown.see(pass, frame);
        if (pass == 0 && frame >= kSeekFrame) {
            pass = 1;
            player.SeekToMs(0);
        }
    });
    watch.start(1);
    const long sinksBefore = sinkStartsForTests();
    const long underflows = soundUnderflowsForTests();
    player.Play();
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    watch.stop();
    EXPECT_EQ(sinkStartsForTests() - sinksBefore, 1) << "the seek started a sink of its own";
    const double endedAt = recording.seconds();
    ASSERT_TRUE(waitUntil([&] { return recording.seconds() >= endedAt + 2.5 || recording.failed(); }));
    // The server may leave out the very start of a stream that holds this much (a plain player
    // loses it too), so the first beep is not looked at.
    const QList<double> heard = recording.soundStarts();
    ASSERT_GE(heard.size(), 2 * beeps::kCount - 1) << "beeps heard at" << secondsListed(heard);
    QList<double> lags;
    for (int b = 1; b < 2 * beeps::kCount; ++b)
        lags << shown.lagOf(b / beeps::kCount, b % beeps::kCount, heard[heard.size() - 2 * beeps::kCount + b]);
    if (soundUnderflowsForTests() > underflows)
        GTEST_SKIP() << "the output underran: the machine starved it";
    EXPECT_LE(beeps::spreadOf(lags), beeps::kInStepSeconds) << "beeps lag their pictures by" << secondsListed(lags);
}

// On an output that holds a second of sound the pictures wait for the first sound to be heard,
// and no longer than the output says it holds; a loop still sounds whole, in step and with no
// gap, and a seek is heard in step. The output's latency is asked for when a program first
// connects to the server, so the test runs in a process of its own.
TEST(LoopedSound, OnAnOutputThatHoldsASecondPlayWaitsOnlyForIt)
{
    if (audioOutputNames().isEmpty())
        GTEST_SKIP() << "no sound server answers here";
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PULSE_LATENCY_MSEC", "1000");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=LoopedSound.DISABLED_PlaysLoopedOnAnOutputThatHoldsASecond"
                                                    ":LoopedSound.DISABLED_ASeekIsHeardInStepOnAnOutputThatHoldsASecond"});
    ASSERT_TRUE(child.waitForFinished(5 * kestrova::test::kPatienceMs));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << child.readAllStandardError().toStdString();
    for (const QString& line : out.split('\n'))
        if (line.startsWith("the output reports"))
            std::printf("%s\n", qPrintable(line));
    if (out.contains("[  SKIPPED ]"))
        GTEST_SKIP() << out.toStdString();
}
