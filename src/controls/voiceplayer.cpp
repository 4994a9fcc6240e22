#include "controls/voiceplayer.h"

#include "controls/audiodecoder.h"
#include "controls/regularfile.h"
#include "controls/videocapx.h"
#include "controls/soundsink_p.h"
#include "controls/wavlayout_p.h"

#include <QFile>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

namespace kestrova {

namespace {

struct VoiceLayout {
    QAudioFormat format;
    qint64 dataStart = 0;
    qint64 dataBytes = 0;
};

// Where the samples of a voice file lie; only 16-bit PCM is played.
std::optional<VoiceLayout> readVoiceLayout(QFile& file)
{
    const std::optional<WavLayout> wav = readWavLayout(file);
    if (!wav || wav->formatTag != 1 || wav->bitsPerSample != 16)
        return std::nullopt;
    VoiceLayout out;
    out.format.setChannelCount(wav->channels);
    out.format.setSampleRate(static_cast<int>(wav->sampleRate));
    out.format.setSampleFormat(QAudioFormat::Int16);
    out.dataStart = wav->dataStart;
    out.dataBytes = std::min(wav->countedBytes, file.size() - wav->dataStart); // a cut-off file plays what it has
    if (out.format.channelCount() <= 0 || out.format.sampleRate() <= 0 || out.dataBytes <= 0)
        return std::nullopt;
    return out;
}

} // namespace

// The samples of the file between two byte offsets, read by the sink on the sound server's
// thread, and silence after them. Pointed at other samples while the sink plays, it gives those
// next. With a loop it goes on from the loop's start at the loop's end, pass after pass, each
// pass exactly the loop's length (silence makes up for a voice that ends sooner).
class VoiceSamples {
public:
    VoiceSamples(const QString& path, qint64 dataStart, qint64 dataEnd, const QAudioFormat& format)
        : dataStart_(dataStart), end_(dataStart + (dataEnd - dataStart) / format.bytesPerFrame() * format.bytesPerFrame()),
          format_(format)
    {
        openRegularFile(file_, path);
    }
    // The voice from `ms` on follows what was given so far; over `loop` pass after pass if set.
    bool restartAt(double ms, std::optional<SoundLoop> loop)
    {
        std::lock_guard lock(mutex_);
        soundStart_ = handed_;
        passes_.begin(ms, loop, format_.sampleRate(), format_.bytesPerFrame());
        passEnd_ = passes_.loop() ? soundStart_ + passes_.firstPassBytes() : -1;
        return file_.seek(byteAt(ms));
    }
    LoopPasses& passes() { return passes_; }

    qint64 read(char* data, qint64 max)
    {
        std::lock_guard lock(mutex_);
        if (passEnd_ >= 0 && handed_ >= passEnd_)
            beginNextPass();
        if (passEnd_ >= 0)
            max = std::min(max, passEnd_ - handed_);
        qint64 read = 0;
        if (file_.pos() < end_) {
            read = file_.read(data, std::min(max, end_ - file_.pos()));
        } else {
            read = max;
            std::memset(data, 0, size_t(read));
        }
        handed_ += std::max<qint64>(0, read);
        return read;
    }

private:
    qint64 byteAt(double ms) const
    {
        const qint64 frame = format_.bytesPerFrame();
        return dataStart_ + format_.bytesForDuration(static_cast<qint64>(ms * 1000)) / frame * frame;
    }
    void beginNextPass()
    {
        file_.seek(byteAt(passes_.loop()->fromMs));
        passes_.passBegins(handed_ - soundStart_);
        passEnd_ = handed_ + passes_.passBytes();
    }

    mutable std::mutex mutex_;           // the sink reads while the window thread points it on
    QFile file_;
    qint64 dataStart_;
    qint64 end_;                         // of the last whole frame
    QAudioFormat format_;
    qint64 handed_ = 0;                  // bytes given to the sink in all, silence too
    qint64 soundStart_ = 0;              // of handed_, where the voice of the last restart begins
    LoopPasses passes_;
    qint64 passEnd_ = -1;                // of handed_, where the pass ends; -1 without a loop
};

// The output is held ready from the start, so that neither the first Play nor any start after
// it waits for the server to wake it.
VoicePlayer::VoicePlayer(QObject* parent) : QObject(parent), standby_(std::make_unique<StandbyOutput>())
{
    standby_->keep(deviceId_);
    // The voice went on by the clock while the server was away; it sounds again from there.
    onSoundServerBack(this, [this] {
        if (playing_)
            SeekToMs(PositionMs());
    });
}
VoicePlayer::~VoicePlayer() { stopSink(); }

long VoicePlayer::OpenFile(const QString& fileName)
{
    CloseFile();
    error_.clear();
    if (fileName.isEmpty())
        return 0;
    QFile file;
    if (openRegularFile(file, fileName, QIODevice::ReadOnly, &error_) != FileKind::Regular)
        return -1;
    const std::optional<VoiceLayout> layout = readVoiceLayout(file);
    if (!layout) {
        error_ = QStringLiteral("not a 16-bit PCM WAV file");
        return -1;
    }
    if (!isDeviceSampleRate(layout->format.sampleRate())) {
        error_ = QStringLiteral("its header states a sample rate that no sound device makes");
        return -1;
    }
    fileName_ = fileName;
    format_ = layout->format;
    dataStart_ = layout->dataStart;
    dataBytes_ = layout->dataBytes;
    durationMs_ = static_cast<long>(format_.durationForBytes(static_cast<qint32>(std::min<qint64>(dataBytes_, INT32_MAX))) / 1000);
    return 0;
}

void VoicePlayer::CloseFile()
{
    stopSink();
    playing_ = false;
    fileName_.clear();
    dataBytes_ = 0;
    durationMs_ = 0;
    startMs_ = 0;
    loop_.reset();
}

void VoicePlayer::Play()
{
    if (!isOpen() || playing_)
        return;
    playing_ = true;
    startSink();
    clock_.start();   // once the sound has started: opening an output can take a while
}

void VoicePlayer::Pause()
{
    if (!playing_)
        return;
    startMs_ = PositionMs();
    playing_ = false;
    stopSink();
}

void VoicePlayer::SeekToMs(double ms)
{
    if (!isOpen())
        return;
    if (playing_ && turnsToNextPass(ms)) {
        startMs_ = ms;
        clock_.start();
        return;
    }
    startMs_ = std::clamp(ms, 0.0, double(durationMs_));
    if (playing_) {
        startSink();
        clock_.start();
    }
}

long VoicePlayer::PositionMs() const
{
    const std::optional<double> heard = heardMs();
    const double ms = heard ? *heard : playing_ ? startMs_ + clock_.elapsed() : startMs_;
    return static_cast<long>(std::min(ms, double(durationMs_)));
}

std::optional<double> VoicePlayer::heardMs() const
{
    if (!playing_ || !sink_)
        return std::nullopt;
    if (!source_->passes().loop())
        return heard_.heardMs(sink_->heardUs(), startMs_, sinkSoundUs_);
    const std::optional<double> heard = heard_.heardMs(sink_->heardUs(), 0, std::nullopt);
    if (!heard)
        return std::nullopt;
    return source_->passes().fileMsAt(qint64(*heard * 1000));
}

void VoicePlayer::setDeviceIndex(long index)
{
    deviceId_ = outputIdAt(index);
    standby_->keep(deviceId_);
}

qint64 VoicePlayer::soundPlayedUs() const
{
    return sink_ ? sink_->heardOrNoneUs() : 0;
}

void VoicePlayer::SetVolume(long level)
{
    volume_ = std::clamp(level, 0L, 100L) / 100.0;
    if (sink_)
        sink_->setVolume(volume_);
}

// A start carries on in the sink that plays: the voice from the new place takes the place of what
// the output has not taken yet, without a new stream for the server to set up.
void VoicePlayer::startSink()
{
    const std::optional<QByteArray> output = playableOutput(deviceId_);
    const qint64 frameBytes = format_.bytesPerFrame();
    const qint64 offset = format_.bytesForDuration(static_cast<qint64>(startMs_ * 1000)) / frameBytes * frameBytes;
    sinkSoundUs_ = std::max<qint64>(0, dataBytes_ - offset) / frameBytes * 1000000 / format_.sampleRate();
    heard_ = HeardCount();
    if (sink_ && output && *output == sink_->outputId() && !sink_->failed()) {
        ++sinkCommands_;
        sink_->carryOn([&] { source_->restartAt(startMs_, loop_); });
        return;
    }
    stopSink();
    const quint64 command = sinkCommands_;
    if (!output)
        return; // silent: the clock alone keeps the position
    auto source = std::make_shared<VoiceSamples>(fileName_, dataStart_, dataStart_ + dataBytes_, format_);
    source->restartAt(startMs_, loop_);
    auto sink = std::make_unique<SoundSink>(
        *output, format_.sampleRate(), format_.channelCount(),
        [source](char* data, qint64 max) { return source->read(data, max); }, volume_);
    // A call made while the sink started (its events ran) overtook this one.
    if (command == sinkCommands_) {
        sink_ = std::move(sink);
        source_ = std::move(source);
    }
}

// At the end of a pass a seek to the loop's start turns to the next pass, which the sink sounds
// right after it.
bool VoicePlayer::turnsToNextPass(double ms)
{
    if (!loop_ || !sink_ || sink_->failed() || std::abs(ms - loop_->fromMs) > 0.5 || source_->passes().loop() != loop_)
        return false;
    return source_->passes().turnToNextPass(sink_->heardOrNoneUs(), kNextPassNearUs);
}

void VoicePlayer::setLoopRangeMs(double fromMs, double toMs)
{
    const std::optional<SoundLoop> loop = toMs > fromMs ? std::optional(SoundLoop{fromMs, toMs}) : std::nullopt;
    if (loop == loop_)
        return;
    loop_ = loop;
    if (playing_)
        SeekToMs(PositionMs());
}

void VoicePlayer::stopSink()
{
    ++sinkCommands_;
    // Taken out first: the teardown may run events that call in again, and find nothing left.
    std::unique_ptr<SoundSink> sink = std::move(sink_);
    std::shared_ptr<VoiceSamples> source = std::move(source_);
}

void keepPicturesWithVoice(VideoCapX& video, VoicePlayer& voice)
{
    video.followSound([voice = QPointer(&voice)]() -> std::optional<double> {
        return voice ? voice->heardMs() : std::nullopt;
    });
}

} // namespace kestrova
