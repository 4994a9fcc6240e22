#include "controls/audioplayback.h"

#include <algorithm>

#include "controls/audiodecoder.h"
#include "controls/heardcount.h"
#include "controls/looppasses.h"
#include "controls/soundserver_p.h"
#include "controls/soundsink_p.h"

#include <QTimer>

#include <condition_variable>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace kestrova {

// PCM bytes between the decoding thread and the sink, bounded: push waits while the queue is
// full, until bytes are taken or the queue is closed.
class PcmQueue {
public:
    static constexpr qint64 kCapacity = 256 * 1024; // about 1.4 s at 48 kHz stereo 16-bit

    // Runs on the pushing thread whenever sound comes into a queue that had run dry.
    void setRefilled(std::function<void()> refilled) { refilled_ = std::move(refilled); }

    bool push(QByteArray pcm)
    {
        runSoundFeedHookForTests();
        bool wasDry = false;
        {
            std::unique_lock lock(mutex_);
            space_.wait(lock, [&] { return closed_ || bytes_ < kCapacity; });
            if (closed_)
                return false;
            wasDry = bytes_ == 0;
            bytes_ += pcm.size();
            chunks_.push_back(std::move(pcm));
        }
        if (wasDry && refilled_)
            refilled_();
        return true;
    }

    qint64 take(char* data, qint64 max)
    {
        qint64 taken = 0;
        {
            std::lock_guard lock(mutex_);
            while (taken < max && !chunks_.empty()) {
                QByteArray& front = chunks_.front();
                const qint64 n = std::min<qint64>(max - taken, front.size() - offset_);
                std::memcpy(data + taken, front.constData() + offset_, size_t(n));
                taken += n;
                offset_ += n;
                if (offset_ == front.size()) {
                    chunks_.pop_front();
                    offset_ = 0;
                }
            }
            bytes_ -= taken;
            takenTotal_ += taken;
        }
        space_.notify_all();
        return taken;
    }

    // The decoder has pushed the last of the sound.
    void finish()
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }

    // Empties the queue for a sound that follows the one it carried (the feeder of that one has
    // been joined): what the sink did not take of it is dropped.
    void restart()
    {
        std::lock_guard lock(mutex_);
        chunks_.clear();
        offset_ = 0;
        bytes_ = 0;
        takenTotal_ = 0;
        closed_ = false;
        finished_ = false;
    }

    // Bytes the sink took, once the whole sound went through the queue; empty before.
    std::optional<qint64> allTaken() const
    {
        std::lock_guard lock(mutex_);
        if (!finished_ || bytes_ > 0)
            return std::nullopt;
        return takenTotal_;
    }

    void close()
    {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        space_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable space_;
    std::deque<QByteArray> chunks_;
    qint64 offset_ = 0; // bytes of the front chunk already taken
    qint64 bytes_ = 0;  // not yet taken
    qint64 takenTotal_ = 0;  // of the sound it carries now
    bool closed_ = false;
    bool finished_ = false;
    std::function<void()> refilled_;
};

// The sink's side of the queue, read on the sound server's thread and never waiting: what the
// queue holds, after the whole sound silence, and nothing while the decoder has fallen behind (as
// on a busy machine); the sink is woken when sound comes again.
SoundFill queueFill(std::shared_ptr<PcmQueue> queue)
{
    return [queue = std::move(queue)](char* data, qint64 max) -> qint64 {
        const qint64 taken = queue->take(data, max);
        if (taken > 0)
            return taken;
        if (queue->allTaken()) {
            std::memset(data, 0, size_t(max));
            return max;
        }
        countDrySoundReadForTests();
        return 0;
    };
}

// The sound playing: the feeder thread decoding into the queue that the sink plays from. A sink
// carries on from one start's sound into the next one's.
struct AudioPlayback::Stream {
    std::shared_ptr<PcmQueue> queue;
    std::thread feeder;
    std::unique_ptr<SoundSink> sink;   // plays from the queue
    int sampleRate = 0;
    HeardCount heard;
    LoopPasses passes;            // of the sound that loops, if it does

    ~Stream() { endFeed(); }

    // Decodes the file's sound from `ms` on into the queue; with a loop, from its start again at
    // its end, pass after pass, each pass exactly the loop's length (silence makes up for sound
    // that ends sooner).
    void feed(std::shared_ptr<AudioDecoder> decoder, double ms, std::optional<SoundLoop> loopOver)
    {
        passes.begin(ms, loopOver, sampleRate, AudioDecoder::kBytesPerFrame);
        feeder = std::thread([this, decoder = std::move(decoder), queue = queue, ms] {
            if (!decoder->seek(ms)) {
                queue->finish();
                return;
            }
            const std::optional<SoundLoop> loop = passes.loop();
            qint64 pushed = 0;
            qint64 passEnd = loop ? passes.firstPassBytes() : -1;
            for (;;) {
                QByteArray pcm = decoder->next();
                if (passEnd < 0 && pcm.isEmpty()) {
                    queue->finish();
                    return;
                }
                if (passEnd >= 0 && (pcm.isEmpty() || pushed + pcm.size() >= passEnd)) {
                    if (pcm.isEmpty())
                        pcm = QByteArray(int(passEnd - pushed), '\0');
                    pcm.truncate(int(passEnd - pushed));
                    if (!pcm.isEmpty() && !queue->push(pcm))
                        return;
                    pushed = passEnd;
                    if (!decoder->seek(loop->fromMs)) {
                        queue->finish();
                        return;
                    }
                    passes.passBegins(pushed);
                    passEnd = pushed + passes.passBytes();
                    continue;
                }
                if (!queue->push(pcm))
                    return;
                pushed += pcm.size();
            }
        });
    }

    void endFeed()
    {
        queue->close();
        if (feeder.joinable())
            feeder.join();
    }

    // The sound from `ms` on follows in the same sink, heard as soon as what the output holds.
    void carryOn(std::shared_ptr<AudioDecoder> decoder, double ms, std::optional<SoundLoop> loopOver)
    {
        endFeed();
        sink->carryOn([this] { queue->restart(); });
        heard = HeardCount();
        feed(std::move(decoder), ms, loopOver);
    }

    // A start at the loop's start at the end of a pass turns the pictures to the next one, which
    // the sink sounds right after it; anywhere else it is a seek.
    bool turnToNextPass()
    {
        return passes.turnToNextPass(sink->heardOrNoneUs(), kNextPassNearUs);
    }

    qint64 usOf(qint64 bytes) const { return bytes * 1000000 / (qint64(sampleRate) * AudioDecoder::kBytesPerFrame); }
};

namespace {
// How long a sink whose sound ended with the pictures is kept for a start to carry on in (the
// next pass of a loop starts as soon as the window hears of the end).
constexpr int kKeepEndedMs = 2000;
} // namespace

QStringList audioOutputNames()
{
    return soundOutputNames();
}

void onSoundOutputGone(QObject* context, std::function<void()> run)
{
    QObject::connect(&SoundServer::instance(), &SoundServer::lost, context, std::move(run));
}

QString soundOutputGoneText()
{
    return QStringLiteral("The sound system has stopped: the video plays on without sound, and the sound comes "
                          "back by itself as soon as the sound system does.");
}

// The output is held ready from the start, so that neither the first Play nor any start after
// it waits for the server to wake it.
AudioPlayback::AudioPlayback(QObject* parent) : QObject(parent), standby_(std::make_unique<StandbyOutput>())
{
    standby_->keep(deviceId_);
    onSoundServerBack(this, [this] { emit outputBack(); });
}

AudioPlayback::~AudioPlayback()
{
    stop();
}

void AudioPlayback::setFile(const QString& path)
{
    stop();
    path_ = path;
    loop_.reset();
    decoder_.reset();
    decoderTried_ = false;
}

void AudioPlayback::setDeviceIndex(long index)
{
    deviceId_ = outputIdAt(index);
    standby_->keep(deviceId_);
}

void AudioPlayback::setVolume(double volume)
{
    volume_ = std::clamp(volume, 0.0, 1.0);
    if (stream_)
        stream_->sink->setVolume(muted_ ? 0.0 : volume_);
}

void AudioPlayback::setMuted(bool muted)
{
    muted_ = muted;
    if (stream_)
        stream_->sink->setVolume(muted_ ? 0.0 : volume_);
}

// The sound stream is opened at the first start, once per file, on the window thread (a header
// read); the feeder thread does the seeking and decoding.
bool AudioPlayback::ensureDecoder()
{
    if (!decoderTried_ && !path_.isEmpty()) {
        decoderTried_ = true;
        auto decoder = std::make_shared<AudioDecoder>();
        if (decoder->open(path_))
            decoder_ = std::move(decoder);
    }
    return decoder_ != nullptr;
}

// A start carries on in the sink that plays, or whose sound just ended: the new sound takes the
// place of what the output has not taken yet, so it is heard as soon as a new sink's would be,
// without a new stream for the server to set up.
void AudioPlayback::start(double fromMs)
{
    if (turnsToNextPass(fromMs))
        return;
    std::unique_ptr<Stream> carried = carriedStream();
    stop();
    const quint64 command = commands_;
    // The sound is opened with or without a device, so a damaged one is told of either way.
    if (!ensureDecoder())
        return;
    const std::optional<QByteArray> output = playableOutput(deviceId_);
    if (!output)
        return;
    if (carried && carried->sink->outputId() == *output && carried->sampleRate == decoder_->sampleRate()) {
        carried->carryOn(decoder_, fromMs, loop_);
        carried->sink->setVolume(muted_ ? 0.0 : volume_);
        stream_ = std::move(carried);
        return;
    }
    carried.reset();
    auto stream = std::make_unique<Stream>();
    stream->queue = std::make_shared<PcmQueue>();
    stream->sampleRate = decoder_->sampleRate();
    stream->sink = std::make_unique<SoundSink>(*output, stream->sampleRate, AudioDecoder::kChannels,
                                               queueFill(stream->queue), muted_ ? 0.0 : volume_);
    stream->queue->setRefilled([sink = stream->sink.get()] { sink->wake(); });
    stream->feed(decoder_, fromMs, loop_);
    // A start or stop called while the sink started (its events ran) overtook this one.
    if (command == commands_)
        stream_ = std::move(stream);
}

qint64 AudioPlayback::soundPlayedUs() const
{
    return stream_ ? stream_->sink->heardOrNoneUs() : 0;
}

std::optional<double> AudioPlayback::heardMs()
{
    if (!stream_)
        return std::nullopt;
    Stream& stream = *stream_;
    const std::optional<qint64> taken = stream.queue->allTaken();
    const std::optional<double> heard =
        stream.heard.heardMs(stream.sink->heardUs(), 0, taken ? std::optional(stream.usOf(*taken)) : std::nullopt);
    if (!heard)
        return std::nullopt;
    return stream.passes.fileMsAt(qint64(*heard * 1000));
}

void AudioPlayback::stop()
{
    ++commands_;
    // Taken out first: the teardown may run events that call in again, and find nothing left.
    std::unique_ptr<Stream> stream = std::move(stream_);
    std::unique_ptr<Stream> ended = std::move(ended_);
}

void AudioPlayback::end()
{
    // A looping sound goes on into its next pass, which a start at the loop's start turns to.
    const bool looping = stream_ && stream_->passes.loop() && stream_->passes.loop() == loop_;
    std::unique_ptr<Stream> stream = looping ? std::move(stream_) : carriedStream();
    stop();
    if (!stream)
        return;
    if (!looping)
        stream->endFeed();
    ended_ = std::move(stream);
    QTimer::singleShot(kKeepEndedMs, this, [this, command = commands_] {
        if (command == commands_)
            stop();
    });
}

// The sound loops over the loop set, and a start at its start comes at the end of a pass: the
// sound goes on as it is, into the next pass, and the pictures turn to it.
bool AudioPlayback::turnsToNextPass(double fromMs)
{
    Stream* stream = stream_ ? stream_.get() : ended_.get();
    if (!stream || !loop_ || stream->passes.loop() != loop_ || std::abs(fromMs - loop_->fromMs) > 0.5
        || stream->sink->failed() || !stream->turnToNextPass())
        return false;
    ++commands_;
    if (!stream_)
        stream_ = std::move(ended_);
    stream_->sink->setVolume(muted_ ? 0.0 : volume_);
    return true;
}

// Taken out of the player: the sink whose sound ended, or the one playing, while the server
// keeps it. Null when there is none.
std::unique_ptr<AudioPlayback::Stream> AudioPlayback::carriedStream()
{
    std::unique_ptr<Stream> ended = std::move(ended_);
    if (ended && !ended->sink->failed())
        return ended;
    if (stream_ && !stream_->sink->failed())
        return std::move(stream_);
    return nullptr;
}

} // namespace kestrova
