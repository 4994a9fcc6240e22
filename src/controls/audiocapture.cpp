#include "controls/audiocapture_p.h"

#include "controls/avdevices_p.h"
#include "controls/avowners_p.h"
#include "controls/mediainput_p.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace kestrova {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kOpenBudget = std::chrono::seconds(5);
constexpr auto kRetryPause = std::chrono::milliseconds(2);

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

} // namespace

struct AudioCaptureSession::Device {
    av::FormatPtr format;
    av::CodecPtr decoder;
    av::ResamplerPtr resampler;
    int stream = -1;
    Clock::time_point openUntil;
};

AudioCaptureSession::AudioCaptureSession() : device_(std::make_unique<Device>()) {}

AudioCaptureSession::~AudioCaptureSession()
{
    stop();
}

std::unique_ptr<AudioCaptureSession> AudioCaptureSession::open(const AudioInputDevice& input, QString* error)
{
    av::registerDevices();
    const AVInputFormat* demuxer = av_find_input_format(demuxerOf(input.kind));
    if (!demuxer) {
        *error = "this FFmpeg has no input for the sound device";
        return nullptr;
    }
    std::unique_ptr<AudioCaptureSession> session(new AudioCaptureSession());
    Device& device = *session->device_;
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        *error = "out of memory";
        return nullptr;
    }
    device.openUntil = Clock::now() + kOpenBudget;
    raw->interrupt_callback.callback = [](void* opaque) -> int {
        auto* session = static_cast<AudioCaptureSession*>(opaque);
        return session->stop_ || Clock::now() > session->device_->openUntil ? 1 : 0;
    };
    raw->interrupt_callback.opaque = session.get();
    if (input.kind != AudioKind::Virtual)
        raw->flags |= AVFMT_FLAG_NONBLOCK;
    int rc = avformat_open_input(&raw, input.source.toUtf8().constData(), demuxer, nullptr);
    device.format.reset(raw);
    if (rc < 0) {
        *error = QString("cannot open %1: %2").arg(input.name, av::errorText(rc));
        return nullptr;
    }
    device.stream = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (device.stream < 0) {
        *error = QString("%1 gives no sound").arg(input.name);
        return nullptr;
    }
    const AVCodecParameters* parameters = raw->streams[device.stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    device.decoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!device.decoder || avcodec_parameters_to_context(device.decoder.get(), parameters) < 0
        || avcodec_open2(device.decoder.get(), codec, nullptr) < 0 || device.decoder->sample_rate <= 0) {
        *error = QString("cannot decode the sound of %1").arg(input.name);
        return nullptr;
    }
    session->sampleRate_ = device.decoder->sample_rate;
    session->channels_ = device.decoder->ch_layout.nb_channels >= 2 ? 2 : 1;
    AVChannelLayout layout;
    av_channel_layout_default(&layout, session->channels_);
    SwrContext* resampler = nullptr;
    rc = swr_alloc_set_opts2(&resampler, &layout, AV_SAMPLE_FMT_S16, session->sampleRate_,
                             &device.decoder->ch_layout, device.decoder->sample_fmt, session->sampleRate_, 0, nullptr);
    device.resampler.reset(resampler);
    if (rc < 0 || swr_init(resampler) < 0) {
        *error = "cannot convert the sound";
        return nullptr;
    }
    device.openUntil = Clock::time_point::max();
    return session;
}

void AudioCaptureSession::start(std::function<void(AudioBlock)> block, std::function<void(const QString&)> ended)
{
    block_ = std::move(block);
    ended_ = std::move(ended);
    worker_ = std::thread([this] { run(); });
}

void AudioCaptureSession::stop()
{
    stop_ = true;
    std::lock_guard lock(stopping_);
    if (worker_.joinable())
        worker_.join();
}

void AudioCaptureSession::run()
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
            if (!stop_)
                ended_(rc == AVERROR_EOF ? QString("the sound ended") : av::errorText(rc));
            return;
        }
        const Clock::time_point captured = Clock::now();
        if (packet->stream_index == device.stream && avcodec_send_packet(device.decoder.get(), packet.get()) >= 0) {
            while (avcodec_receive_frame(device.decoder.get(), frame.get()) >= 0) {
                AudioBlock block{std::vector<qint16>(size_t(frame->nb_samples) * channels_), captured};
                uint8_t* out[] = {reinterpret_cast<uint8_t*>(block.samples.data())};
                const int converted = swr_convert(device.resampler.get(), out, frame->nb_samples,
                                                  const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
                av_frame_unref(frame.get());
                if (converted <= 0)
                    continue;
                block.samples.resize(size_t(converted) * channels_);
                block_(std::move(block));
            }
        }
        av_packet_unref(packet.get());
    }
}

} // namespace kestrova
