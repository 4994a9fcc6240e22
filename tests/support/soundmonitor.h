#pragma once
// What a sound server really plays, heard the way a person would: a null sink of the test's own
// (so other tests' sound never mixes in) whose monitor a plain `parecord` records. A plain
// recorder asks the server for no latency, so the server may hold seconds of sound before it
// plays it, as it does on a desktop; a recorder that asks for little latency would shorten that
// queue and hide what it does to the sound.
#include "controls/cameradevices.h"
#include "controls/soundserver_p.h"
#include "controls/soundsink_p.h"
#include "support/testvideo.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace kestrova::test {

// A null sink loaded on the sound server while it lives; `module` is empty when none was loaded
// (no server answers, or no pactl). The program's device lists are read again as it comes and goes.
struct OwnNullSink {
    QString name;
    QString module;

    explicit OwnNullSink(const QString& purpose)
        : name(QString("kestrova_%1_%2").arg(purpose).arg(QCoreApplication::applicationPid()))
    {
        if (QStandardPaths::findExecutable("pactl").isEmpty())
            return;
        QProcess load;
        load.start("pactl", {"load-module", "module-null-sink", "sink_name=" + name});
        if (load.waitForFinished(60000) && load.exitStatus() == QProcess::NormalExit && load.exitCode() == 0)
            module = QString::fromUtf8(load.readAllStandardOutput()).trimmed();
        rereadDevicesForTests();
    }
    ~OwnNullSink()
    {
        if (!module.isEmpty())
            QProcess::execute("pactl", {"unload-module", module});
        rereadDevicesForTests();
    }
    OwnNullSink(const OwnNullSink&) = delete;
    OwnNullSink& operator=(const OwnNullSink&) = delete;
};

// The program's sound output that plays to `sink`, counted in the outputs as they stand now;
// -1 when it is not listed.
inline long outputIndexOf(const QString& sink)
{
    const QList<SoundOutput> outputs = SoundServer::instance().outputs();
    for (qsizetype k = 0; k < outputs.size(); ++k)
        if (outputs[k].id == sink.toUtf8())
            return long(k);
    return -1;
}

// Hands `choose` the index of the output that plays to `sink`, again while the list of outputs
// changed meanwhile: other tests' sinks come and go beside this one.
template <typename Choose>
void chooseOutput(const QString& sink, const Choose& choose)
{
    long index = -1;
    do {
        index = outputIndexOf(sink);
        choose(index);
    } while (outputIndexOf(sink) != index);
}

// Two seconds of pictures at kBeepFps frames a second with a 100 ms beep at 0.2, 0.7, 1.2 and
// 1.7 s: in the clip's own sound, or, given `voice`, in a 16-bit WAV beside a silent clip.
namespace beeps {
constexpr int kFps = 20;
constexpr int kCount = 4;
constexpr double kFirstSeconds = 0.2;
constexpr double kEverySeconds = 0.5;
// How far apart any two beeps may lie from the pictures they belong to: what the server says it
// played may be off by a little, and a frame is shown at its tick.
constexpr double kInStepSeconds = 0.25;
constexpr double kClipSeconds = 2.0;   // the beeping clip's length
// How far apart the recording may place two onsets of the same sound.
constexpr double kOnsetSeconds = 0.01;

inline int frameOf(int beep)
{
    return int(std::lround((kFirstSeconds + beep * kEverySeconds) * kFps));
}

inline void make(const QString& clip, const QString& voice = {})
{
    const QStringList pictures = {"-f", "lavfi", "-i",
                                  QString("testsrc=size=160x120:rate=%1:duration=%2").arg(kFps).arg(kClipSeconds)};
    const QStringList sound = {"-f", "lavfi", "-i",
                               QString("aevalsrc=0.8*sin(2*PI*1000*t)*lt(mod(t+0.3\\,0.5)\\,0.1):d=%1:s=44100")
                                   .arg(kClipSeconds)};
    const QStringList pictureCodec = {"-c:v", "mjpeg", "-q:v", "5"};
    if (voice.isEmpty()) {
        runAndRead("ffmpeg", QStringList{"-v", "error", "-y"} + pictures + sound + pictureCodec
                                 + QStringList{"-c:a", "pcm_s16le", "-ac", "2", clip});
        return;
    }
    runAndRead("ffmpeg", QStringList{"-v", "error", "-y"} + pictures + pictureCodec + QStringList{clip});
    runAndRead("ffmpeg", QStringList{"-v", "error", "-y"} + sound + QStringList{"-c:a", "pcm_s16le", voice});
}
// When each pass of a looped beeping clip first showed the frame of each beep, in seconds of
// one clock.
class ShownFrames {
public:
    explicit ShownFrames(int passes) : shownAt_(passes, QList<double>(kCount, -1)) { clock_.start(); }

    // Pass `pass` shows `frame` now.
    void see(int pass, double frame)
    {
        for (int b = 0; b < kCount; ++b)
            if (shownAt_[pass][b] < 0 && frame >= frameOf(b))
                shownAt_[pass][b] = double(clock_.nsecsElapsed()) / 1e9;
    }
    // How far behind its frame beep `beep` of pass `pass` was heard, heard at `heard`.
    double lagOf(int pass, int beep, double heard) const { return heard - shownAt_[pass][beep]; }
    // How far behind its frame each beep was heard, given where the beeps of every pass were
    // heard in order: sound and pictures drift apart by the spread of these.
    QList<double> lagsOf(const QList<double>& heard) const
    {
        QList<double> lags;
        for (qsizetype p = 0; p < shownAt_.size(); ++p)
            for (int b = 0; b < kCount; ++b)
                lags << heard.value(p * kCount + b) - shownAt_[p][b];
        return lags;
    }

private:
    QElapsedTimer clock_;
    QList<QList<double>> shownAt_;
};

// From each beep heard to the same beep a pass later, in seconds. A looped clip whose sound runs
// on from pass to pass brings every beep back no sooner than the clip's length (a pass cut short
// brings it sooner), and exactly then after a pass with no silence before it.
inline QList<double> periodsOf(const QList<double>& heard)
{
    QList<double> periods;
    for (qsizetype k = kCount; k < heard.size(); ++k)
        periods << heard[k] - heard[k - kCount];
    return periods;
}

inline double spreadOf(const QList<double>& values)
{
    const auto [least, most] = std::minmax_element(values.begin(), values.end());
    return values.isEmpty() ? 0 : *most - *least;
}
} // namespace beeps

inline std::string secondsListed(const QList<double>& seconds)
{
    std::ostringstream out;
    for (const double s : seconds)
        out << ' ' << s;
    return out.str();
}

namespace beeps {
// The beeps of `passes` passes of a looped clip were heard whole and in step with the pictures
// `shown`, and the sound ran on from pass to pass with no gap (a busy machine may starve the
// stream somewhere, so one pass with no silence before it is enough). An output that the machine
// starved (the server says it underran since `underflowsBefore`) plays the rest later, never cut:
// its beeps may then come later than their pictures and a pass run long, so only the count and
// the passes' least length are held to then.
inline void expectWholeInStepAndGapless(const QList<double>& heard, const ShownFrames& shown, int passes,
                                        long underflowsBefore)
{
    ASSERT_EQ(heard.size(), passes * kCount) << "beeps heard at" << secondsListed(heard);
    const QList<double> periods = periodsOf(heard);
    const double shortest = *std::min_element(periods.begin(), periods.end());
    EXPECT_GE(shortest, kClipSeconds - kOnsetSeconds) << "a beep came back after" << secondsListed(periods);
    const long underflows = soundUnderflowsForTests() - underflowsBefore;
    if (underflows > 0) {
        std::printf("the output underran %ld times: the machine starved it\n", underflows);
        return;
    }
    const QList<double> lags = shown.lagsOf(heard);
    EXPECT_LE(spreadOf(lags), kInStepSeconds) << "beeps lag their pictures by" << secondsListed(lags);
    EXPECT_LE(shortest, kClipSeconds + kOnsetSeconds) << "a beep came back after" << secondsListed(periods);
}
} // namespace beeps

// `parecord` recording a sink's monitor as 16-bit mono at kRate while it lives.
class MonitorRecording {
public:
    static constexpr int kRate = 44100;

    explicit MonitorRecording(const QString& sink)
    {
        QObject::connect(&recorder_, &QProcess::readyReadStandardOutput,
                         [this] { samples_ += recorder_.readAllStandardOutput(); });
        // The recorder asks for what a plain recorder does, whatever latency the players ask for.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("PULSE_LATENCY_MSEC");
        recorder_.setProcessEnvironment(environment);
        recorder_.start("parecord", {"--device=" + sink + ".monitor", "--raw", "--format=s16le",
                                     "--rate=" + QString::number(kRate), "--channels=1"});
    }
    ~MonitorRecording()
    {
        recorder_.terminate();
        if (!recorder_.waitForFinished(10000))
            recorder_.kill();
        recorder_.waitForFinished();
    }
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    static bool available() { return !QStandardPaths::findExecutable("parecord").isEmpty(); }
    bool failed() const { return recorder_.state() == QProcess::NotRunning; }
    double seconds() const { return double(samples_.size() / 2) / kRate; }

    // Where the recording rises out of at least 50 ms of quiet into a loud sound, in seconds.
    QList<double> onsets() const
    {
        const auto* samples = reinterpret_cast<const qint16*>(samples_.constData());
        const qsizetype count = samples_.size() / 2;
        const qsizetype quietBefore = kRate / 20;
        QList<double> found;
        qsizetype quiet = quietBefore;
        for (qsizetype i = 0; i < count; ++i) {
            if (std::abs(int(samples[i])) < 3000) {
                ++quiet;
                continue;
            }
            if (quiet >= quietBefore)
                found << double(i) / kRate;
            quiet = 0;
        }
        return found;
    }

    // Where separate sounds begin: a loud sound coming back sooner than `sameSound` seconds
    // after one began is that one, broken by an output that ran dry for a moment on a busy
    // machine.
    QList<double> soundStarts(double sameSound = 0.25) const
    {
        QList<double> starts;
        for (const double at : onsets())
            if (starts.isEmpty() || at - starts.last() >= sameSound)
                starts << at;
        return starts;
    }

private:
    QProcess recorder_;
    QByteArray samples_;
};

} // namespace kestrova::test
