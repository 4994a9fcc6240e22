// A clip looped the ways the lesson player and the analysis player loop it, on a sound server
// that holds up to seconds of sound before it plays it (as a desktop's does): every pass sounds
// whole and in step with its pictures. What is heard is recorded from the monitor of a sink of
// the test's own with a plain recorder; without a sound server there is nothing to hear.
#include "controls/audioplayback.h"
#include "controls/videocapxplayer.h"
#include "support/soundmonitor.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>

using namespace kestrova;
using kestrova::test::MonitorRecording;
using kestrova::test::OwnNullSink;
using kestrova::test::waitUntil;

namespace {

// Two seconds at 20 frames a second with a 100 ms beep at 0.2, 0.7, 1.2 and 1.7 s.
constexpr int kFps = 20;
constexpr int kBeeps = 4;
constexpr double kFirstBeepSeconds = 0.2;
constexpr double kBeepEverySeconds = 0.5;
constexpr int kPasses = 3;
// How far apart any two beeps may lie from the pictures they belong to: what the server says it
// played may be off by a little, and a frame is shown at its tick.
constexpr double kInStepSeconds = 0.25;
// A loud sound coming back sooner than this after a beep began is that beep, broken by an
// output that ran dry for a moment on a busy machine.
constexpr double kSameBeepSeconds = 0.25;

int beepFrame(int beep)
{
    return int(std::lround((kFirstBeepSeconds + beep * kBeepEverySeconds) * kFps));
}

QString makeBeepingClip(const QString& path)
{
    test::runAndRead("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", QString("testsrc=size=160x120:rate=%1:duration=2").arg(kFps),
                                "-f", "lavfi", "-i", "aevalsrc=0.8*sin(2*PI*1000*t)*lt(mod(t+0.3\\,0.5)\\,0.1):d=2:s=44100",
                                "-c:v", "mjpeg", "-q:v", "5", "-c:a", "pcm_s16le", "-ac", "2", path});
    return path;
}

long outputNamed(const QString& sink)
{
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    for (qsizetype k = 0; k < outputs.size(); ++k)
        if (outputs[k].id() == sink.toUtf8())
            return long(k);
    return -1;
}

QList<double> beepsIn(const QList<double>& onsets)
{
    QList<double> beeps;
    for (const double at : onsets)
        if (beeps.isEmpty() || at - beeps.last() >= kSameBeepSeconds)
            beeps << at;
    return beeps;
}

std::string listed(const QList<double>& seconds)
{
    std::ostringstream out;
    for (const double s : seconds)
        out << ' ' << s;
    return out.str();
}

} // namespace

// Off until it holds in the whole suite: there, beside the other tests' sound, a pass sometimes
// reaches the monitor with none of its beeps (8 of 12 heard), where alone it hears every one.
TEST(LoopedSound, DISABLED_EveryPassSoundsWholeAndInStepWithItsPictures)
{
    if (audioOutputNames().isEmpty() || !MonitorRecording::available())
        GTEST_SKIP() << "no sound server answers here, or no parecord to hear what it plays";
    const OwnNullSink sink("loop");
    if (sink.module.isEmpty())
        GTEST_SKIP() << "the sound server took no sink of the test's own";
    long output = -1;
    ASSERT_TRUE(waitUntil([&] { return (output = outputNamed(sink.name)) >= 0; })) << "the test's sink is not listed";
    QTemporaryDir dir;
    const QString clip = makeBeepingClip(dir.filePath("beeps.avi"));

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
        player.setAudioDeviceIndex(output);
        MonitorRecording recording(sink.name);
        ASSERT_TRUE(waitUntil([&] { return recording.seconds() > 0 || recording.failed(); }));
        ASSERT_FALSE(recording.failed()) << "parecord did not record the sink's monitor";

        // When each pass first showed the frame of each beep, in seconds of one clock.
        int pass = 0;
        std::array<std::array<double, kBeeps>, kPasses> shownAt{};
        for (auto& times : shownAt)
            times.fill(-1);
        QElapsedTimer clock;
        clock.start();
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
            for (int b = 0; b < kBeeps; ++b)
                if (shownAt[pass][b] < 0 && frame >= beepFrame(b))
                    shownAt[pass][b] = double(clock.nsecsElapsed()) / 1e9;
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

        const QList<double> heard = beepsIn(recording.onsets());
        ASSERT_EQ(heard.size(), kPasses * kBeeps) << "beeps heard at" << listed(heard);
        QList<double> lags;   // of each beep heard behind its pictures
        for (int p = 0; p < kPasses; ++p)
            for (int b = 0; b < kBeeps; ++b)
                lags << heard[p * kBeeps + b] - shownAt[p][b];
        const auto [least, most] = std::minmax_element(lags.begin(), lags.end());
        EXPECT_LE(*most - *least, kInStepSeconds) << "beeps lag their pictures by" << listed(lags);
    }
}
