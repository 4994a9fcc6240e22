#include "controls/soundinput_p.h"

#include "controls/avdevices_p.h"
#include "controls/avowners_p.h"
#include "controls/encoderparts_p.h"
#include "controls/mediainput_p.h"
#include "controls/scriptedsound_p.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>

namespace kestrova {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kOpenBudget = std::chrono::seconds(5);
// A non-blocking device with nothing ready is asked again after this pause.
constexpr auto kRetryPause = std::chrono::milliseconds(2);
// Server inputs deliver blocks of about this length, so levels follow the sound closely.
constexpr int kBlocksPerSecond = 100;
// The capture times are worked out from the reads of this long a past: long enough to reach past
// any lag of a busy machine, short enough that the device's clock cannot drift from ours in it.
constexpr auto kCaptureWindow = std::chrono::seconds(10);

const char* demuxerOf(AudioKind kind)
{
    switch (kind) {
    case AudioKind::Pulse:
        return "pulse";
    case AudioKind::Alsa:
        return "alsa";
    case AudioKind::Virtual:
    case AudioKind::Scripted:
        break;
    }
    return "lavfi";
}

// A real input is asked for the format wanted; a virtual one gives its graph's.
AVDictionary* optionsFor(const AudioInputDevice& device, const SoundFormat& format)
{
    AVDictionary* options = nullptr;
    if (device.kind == AudioKind::Virtual || format.sampleRate <= 0 || format.channels <= 0)
        return options;
    av_dict_set_int(&options, "sample_rate", format.sampleRate, 0);
    av_dict_set_int(&options, "channels", format.channels, 0);
    if (device.kind == AudioKind::Pulse)
        av_dict_set_int(&options, "fragment_size", format.sampleRate * format.channels * 2 / kBlocksPerSecond, 0);
    return options;
}

// The sound as the device gives it, before conversion.
struct InputSound {
    AVChannelLayout layout{};
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_S16;
    int sampleRate = 0;
    ~InputSound() { av_channel_layout_uninit(&layout); }
};

} // namespace

// Everything the worker uses. The reader and its worker share it, so that a worker held in a
// device can be left behind and free it when the device lets go.
struct SoundInputReader::Shared {
    // The device: FFmpeg's input, or a scripted source (tests).
    av::FormatPtr format;
    av::CodecPtr decoder;
    int stream = -1;
    std::shared_ptr<ScriptedSoundSource> scripted;
    av::ResamplerPtr resampler;  // to signed 16-bit interleaved in the reader's format
    int channels = 0;            // of the blocks delivered
    std::atomic<Clock::time_point> openUntil{Clock::time_point::max()};  // FFmpeg's waits end here
    std::atomic<bool> stop{false};
    std::atomic<Clock::time_point> endAfter{Clock::time_point::max()};   // the reading ends past this sound
    std::atomic<Clock::time_point> lastDelivery{Clock::time_point::min()};

    // The worker's: where the device's samples were captured. A sample is never read before it
    // was captured, so each read bounds the instant the first sample was captured from above;
    // the lowest bound of the recent reads is taken (a block read late does not move it).
    int inputRate = 0;
    int64_t samplesRead = 0;
    std::deque<std::pair<Clock::time_point, Clock::time_point>> firstSampleBounds;  // (read at, bound)

    // The calls out: none starts once `closed` is set.
    std::mutex calls;
    bool closed = false;
    std::function<void(AudioBlock)> block;
    std::function<void(const QString&)> ended;

    // The worker's end, for a stop that waits a bounded time.
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;

    bool openDevice(const AudioInputDevice& input, const SoundFormat& format, InputSound& sound, QString* error);
    bool openScripted(const AudioInputDevice& input, InputSound& sound, QString* error);
    bool openConverter(const InputSound& sound, int sampleRate);
    void run();
    void readDevice();
    void readScripted();
    void deliver(const uint8_t* const* data, int samples, Clock::time_point readAt);
    Clock::time_point capturedThrough(int samples, Clock::time_point readAt);
    void tellEnded(const QString& why);
};

SoundInputReader::SoundInputReader() : shared_(std::make_shared<Shared>()) {}

SoundInputReader::~SoundInputReader()
{
    stop();
}

std::unique_ptr<SoundInputReader> SoundInputReader::open(const AudioInputDevice& input, const SoundFormat& format,
                                                         QString* error)
{
    std::unique_ptr<SoundInputReader> reader(new SoundInputReader());
    Shared& shared = *reader->shared_;
    InputSound sound;
    const bool opened = input.kind == AudioKind::Scripted ? shared.openScripted(input, sound, error)
                                                          : shared.openDevice(input, format, sound, error);
    shared.openUntil = Clock::time_point::max();
    if (!opened)
        return nullptr;
    const int inputChannels = sound.layout.nb_channels;
    reader->sampleRate_ = format.sampleRate > 0 ? format.sampleRate : sound.sampleRate;
    reader->channels_ = format.channels > 0 ? std::clamp(format.channels, 1, 2) : (inputChannels >= 2 ? 2 : 1);
    shared.channels = reader->channels_;
    shared.inputRate = sound.sampleRate;
    if (!shared.openConverter(sound, reader->sampleRate_)) {
        av::fail(error, QString("cannot convert the sound of %1").arg(input.name));
        return nullptr;
    }
    return reader;
}

bool SoundInputReader::Shared::openDevice(const AudioInputDevice& input, const SoundFormat& wanted, InputSound& sound,
                                          QString* error)
{
    av::registerDevices();
    const AVInputFormat* demuxer = av_find_input_format(demuxerOf(input.kind));
    if (!demuxer)
        return av::fail(error, "this FFmpeg has no input for the sound device");
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        return av::fail(error, "out of memory");
    openUntil = Clock::now() + kOpenBudget;
    raw->interrupt_callback.callback = [](void* opaque) -> int {
        auto* shared = static_cast<Shared*>(opaque);
        return shared->stop || Clock::now() > shared->openUntil.load() ? 1 : 0;
    };
    raw->interrupt_callback.opaque = this;
    // A real device that has nothing ready returns at once, so that a stop is never kept waiting
    // by an input that honours it.
    if (input.kind != AudioKind::Virtual)
        raw->flags |= AVFMT_FLAG_NONBLOCK;
    AVDictionary* options = optionsFor(input, wanted);
    const int rc = avformat_open_input(&raw, input.source.toUtf8().constData(), demuxer, &options);
    av_dict_free(&options);
    format.reset(raw);
    if (rc < 0)
        return av::fail(error, QString("cannot open %1: %2").arg(input.name, av::errorText(rc)));
    stream = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0)
        return av::fail(error, QString("%1 gives no sound").arg(input.name));
    const AVCodecParameters* parameters = raw->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    decoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), parameters) < 0
        || avcodec_open2(decoder.get(), codec, nullptr) < 0 || decoder->sample_rate <= 0)
        return av::fail(error, QString("cannot decode the sound of %1").arg(input.name));
    if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&sound.layout, decoder->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&sound.layout, &decoder->ch_layout);
    sound.sampleFormat = decoder->sample_fmt;
    sound.sampleRate = decoder->sample_rate;
    return true;
}

bool SoundInputReader::Shared::openScripted(const AudioInputDevice& input, InputSound& sound, QString* error)
{
    const ScriptedSoundScript script = scriptedSoundInput(input.source);
    scripted = script ? script() : nullptr;
    if (!scripted || scripted->sampleRate() <= 0 || scripted->channels() < 1 || scripted->channels() > 2)
        return av::fail(error, QString("cannot open %1").arg(input.name));
    av_channel_layout_default(&sound.layout, scripted->channels());
    sound.sampleFormat = AV_SAMPLE_FMT_S16;
    sound.sampleRate = scripted->sampleRate();
    return true;
}

bool SoundInputReader::Shared::openConverter(const InputSound& sound, int sampleRate)
{
    AVChannelLayout out{};
    av_channel_layout_default(&out, channels);
    AVChannelLayout in{};
    av_channel_layout_copy(&in, &sound.layout);
    SwrContext* made = nullptr;
    const int rc = swr_alloc_set_opts2(&made, &out, AV_SAMPLE_FMT_S16, sampleRate, &in, sound.sampleFormat,
                                       sound.sampleRate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    resampler.reset(made);
    // A mono input read in stereo keeps its full level in both channels.
    const double monoToStereo[2] = {1.0, 1.0};
    if (made && sound.layout.nb_channels == 1 && channels == 2)
        swr_set_matrix(made, monoToStereo, 1);
    return rc >= 0 && swr_init(made) >= 0;
}

void SoundInputReader::start(std::function<void(AudioBlock)> block, std::function<void(const QString&)> ended)
{
    Shared& shared = *shared_;
    if (worker_.joinable() || shared.stop)
        return;
    shared.block = std::move(block);
    shared.ended = std::move(ended);
    shared.lastDelivery = Clock::now();
    worker_ = std::thread([held = shared_] {
        held->run();
        std::lock_guard lock(held->doneMutex);
        held->done = true;
        held->doneSignal.notify_all();
    });
}

void SoundInputReader::endAfter(Clock::time_point instant)
{
    Shared& shared = *shared_;
    shared.endAfter = instant;
    // A device silent for a while before gets its full patience from now.
    shared.lastDelivery = std::max(shared.lastDelivery.load(), Clock::now());
}

bool SoundInputReader::ended() const
{
    std::lock_guard lock(shared_->doneMutex);
    return shared_->done || !worker_.joinable();
}

Clock::time_point SoundInputReader::lastDelivery() const
{
    return shared_->lastDelivery;
}

bool SoundInputReader::stop(std::chrono::milliseconds patience)
{
    Shared& shared = *shared_;
    shared.stop = true;
    std::lock_guard lock(stopping_);
    {
        std::lock_guard closing(shared.calls);   // a call under way ends first
        shared.closed = true;
    }
    if (!worker_.joinable())
        return answered_;
    std::unique_lock waiting(shared.doneMutex);
    answered_ = shared.doneSignal.wait_for(waiting, patience, [&shared] { return shared.done; });
    waiting.unlock();
    if (answered_)
        worker_.join();
    else
        worker_.detach();   // held in the device: it ends by itself, freeing what it shares
    return answered_;
}

void SoundInputReader::Shared::run()
{
    if (scripted)
        readScripted();
    else
        readDevice();
}

void SoundInputReader::Shared::readDevice()
{
    av::PacketPtr packet = av::newPacket();
    av::FramePtr frame = av::newFrame();
    while (!stop) {
        const int rc = av_read_frame(format.get(), packet.get());
        if (rc == AVERROR(EAGAIN)) {
            std::this_thread::sleep_for(kRetryPause);
            continue;
        }
        if (rc < 0) {
            tellEnded(rc == AVERROR_EOF ? QString("the sound ended") : av::errorText(rc));
            return;
        }
        const Clock::time_point readAt = Clock::now();
        if (packet->stream_index == stream && avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
            while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
                deliver(frame->extended_data, frame->nb_samples, readAt);
                av_frame_unref(frame.get());
            }
        }
        av_packet_unref(packet.get());
    }
}

void SoundInputReader::Shared::readScripted()
{
    std::vector<qint16> samples;
    const int sourceChannels = scripted->channels();
    while (!stop) {
        if (!scripted->read(samples)) {
            tellEnded("the sound ended");
            return;
        }
        const uint8_t* data[] = {reinterpret_cast<const uint8_t*>(samples.data())};
        deliver(data, int(samples.size()) / sourceChannels, Clock::now());
    }
}

void SoundInputReader::Shared::tellEnded(const QString& why)
{
    std::lock_guard lock(calls);
    if (!closed && !stop && ended)
        ended(why);
}

// When the last of `samples` more samples, read at `readAt`, was captured.
Clock::time_point SoundInputReader::Shared::capturedThrough(int samples, Clock::time_point readAt)
{
    samplesRead += samples;
    const auto sinceFirst = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(double(samplesRead) / std::max(1, inputRate)));
    const Clock::time_point bound = readAt - sinceFirst;
    while (!firstSampleBounds.empty() && firstSampleBounds.back().second >= bound)
        firstSampleBounds.pop_back();
    firstSampleBounds.emplace_back(readAt, bound);
    while (firstSampleBounds.front().first < readAt - kCaptureWindow)
        firstSampleBounds.pop_front();
    return firstSampleBounds.front().second + sinceFirst;
}

// Converts one piece of the device's sound to the reader's format and hands it on. Once the
// sound reaches the instant the reading is to end after, the reading ends.
void SoundInputReader::Shared::deliver(const uint8_t* const* data, int samples, Clock::time_point readAt)
{
    const Clock::time_point captured = capturedThrough(samples, readAt);
    lastDelivery = readAt;
    if (captured >= endAfter.load())
        stop = true;
    SwrContext* converter = resampler.get();
    const int capacity = swr_get_out_samples(converter, samples);
    if (capacity <= 0)
        return;
    AudioBlock converted{std::vector<qint16>(size_t(capacity) * size_t(channels)), captured};
    uint8_t* out[] = {reinterpret_cast<uint8_t*>(converted.samples.data())};
    const int made = swr_convert(converter, out, capacity, const_cast<const uint8_t**>(data), samples);
    if (made <= 0)
        return;
    converted.samples.resize(size_t(made) * size_t(channels));
    std::lock_guard lock(calls);
    if (!closed)
        block(std::move(converted));
}

} // namespace kestrova
