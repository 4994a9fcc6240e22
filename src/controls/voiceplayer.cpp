#include "controls/voiceplayer.h"

#include "controls/soundsink_p.h"

#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>

namespace kestrova {

namespace {

struct WavLayout {
    QAudioFormat format;
    qint64 dataStart = 0;
    qint64 dataBytes = 0;
};

quint32 le32(const char* p) { quint32 v; std::memcpy(&v, p, 4); return qFromLittleEndian(v); }
quint16 le16(const char* p) { quint16 v; std::memcpy(&v, p, 2); return qFromLittleEndian(v); }

// Finds the "fmt " and "data" chunks of a RIFF WAVE file; only 16-bit PCM is played.
bool readWavLayout(QFile& file, WavLayout& out)
{
    char header[12];
    if (file.read(header, 12) != 12 || std::memcmp(header, "RIFF", 4) || std::memcmp(header + 8, "WAVE", 4))
        return false;
    bool haveFormat = false;
    char chunk[8];
    while (file.read(chunk, 8) == 8) {
        const qint64 size = le32(chunk + 4);
        const qint64 body = file.pos();
        if (!std::memcmp(chunk, "fmt ", 4) && size >= 16) {
            char fmt[16];
            if (file.read(fmt, 16) != 16 || le16(fmt) != 1 || le16(fmt + 14) != 16)
                return false;
            out.format.setChannelCount(le16(fmt + 2));
            out.format.setSampleRate(static_cast<int>(le32(fmt + 4)));
            out.format.setSampleFormat(QAudioFormat::Int16);
            haveFormat = out.format.channelCount() > 0 && out.format.sampleRate() > 0;
        } else if (!std::memcmp(chunk, "data", 4)) {
            out.dataStart = body;
            out.dataBytes = std::min(size, file.size() - body); // a cut-off file plays what it has
            return haveFormat && out.dataBytes > 0;
        }
        if (!file.seek(body + size + (size & 1)))
            return false;
    }
    return false;
}

// The samples of the file from a byte offset on, as a device the sink pulls from.
class SampleRange : public QIODevice {
public:
    SampleRange(const QString& path, qint64 start, qint64 end) : file_(path), end_(end)
    {
        if (file_.open(QIODevice::ReadOnly) && file_.seek(start))
            open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 left = end_ - file_.pos();
        return left <= 0 ? -1 : file_.read(data, std::min(max, left));
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile file_;
    qint64 end_;
};

} // namespace

VoicePlayer::VoicePlayer(QObject* parent) : QObject(parent) {}
VoicePlayer::~VoicePlayer() { stopSink(); }

long VoicePlayer::OpenFile(const QString& fileName)
{
    CloseFile();
    if (fileName.isEmpty())
        return 0;
    QFile file(fileName);
    WavLayout layout;
    if (!file.open(QIODevice::ReadOnly) || !readWavLayout(file, layout))
        return -1;
    fileName_ = fileName;
    format_ = layout.format;
    dataStart_ = layout.dataStart;
    dataBytes_ = layout.dataBytes;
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
    startMs_ = std::clamp(ms, 0.0, double(durationMs_));
    if (playing_) {
        startSink();
        clock_.start();
    }
}

long VoicePlayer::PositionMs() const
{
    const double ms = playing_ ? startMs_ + clock_.elapsed() : startMs_;
    return static_cast<long>(std::min(ms, double(durationMs_)));
}

qint64 VoicePlayer::soundPlayedUs() const
{
    return sink_ ? sink_->processedUSecs() : 0;
}

void VoicePlayer::SetVolume(long level)
{
    volume_ = std::clamp(level, 0L, 100L) / 100.0;
    if (sink_)
        sink_->setVolume(volume_);
}

void VoicePlayer::startSink()
{
    stopSink();
    const quint64 command = sinkCommands_;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull() || !device.isFormatSupported(format_))
        return; // silent: the clock alone keeps the position
    const qint64 frameBytes = format_.bytesPerFrame();
    const qint64 offset = format_.bytesForDuration(static_cast<qint64>(startMs_ * 1000)) / frameBytes * frameBytes;
    QAudioSink* sink = startedSink(device, format_, new SampleRange(fileName_, dataStart_ + offset, dataStart_ + dataBytes_),
                                   volume_);
    // A call made while the sink started (its events ran) overtook this one.
    if (command == sinkCommands_)
        sink_ = sink;
    else
        retireSink(sink);
}

void VoicePlayer::stopSink()
{
    ++sinkCommands_;
    if (QAudioSink* sink = std::exchange(sink_, nullptr))
        retireSink(sink);
}

} // namespace kestrova
