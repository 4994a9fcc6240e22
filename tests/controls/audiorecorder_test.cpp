// The audio recorder on the virtual microphones: real capture into real WAV files, headless; and
// the WAV writer when the recording is cut off.
#include "controls/audiorecorder.h"
#include "controls/cameradevices.h"
#include "controls/timedrecording.h"
#include "controls/wavwriter_p.h"
#include "support/devicenames.h"
#include "support/files.h"
#include "support/filesizelimit.h"
#include "support/scriptedsound.h"
#include "support/waiting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace kestrova;
using kestrova::test::kPatienceMs;

namespace {

struct WavInfo {
    bool valid = false;
    int sampleRate = 0;
    int bits = 0;
    int channels = 0;
    qint64 dataBytes = 0;
    qint64 lengthMs() const { return sampleRate ? dataBytes * 1000 / (qint64(sampleRate) * channels * bits / 8) : -1; }
};

// Reads the header and checks that its sizes match the file: a WAV left complete.
WavInfo readWav(const QString& path)
{
    QFile file(path);
    WavInfo info;
    if (!file.open(QIODevice::ReadOnly))
        return info;
    const QByteArray h = file.read(44);
    if (h.size() < 44 || !h.startsWith("RIFF") || h.mid(8, 8) != "WAVEfmt " || h.mid(36, 4) != "data")
        return info;
    auto u32 = [&](int at) { return qint64(qFromLittleEndian<quint32>(h.constData() + at)); };
    auto u16 = [&](int at) { return int(qFromLittleEndian<quint16>(h.constData() + at)); };
    info.channels = u16(22);
    info.sampleRate = int(u32(24));
    info.bits = u16(34);
    info.dataBytes = u32(40);
    info.valid = u32(4) == file.size() - 8 && info.dataBytes == file.size() - 44 && u16(20) == 1
                 && u32(28) == qint64(info.sampleRate) * info.channels * info.bits / 8;
    return info;
}

// The loudest sample of a 16-bit WAV file.
int peakIn(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(44))
        return -1;
    const QByteArray data = file.readAll();
    int peak = 0;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(data.constData() + i))));
    return peak;
}

// Serves events until `done` holds or `timeoutMs` passed; whether it held.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QTest::qWait(2);
    return done();
}

void waitMs(int ms)
{
    QElapsedTimer clock;
    clock.start();
    waitFor([&] { return clock.elapsed() >= ms; }, ms + 1000);
}

long peakOf(const AudioRecorder& recorder)
{
    long level = -1;
    recorder.GetPeakLevel(level);
    return level;
}

class AudioRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("KESTROVA_TEST_DEVICES", "1");
        recorder = createAudioRecorderComponent();
        ASSERT_TRUE(recorder);
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        recorder.reset();
        qunsetenv("KESTROVA_TEST_DEVICES");
    }
    // Chooses the microphone and the file, then starts.
    bool startOn(const QString& device, const QString& file)
    {
        recorder->SetDevice(test::microphoneNumber(device));
        recorder->SetFileName(file);
        return recorder->Start(2, 17640);
    }
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    std::unique_ptr<AudioRecorder> recorder;
};

} // namespace

TEST_F(AudioRecorderTest, EveryDeviceHasOneMicrophoneLine)
{
    ASSERT_GE(test::microphoneNumber("Test Trigger"), 0);
    for (long i = 0; i < recorder->GetDeviceCount(); ++i) {
        ASSERT_TRUE(recorder->SetDevice(i));
        EXPECT_EQ(recorder->GetDevice(), i);
        EXPECT_EQ(recorder->GetLineCount(), 1);
        EXPECT_EQ(recorder->GetLineName(0), "Microphone");
        EXPECT_TRUE(recorder->SetLine(0));
        EXPECT_FALSE(recorder->SetLine(1));
    }
    EXPECT_FALSE(recorder->SetDevice(recorder->GetDeviceCount()));
}

// The written file carries the format chosen, for a table of entries across the list.
TEST_F(AudioRecorderTest, RecordsInTheChosenFormat)
{
    struct Case {
        long index;
        QString name;
        int rate, bits, channels;
    };
    const Case cases[] = {
        {0, "8,000 Hz, 8 bit, mono", 8000, 8, 1},
        {6, "11,025 Hz, 16 bit, mono", 11025, 16, 1},
        {15, "44,100 Hz, 16 bit, stereo", 44100, 16, 2},
        {17, "48,000 Hz, 8 bit, stereo", 48000, 8, 2},
    };
    EXPECT_EQ(recorder->GetFormatCount(), 20);
    EXPECT_FALSE(recorder->SetFormat(20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ASSERT_TRUE(recorder->SetFormat(c.index));
        EXPECT_EQ(recorder->GetFormat(), c.index);
        EXPECT_EQ(recorder->GetFormatName(), c.name);
        const QString file = path(QString("format %1.wav").arg(c.index));
        ASSERT_TRUE(startOn("Test Tone", file)) << recorder->lastError().toStdString();
        ASSERT_TRUE(waitFor([&] { return peakOf(*recorder) > 0; }, kPatienceMs));
        waitMs(200);
        ASSERT_TRUE(recorder->Stop());
        const WavInfo wav = readWav(file);
        EXPECT_TRUE(wav.valid);
        EXPECT_EQ(wav.sampleRate, c.rate);
        EXPECT_EQ(wav.bits, c.bits);
        EXPECT_EQ(wav.channels, c.channels);
        EXPECT_GT(wav.dataBytes, 0);
    }
}

// The file holds no more than the recorded time: a pause leaves its stretch out, and Stop
// completes the file. (A busy machine may deliver the last moments of sound after Stop, so the
// file can be shorter; it is never longer.) The time recorded is measured around the calls that
// begin and end each stretch, so a busy machine only makes it longer.
TEST_F(AudioRecorderTest, FileLengthFollowsTheRecordedTimeWithoutPauses)
{
    const QString file = path("voice take.wav");
    QElapsedTimer recorded;
    recorded.start();
    ASSERT_TRUE(startOn("Test Tone", file));
    waitMs(600);
    bool paused = true;
    recorder->GetPaused(paused);
    EXPECT_FALSE(paused);
    ASSERT_TRUE(recorder->Pause());
    qint64 recordedMs = recorded.elapsed();
    EXPECT_FALSE(recorder->Pause());
    recorder->GetPaused(paused);
    EXPECT_TRUE(paused);
    waitMs(700);
    recorded.restart();
    ASSERT_TRUE(recorder->Resume());
    waitMs(600);
    ASSERT_TRUE(recorder->Stop());
    recordedMs += recorded.elapsed();
    recorder->GetPaused(paused);
    EXPECT_FALSE(paused);

    const WavInfo wav = readWav(file);
    ASSERT_TRUE(wav.valid);
    EXPECT_GT(wav.lengthMs(), 0);
    EXPECT_LE(double(wav.lengthMs()), double(recordedMs) + 60.0);
    EXPECT_TRUE(recorder->Stop()); // harmless a second time
    EXPECT_FALSE(recorder->Resume());
}

TEST_F(AudioRecorderTest, PeaksFollowTheToneAndTheVolume)
{
    EXPECT_EQ(peakOf(*recorder), 0);
    ASSERT_TRUE(startOn("Test Tone", path("tone.wav")));
    // The test tone is an eighth of full scale.
    EXPECT_TRUE(waitFor([&] { return peakOf(*recorder) > 3900; }, kPatienceMs));
    EXPECT_LE(peakOf(*recorder), 4100);
    recorder->SetVolume(50);
    EXPECT_TRUE(waitFor([&] { return std::abs(peakOf(*recorder) - 2048) < 100; }, kPatienceMs));
    recorder->Stop();
    EXPECT_EQ(peakOf(*recorder), 0);
}

// The trigger microphone is silent for two seconds, then loud; a recording without a file name
// only reads levels.
TEST_F(AudioRecorderTest, LevelsOnlyRecordingSeesTheTrigger)
{
    const QString none;
    QElapsedTimer clock;   // started before the device, whose sound is paced from its opening
    clock.start();
    ASSERT_TRUE(startOn("Test Trigger", none));
    long quietPeak = 0;
    EXPECT_TRUE(waitFor([&] {
        const long peak = peakOf(*recorder);
        if (clock.elapsed() < 1800)
            quietPeak = std::max(quietPeak, peak);
        return peak > 20000;
    }, kPatienceMs));
    EXPECT_EQ(quietPeak, 0);
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_TRUE(recorder->Stop());
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(AudioRecorderTest, StartFailsWhenTheFileCannotBeWritten)
{
    EXPECT_FALSE(startOn("Test Tone", path("missing folder/take.wav")));
    EXPECT_FALSE(recorder->lastError().isEmpty());
    EXPECT_EQ(peakOf(*recorder), 0);
    EXPECT_TRUE(recorder->Stop());
}

// A voice that stops taking sound while it records says why at once, on the window thread, and
// stays open until Stop completes it with what it holds.
TEST_F(AudioRecorderTest, AVoiceThatFailsSaysWhyWhileItRecords)
{
    const struct {
        const char* fault;
        bool fullDisk;
        const char* reason;
        bool stopCompletes;
    } cases[] = {
        {"unplugged", false, "the sound ended", true},
        {"full disk", true, "cannot write", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        kestrova::test::ScriptedMicrophone microphone("Scripted Microphone");
        recorder = createAudioRecorderComponent();
        QStringList told;
        recorder->setFailureHandler([&](const QString& why) { told << why; });
        std::optional<FileSizeLimit> diskFull;
        if (c.fullDisk)
            diskFull.emplace(64 * 1024);
        ASSERT_TRUE(startOn("Scripted Microphone", path(QString("%1.wav").arg(c.fault))));
        ASSERT_TRUE(waitFor([&] { return microphone.blocksRead() >= 5; }, kPatienceMs));
        if (!c.fullDisk)
            microphone.unplug();
        EXPECT_TRUE(waitFor([&] { return !told.isEmpty(); }, kPatienceMs));
        EXPECT_TRUE(told.value(0).startsWith(c.reason)) << told.value(0).toStdString();
        EXPECT_EQ(recorder->Stop(), c.stopCompletes);
        diskFull.reset();
        EXPECT_EQ(told.size(), 1);
    }
}

// A microphone held in a read that never returns (a server input that stopped answering): Stop
// comes back within about a second, says so, and the file keeps the sound read before.
TEST_F(AudioRecorderTest, AStopNeverWaitsOnAMicrophoneThatStoppedAnswering)
{
    kestrova::test::ScriptedMicrophone microphone("Stalling Microphone");
    using Clock = std::chrono::steady_clock;
    const QString file = path("stalled.wav");
    const Clock::time_point opened = Clock::now();   // the device opens, and begins capturing, after it
    ASSERT_TRUE(startOn("Stalling Microphone", file));
    const Clock::time_point started = Clock::now();  // the recording began before it
    ASSERT_TRUE(waitFor([&] { return microphone.blocksRead() >= 30; }, kPatienceMs));
    microphone.stall();
    ASSERT_TRUE(waitFor([&] { return microphone.stalled(); }, kPatienceMs));
    // The blocks read were captured up to here at least, each 10 ms long.
    const Clock::time_point readThrough = opened + std::chrono::milliseconds(
        microphone.blocksRead() * 1000 * kestrova::test::ScriptedMicrophone::kBlockFrames
        / kestrova::test::ScriptedMicrophone::kRate);

    bool stopped = true;
    const kestrova::test::TimedCall stop =
        kestrova::test::timedOnThread([&] { stopped = recorder->Stop(); }, [&] { microphone.release(); });
    ASSERT_TRUE(stop.returned) << "the stop waited on the microphone";
    EXPECT_LT(stop.tookMs, kestrova::test::kStalledStopBoundMs) << "the stop waited on the microphone";
    EXPECT_FALSE(stopped);
    EXPECT_EQ(recorder->lastError(), "the microphone stopped answering");
    const WavInfo wav = readWav(file);
    EXPECT_TRUE(wav.valid);
    // What was read from the recording's start on; a busy machine may take long to start it.
    EXPECT_GE(wav.lengthMs(), std::chrono::duration_cast<std::chrono::milliseconds>(readThrough - started).count() - 10);
}

// A device whose reads fell behind (held while it goes on capturing, as on a busy machine):
// the sound it captured before a Stop, or before a Pause and then a Stop, is in the file however
// late it is read. The stop takes it as the device delivers it, serving events meanwhile: here
// the device is let go by an event served during the stop.
TEST_F(AudioRecorderTest, SoundCapturedBeforeTheEndIsKeptHoweverLateItIsRead)
{
    using Clock = std::chrono::steady_clock;
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused, then stopped" : "stopped");
        kestrova::test::ScriptedMicrophone microphone("Lagging Microphone");
        const QString file = path(paused ? "paused.wav" : "stopped.wav");
        ASSERT_TRUE(startOn("Lagging Microphone", file));
        const Clock::time_point started = Clock::now();
        ASSERT_TRUE(waitFor([&] { return microphone.blocksRead() >= 30; }, kPatienceMs));
        microphone.holdReads();
        ASSERT_TRUE(waitFor([&] { return microphone.readHeldSince().has_value(); }, kPatienceMs));
        // A burst captured while the reads are held: none of it has been read at the end.
        const Clock::time_point burst = *microphone.readHeldSince();
        microphone.mark(burst);
        const Clock::time_point end = burst + std::chrono::milliseconds(100);
        ASSERT_TRUE(waitFor([&] { return Clock::now() >= end; }, kPatienceMs));
        if (paused) {
            ASSERT_TRUE(recorder->Pause());
        }
        QObject served;
        QTimer::singleShot(0, &served, [&] { microphone.letReadsGo(); });
        EXPECT_TRUE(recorder->Stop()) << recorder->lastError().toStdString();
        microphone.letReadsGo();

        const WavInfo wav = readWav(file);
        EXPECT_TRUE(wav.valid);
        EXPECT_GE(wav.lengthMs(), std::chrono::duration_cast<std::chrono::milliseconds>(end - started).count() - 10)
            << "the file reaches the end";
        EXPECT_GT(peakIn(file), 0.9 * kestrova::test::ScriptedMicrophone::kBurstLevel) << "the burst read late is kept";
    }
}

// A voice given its length as it starts holds exactly that, to the sample, however late its Stop
// comes (as on a busy machine); a Stop before its end ends it there, with no silence added.
TEST_F(AudioRecorderTest, AVoiceOfASetLengthHoldsExactlyThatHoweverLateItIsStopped)
{
    for (const bool late : {true, false}) {
        SCOPED_TRACE(late ? "stopped a second after its end" : "stopped before its end");
        const QString file = path(late ? "late.wav" : "early.wav");
        QElapsedTimer recorded;
        recorded.start();
        ASSERT_TRUE(startOn("Test Tone", file));
        endAtLength(*recorder, late ? 0.25 : 60.0);
        waitMs(late ? 1250 : 300);
        ASSERT_TRUE(recorder->Stop()) << recorder->lastError().toStdString();
        const qint64 recordedMs = recorded.elapsed();
        const WavInfo wav = readWav(file);
        EXPECT_TRUE(wav.valid);
        if (late) {
            EXPECT_EQ(wav.dataBytes, 11025 * 2 * 2) << "a quarter second at 44,100 Hz, 16 bit stereo";
            EXPECT_GT(peakIn(file), 3900) << "it holds the tone";
        } else {
            EXPECT_GT(wav.lengthMs(), 0);
            EXPECT_LT(wav.lengthMs(), 60000) << "the Stop did not end it";
            EXPECT_LE(double(wav.lengthMs()), double(recordedMs) + 60.0);
        }
    }
}

namespace {

// Where a 44,100 Hz 16-bit stereo WAV rises out of at least 50 ms of silence into a loud sound,
// in seconds of the file.
QList<double> burstsIn(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(44))
        return {};
    const QByteArray data = file.readAll();
    const auto* samples = reinterpret_cast<const qint16*>(data.constData());
    QList<double> bursts;
    qsizetype quiet = 2205;
    for (qsizetype frame = 0; frame < data.size() / 4; ++frame) {
        if (std::abs(int(samples[2 * frame])) < 10000) {
            ++quiet;
            continue;
        }
        if (quiet >= 2205)
            bursts << double(frame) / 44100;
        quiet = 0;
    }
    return bursts;
}

} // namespace

// A device that hands some blocks over a second time (a driver delivering a buffer again): the
// sound of one moment is written once, so two bursts a second apart lie a second apart in the
// file, though a quarter of the blocks came twice meanwhile. The bound is the 5 ms the placement
// lets a block wander and one block more. The bursts come after the first quarter second the
// recorder took, which it holds and places anew as more comes (there a block that came twice
// cannot be told from sound handed over at once from earlier): the microphone sounds until the
// recorder has taken a loud block, so its first take lies before that.
TEST_F(AudioRecorderTest, SoundHandedOverTwiceIsWrittenOnce)
{
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    kestrova::test::ScriptedMicrophone microphone("Repeating Microphone");
    microphone.repeatBlocks(4);
    const QString file = path("repeated.wav");
    ASSERT_TRUE(startOn("Repeating Microphone", file));
    ASSERT_TRUE(waitFor([&] {
        microphone.mark();
        return peakOf(*recorder) > 10000;
    }, kPatienceMs));
    const Clock::time_point first = Clock::now() + 400ms, second = first + 1s;
    microphone.mark(first);
    microphone.mark(second);
    ASSERT_TRUE(waitFor([&] { return Clock::now() >= second + 100ms; }, kPatienceMs));
    ASSERT_TRUE(recorder->Stop()) << recorder->lastError().toStdString();

    const QList<double> bursts = burstsIn(file);
    ASSERT_GE(bursts.size(), 2);   // the loud start may lie before the file's start
    const double apart = bursts.last() - bursts[bursts.size() - 2];
    EXPECT_NEAR(apart, 1.0, 0.005 + 0.010) << "the sound handed over twice was written twice";
}

// An input listed before the chosen one goes before the recording starts (a headset pulled out,
// another program's sink and its monitor gone): the voice still comes from the input chosen.
TEST_F(AudioRecorderTest, TheChosenInputRecordsWhenAnInputListedBeforeItGoes)
{
    std::optional<kestrova::test::ScriptedMicrophone> before(std::in_place, "Microphone Listed First");
    kestrova::test::ScriptedMicrophone chosen("Microphone Chosen");
    recorder->SetDevice(test::microphoneNumber("Microphone Chosen"));
    before.reset();
    EXPECT_EQ(recorder->GetDeviceName(recorder->GetDevice()), QString("Microphone Chosen"));
    recorder->SetFileName(path("chosen.wav"));
    ASSERT_TRUE(recorder->Start(2, 17640)) << recorder->lastError().toStdString();
    EXPECT_EQ(chosen.opened(), 1) << "the voice comes from another input";
    EXPECT_TRUE(recorder->Stop()) << recorder->lastError().toStdString();
}

// The tool's voice holds exactly the length asked for, to the sample, however late a busy
// machine lets it end the recording: a half second, and a length that ends inside a block of
// the microphone's sound.
TEST_F(AudioRecorderTest, CaptureToolRecordsAudio)
{
    const struct {
        const char* seconds;
        qint64 frames;   // at 44,100 Hz
        int ms;          // as the tool prints it: whole ms, rounded down
    } cases[] = {{"0.5", 22050, 500}, {"0.333", 14685, 332}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KESTROVA_TEST_DEVICES", "1");
        tool.setProcessEnvironment(environment);
        const QString file = path(QString("tool's take %1.wav").arg(c.seconds));
        tool.start(QStringLiteral(KESTROVA_VCXCAPTURE), {"--audio", QString::number(test::microphoneNumber("Test Tone")),
                                                         "--seconds", c.seconds, "--out", file});
        ASSERT_TRUE(tool.waitForFinished(kPatienceMs));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        const QString printed = QString::fromUtf8(tool.readAllStandardOutput());
        const QRegularExpressionMatch figures = QRegularExpression(R"(^ms=(\d+) peak=(\d+)\n$)").match(printed);
        ASSERT_TRUE(figures.hasMatch()) << printed.toStdString();
        EXPECT_EQ(figures.captured(1).toInt(), c.ms);
        EXPECT_NEAR(figures.captured(2).toDouble(), 4096.0, 200.0);
        const WavInfo wav = readWav(file);
        EXPECT_TRUE(wav.valid);
        EXPECT_EQ(wav.dataBytes, c.frames * 2 * 2) << "16 bit stereo";
    }
}

// The disk fills: the tool ends the recording at the first write the disk refuses. It is asked
// for a year, so it ends by itself only on the refusal; the voice it keeps ends where the disk
// refused (every byte the disk took, none after), in a WAV whose header counts all of it, and
// the message gives the refusal's own reason.
TEST_F(AudioRecorderTest, CaptureToolEndsAVoiceAtTheFirstWriteTheDiskRefuses)
{
    constexpr qint64 kDiskBytes = 64 * 1024;
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KESTROVA_TEST_DEVICES", "1");
    tool.setProcessEnvironment(environment);
    {
        const FileSizeLimit diskFull(kDiskBytes);   // the tool inherits it
        tool.start(QStringLiteral(KESTROVA_VCXCAPTURE), {"--audio", QString::number(test::microphoneNumber("Test Tone")),
                                                         "--seconds", "31536000", "--out", path("voice.wav")});
        ASSERT_TRUE(tool.waitForStarted(kPatienceMs));
    }
    const bool ended = tool.waitForFinished(kPatienceMs);
    if (!ended) {
        tool.kill();
        tool.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the recording went on after the disk refused a write";
    EXPECT_EQ(tool.exitCode(), 2);
    const QString said = QString::fromUtf8(tool.readAllStandardError());
    const QRegularExpressionMatch kept =
        QRegularExpression("cannot write [^\\n]*voice\\.wav: ([^;\\n]+); what was recorded is kept as (.+)$").match(said.trimmed());
    ASSERT_TRUE(kept.hasMatch()) << said.toStdString();
    EXPECT_EQ(kept.captured(1), QString::fromLocal8Bit(strerror(EFBIG)));
    const WavInfo wav = readWav(kept.captured(2));
    EXPECT_TRUE(wav.valid) << "the header does not count the sound the file holds";
    EXPECT_EQ(QFileInfo(kept.captured(2)).size(), kDiskBytes) << "the voice does not end where the disk refused";
}

namespace {

// The audio recorder, counting the peak levels asked of it after it said that it stopped taking
// sound.
class LevelsAfterFailure final : public AudioRecorder {
public:
    explicit LevelsAfterFailure(std::unique_ptr<AudioRecorder> recorder) : r_(std::move(recorder)) {}
    bool failed() const { return failed_; }
    int levelsAskedAfterFailure() const { return levelsAfterFailure_; }

    void setFailureHandler(std::function<void(const QString&)> handler) override
    {
        if (!handler)
            return r_->setFailureHandler(nullptr);
        r_->setFailureHandler([this, handler](const QString& why) {
            failed_ = true;
            handler(why);
        });
    }
    void GetPeakLevel(long& level) const override
    {
        levelsAfterFailure_ += failed_ ? 1 : 0;
        r_->GetPeakLevel(level);
    }
    long GetDeviceCount() const override { return r_->GetDeviceCount(); }
    QString GetDeviceName(long index) const override { return r_->GetDeviceName(index); }
    long GetDevice() const override { return r_->GetDevice(); }
    bool SetDevice(long index) override { return r_->SetDevice(index); }
    long GetLineCount() const override { return r_->GetLineCount(); }
    QString GetLineName(long index) const override { return r_->GetLineName(index); }
    long GetLine() const override { return r_->GetLine(); }
    bool SetLine(long index) override { return r_->SetLine(index); }
    long GetFormatCount() const override { return r_->GetFormatCount(); }
    bool SetFormat(long index) override { return r_->SetFormat(index); }
    QString GetFormatName() const override { return r_->GetFormatName(); }
    long GetFormat() const override { return r_->GetFormat(); }
    void SetFileType(long type) override { r_->SetFileType(type); }
    void SetFileName(const QString& fileName) override { r_->SetFileName(fileName); }
    bool Start(long mode, long bufferSize) override { return r_->Start(mode, bufferSize); }
    bool Stop() override { return r_->Stop(); }
    bool Pause() override { return r_->Pause(); }
    bool Resume() override { return r_->Resume(); }
    void GetPaused(bool& paused) const override { r_->GetPaused(paused); }
    void SetSilenceLevel(long level) override { r_->SetSilenceLevel(level); }
    void SetDetectSilence(bool on) override { r_->SetDetectSilence(on); }
    void SetVolume(long level) override { r_->SetVolume(level); }
    QString lastError() const override { return r_->lastError(); }

private:
    std::unique_ptr<AudioRecorder> r_;
    bool failed_ = false;
    mutable int levelsAfterFailure_ = 0;
};

} // namespace

// The disk fills while a voice of a set length records (the tool's recording): it ends at once.
// Once the recorder says that it takes no more sound, the recording asks it for nothing more
// before its Stop, as one that went on reading levels for a while would; the voice is kept and
// the disk's refusal said.
TEST_F(AudioRecorderTest, ATimedVoiceEndsAtOnceWhenTheDiskRefusesAWrite)
{
    LevelsAfterFailure counting(std::move(recorder));
    ASSERT_TRUE(counting.SetDevice(test::microphoneNumber("Test Tone")));
    counting.SetFileName(path("voice.wav"));
    TimedRecording recording;
    {
        const FileSizeLimit diskFull(64 * 1024);
        recording = recordForSeconds(counting, kPatienceMs / 1000.0);
    }
    EXPECT_TRUE(recording.started) << recording.error.toStdString();
    ASSERT_TRUE(counting.failed()) << "the disk never refused a write";
    EXPECT_EQ(counting.levelsAskedAfterFailure(), 0) << "the recording went on after the disk refused a write";
    EXPECT_FALSE(recording.complete);
    EXPECT_TRUE(recording.error.startsWith("cannot write " + path("voice.wav"))) << recording.error.toStdString();
}

// --- The WAV file itself -----------------------------------------------------------------------

namespace {

constexpr int kBytesPerSecond = 44100 * 2 * 2;   // 44,100 Hz, 16 bit, stereo

// Writes `seconds` of a quiet hum in blocks of a hundredth of a second; false when one is refused.
bool appendSound(WavWriter& wav, double seconds)
{
    const QByteArray block(kBytesPerSecond / 100, '\x10');
    for (int i = 0; i < int(seconds * 100); ++i) {
        if (!wav.append(block.constData(), block.size()))
            return false;
    }
    return true;
}

// The data bytes a header counts, when its two sizes agree with each other and the file holds
// at least that much; -1 otherwise.
qint64 countedDataBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray h = file.read(44);
    if (h.size() < 44 || !h.startsWith("RIFF") || h.mid(36, 4) != "data")
        return -1;
    const qint64 data = qFromLittleEndian<quint32>(h.constData() + 40);
    const bool agree = qFromLittleEndian<quint32>(h.constData() + 4) == 36 + data && file.size() >= 44 + data;
    return agree ? data : -1;
}

class WavFile : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files); }
    QTemporaryDir dir;
};

} // namespace

// An earlier file of the same name stays whole until the new recording is complete.
TEST_F(WavFile, AnEarlierFileStaysUntilTheNewOneIsComplete)
{
    const QString voice = path("voice.wav");
    ASSERT_TRUE(kestrova::test::putFile(voice, "the earlier voice"));
    WavWriter wav;
    ASSERT_TRUE(wav.open(voice, 44100, 2, 16));
    ASSERT_TRUE(appendSound(wav, 0.5));
    EXPECT_EQ(kestrova::test::fileBytes(voice), "the earlier voice");
    ASSERT_TRUE(wav.close());
    EXPECT_EQ(readWav(voice).lengthMs(), 500);
    EXPECT_TRUE(readWav(voice).valid);
    EXPECT_EQ(files(), QStringList{"voice.wav"});
}

// A recording killed in the middle is a valid WAV of nearly all that was recorded: its header
// was kept current while it ran.
TEST_F(WavFile, AKilledRecordingLeavesAValidWavOfWhatWasRecorded)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WavWriter wav;
        if (wav.open(path("voice.wav"), 44100, 2, 16) && appendSound(wav, 1.5))
            kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const QStringList left = files();
    ASSERT_EQ(left.size(), 1);
    EXPECT_GE(countedDataBytes(path(left[0])), kBytesPerSecond);
}

// A full disk: the recording says why, the earlier file stays, and what was recorded is kept
// under its own name as a valid WAV.
TEST_F(WavFile, AFullDiskSaysWhyAndKeepsBothFiles)
{
    const QString voice = path("voice.wav");
    ASSERT_TRUE(kestrova::test::putFile(voice, "the earlier voice"));
    WavWriter wav;
    bool closed = true;
    {
        const FileSizeLimit diskFull(64 * 1024);
        ASSERT_TRUE(wav.open(voice, 44100, 2, 16));
        EXPECT_FALSE(appendSound(wav, 1));
        closed = wav.close();
    }
    EXPECT_FALSE(closed);
    EXPECT_EQ(kestrova::test::fileBytes(voice), "the earlier voice");
    const QRegularExpressionMatch kept = QRegularExpression("^cannot write .*voice\\.wav: (.+); what was recorded is kept as (.+)$")
                                             .match(wav.errorString());
    ASSERT_TRUE(kept.hasMatch()) << wav.errorString().toStdString();
    EXPECT_EQ(kept.captured(1), QString::fromLocal8Bit(strerror(EFBIG)));
    EXPECT_GT(countedDataBytes(kept.captured(2)), 0);
    // The header counts all the sound the disk took, not only what its last update counted.
    EXPECT_EQ(countedDataBytes(kept.captured(2)), QFileInfo(kept.captured(2)).size() - 44);
    EXPECT_EQ(files().size(), 2);
}
