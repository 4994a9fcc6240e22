#include "controls/soundinput_p.h"

#include "controls/avdevices_p.h"
#include "controls/avowners_p.h"
#include "controls/encoderparts_p.h"
#include "controls/mediainput_p.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>

namespace kestrova {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kOpenBudget = std::chrono::seconds(5);
// A non-blocking device with nothing ready is asked again after this pause.
constexpr auto kRetryPause = std::chrono::milliseconds(2);
// Server inputs deliver blocks of about this length, so levels follow the sound closely.
constexpr int kBlocksPerSecond = 100;

const char* demuxerOf(AudioKind kind)
{
    switch (kind) {
    case AudioKind::Pulse:
        return "pulse";
    case AudioKind::Alsa:
        return "alsa";
    case AudioKind::Virtual:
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

} // namespace

struct SoundInputReader::Device {
    av::FormatPtr format;
    av::CodecPtr decoder;
    av::ResamplerPtr resampler;  // to signed 16-bit interleaved in the reader's format
    int stream = -1;
    Clock::time_point openUntil; // while opening: FFmpeg's waits end here
};

SoundInputReader::SoundInputReader() : device_(std::make_unique<Device>()) {}

SoundInputReader::~SoundInputReader()
{
    stop();
}

std::unique_ptr<SoundInputReader> SoundInputReader::open(const AudioInputDevice& input, const SoundFormat& format,
                                                         QString* error)
{
    std::unique_ptr<SoundInputReader> reader(new SoundInputReader());
    if (!reader->openDevice(input, format, error) || !reader->openConverter(input, format, error))
        return nullptr;
    reader->device_->openUntil = Clock::time_point::max();
    return reader;
}

bool SoundInputReader::openDevice(const AudioInputDevice& input, const SoundFormat& format, QString* error)
{
    av::registerDevices();
    const AVInputFormat* demuxer = av_find_input_format(demuxerOf(input.kind));
    if (!demuxer)
        return av::fail(error, "this FFmpeg has no input for the sound device");
    Device& device = *device_;
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        return av::fail(error, "out of memory");
    device.openUntil = Clock::now() + kOpenBudget;
    raw->interrupt_callback.callback = [](void* opaque) -> int {
        auto* reader = static_cast<SoundInputReader*>(opaque);
        return reader->stop_ || Clock::now() > reader->device_->openUntil ? 1 : 0;
    };
    raw->interrupt_callback.opaque = this;
    // A real device that has nothing ready returns at once, so that a stop is never kept waiting.
    if (input.kind != AudioKind::Virtual)
        raw->flags |= AVFMT_FLAG_NONBLOCK;
    AVDictionary* options = optionsFor(input, format);
    const int rc = avformat_open_input(&raw, input.source.toUtf8().constData(), demuxer, &options);
    av_dict_free(&options);
    device.format.reset(raw);
    if (rc < 0)
        return av::fail(error, QString("cannot open %1: %2").arg(input.name, av::errorText(rc)));
    device.stream = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (device.stream < 0)
        return av::fail(error, QString("%1 gives no sound").arg(input.name));
    const AVCodecParameters* parameters = raw->streams[device.stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    device.decoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!device.decoder || avcodec_parameters_to_context(device.decoder.get(), parameters) < 0
        || avcodec_open2(device.decoder.get(), codec, nullptr) < 0 || device.decoder->sample_rate <= 0)
        return av::fail(error, QString("cannot decode the sound of %1").arg(input.name));
    return true;
}

bool SoundInputReader::openConverter(const AudioInputDevice& input, const SoundFormat& format, QString* error)
{
    const AVCodecContext& decoder = *device_->decoder;
    const int deviceChannels = decoder.ch_layout.nb_channels;
    sampleRate_ = format.sampleRate > 0 ? format.sampleRate : decoder.sample_rate;
    channels_ = format.channels > 0 ? std::clamp(format.channels, 1, 2) : (deviceChannels >= 2 ? 2 : 1);
    AVChannelLayout in{};
    if (decoder.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, deviceChannels);
    else
        av_channel_layout_copy(&in, &decoder.ch_layout);
    AVChannelLayout out{};
    av_channel_layout_default(&out, channels_);
    SwrContext* made = nullptr;
    const int rc = swr_alloc_set_opts2(&made, &out, AV_SAMPLE_FMT_S16, sampleRate_, &in, decoder.sample_fmt,
                                       decoder.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    device_->resampler.reset(made);
    // A mono input read in stereo keeps its full level in both channels.
    const double monoToStereo[2] = {1.0, 1.0};
    if (made && deviceChannels == 1 && channels_ == 2)
        swr_set_matrix(made, monoToStereo, 1);
    if (rc < 0 || swr_init(made) < 0)
        return av::fail(error, QString("cannot convert the sound of %1").arg(input.name));
    return true;
}

void SoundInputReader::start(std::function<void(AudioBlock)> block, std::function<void(const QString&)> ended)
{
    if (worker_.joinable() || stop_)
        return;
    block_ = std::move(block);
    ended_ = std::move(ended);
    worker_ = std::thread([this] { run(); });
}

void SoundInputReader::stop()
{
    stop_ = true;
    std::lock_guard lock(stopping_);
    if (worker_.joinable())
        worker_.join();
}

void SoundInputReader::run()
{
    Device& device = *device_;
    av::PacketPtr packet = av::newPacket();
    av::FramePtr frame = av::newFrame();
    while (!stop_) {
        const int rc = av_read_frame(device.format.get(), packet.get());
        if (rc == AVERROR(EAGAIN)) {
            std::this_thread::sleep_for(kRetryPause);
            continue;
        }
        if (rc < 0) {
            if (!stop_ && ended_)
                ended_(rc == AVERROR_EOF ? QString("the sound ended") : av::errorText(rc));
            return;
        }
        const Clock::time_point captured = Clock::now();
        if (packet->stream_index == device.stream && avcodec_send_packet(device.decoder.get(), packet.get()) >= 0) {
            while (avcodec_receive_frame(device.decoder.get(), frame.get()) >= 0) {
                deliver(*frame, captured);
                av_frame_unref(frame.get());
            }
        }
        av_packet_unref(packet.get());
    }
}

// Converts one decoded frame to the reader's format and hands it on.
void SoundInputReader::deliver(AVFrame& frame, Clock::time_point captured)
{
    SwrContext* resampler = device_->resampler.get();
    const int capacity = swr_get_out_samples(resampler, frame.nb_samples);
    if (capacity <= 0)
        return;
    AudioBlock block{std::vector<qint16>(size_t(capacity) * size_t(channels_)), captured};
    uint8_t* out[] = {reinterpret_cast<uint8_t*>(block.samples.data())};
    const int converted = swr_convert(resampler, out, capacity, const_cast<const uint8_t**>(frame.extended_data),
                                      frame.nb_samples);
    if (converted <= 0)
        return;
    block.samples.resize(size_t(converted) * size_t(channels_));
    block_(std::move(block));
}

} // namespace kestrova
