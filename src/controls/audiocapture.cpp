#include "controls/audiocapture_p.h"

#include "controls/avdevices_p.h"
#include "controls/avowners_p.h"
#include "controls/mediainput_p.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace kestrova {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kOpenBudget = std::chrono::seconds(5);
// A non-blocking device with nothing ready is asked again after this pause.
constexpr auto kRetryPause = std::chrono::milliseconds(2);
// Server inputs deliver blocks of about this length, so levels follow the sound closely.
constexpr int kBlocksPerSecond = 100;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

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

// A real input is asked for the recording's rate and channels; a virtual one takes its graph's.
AVDictionary* optionsFor(const AudioInputDevice& device, const WaveFormat& format)
{
    AVDictionary* options = nullptr;
    if (device.kind == AudioKind::Virtual)
        return options;
    av_dict_set_int(&options, "sample_rate", format.sampleRate, 0);
    av_dict_set_int(&options, "channels", format.channels, 0);
    if (device.kind == AudioKind::Pulse)
        av_dict_set_int(&options, "fragment_size", format.sampleRate * format.channels * 2 / kBlocksPerSecond, 0);
    return options;
}

} // namespace

struct AudioCaptureSession::Device {
    av::FormatPtr format;
    av::CodecPtr decoder;
    av::ResamplerPtr resampler;  // to signed 16-bit interleaved at the recording's rate
    int stream = -1;
    Clock::time_point openUntil; // while opening: FFmpeg's waits end here
    std::vector<int16_t> converted;
    std::vector<uint8_t> bytes8; // the 8-bit form of a block, for 8-bit files
};

AudioCaptureSession::AudioCaptureSession() : device_(std::make_unique<Device>()) {}

AudioCaptureSession::~AudioCaptureSession()
{
    finish();
}

std::unique_ptr<AudioCaptureSession> AudioCaptureSession::open(const AudioInputDevice& input, const WaveFormat& format,
                                                               const QString& fileName, QString* error)
{
    av::registerDevices();
    const AVInputFormat* demuxer = av_find_input_format(demuxerOf(input.kind));
    if (!demuxer) {
        setError(error, "this FFmpeg has no input for the device");
        return nullptr;
    }
    std::unique_ptr<AudioCaptureSession> session(new AudioCaptureSession());
    session->format_ = format;
    Device& device = *session->device_;
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        setError(error, "out of memory");
        return nullptr;
    }
    device.openUntil = Clock::now() + kOpenBudget;
    raw->interrupt_callback.callback = [](void* opaque) -> int {
        auto* session = static_cast<AudioCaptureSession*>(opaque);
        return session->stop_ || Clock::now() > session->device_->openUntil ? 1 : 0;
    };
    raw->interrupt_callback.opaque = session.get();
    AVDictionary* options = optionsFor(input, format);
    const QByteArray url = input.source.toUtf8();
    const int rc = avformat_open_input(&raw, url.constData(), demuxer, &options);
    av_dict_free(&options);
    device.format.reset(raw);
    if (rc < 0) {
        setError(error, QString("cannot open %1: %2").arg(input.name, av::errorText(rc)));
        return nullptr;
    }
    device.stream = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (device.stream < 0) {
        setError(error, QString("%1 gives no sound").arg(input.name));
        return nullptr;
    }
    const AVCodecParameters* parameters = raw->streams[device.stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    device.decoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!device.decoder || avcodec_parameters_to_context(device.decoder.get(), parameters) < 0
        || avcodec_open2(device.decoder.get(), codec, nullptr) < 0) {
        setError(error, QString("cannot decode the sound of %1").arg(input.name));
        return nullptr;
    }
    const AVCodecContext* decoder = device.decoder.get();
    AVChannelLayout in{};
    if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, decoder->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&in, &decoder->ch_layout);
    AVChannelLayout out{};
    av_channel_layout_default(&out, format.channels);
    SwrContext* made = nullptr;
    const int swrRc = swr_alloc_set_opts2(&made, &out, AV_SAMPLE_FMT_S16, format.sampleRate, &in,
                                          decoder->sample_fmt, decoder->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    device.resampler.reset(made);
    // A mono input recorded in stereo keeps its full level in both channels.
    const double monoToStereo[2] = {1.0, 1.0};
    if (made && decoder->ch_layout.nb_channels == 1 && format.channels == 2)
        swr_set_matrix(made, monoToStereo, 1);
    if (swrRc < 0 || swr_init(made) < 0) {
        setError(error, QString("cannot convert the sound of %1").arg(input.name));
        return nullptr;
    }
    if (!fileName.isEmpty() && !session->wav_.open(fileName, format.sampleRate, format.channels, format.bitsPerSample)) {
        setError(error, session->wav_.errorString());
        return nullptr;
    }
    device.openUntil = Clock::time_point::max();
    return session;
}

void AudioCaptureSession::start()
{
    if (!worker_.joinable())
        worker_ = std::thread([this] { run(); });
}

bool AudioCaptureSession::finish()
{
    stop_ = true;
    if (worker_.joinable())
        worker_.join();
    return wav_.close() && !writeFailed_;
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
        if (rc < 0)
            break; // the device ended or failed: the file keeps what came before
        if (packet->stream_index == device.stream && avcodec_send_packet(device.decoder.get(), packet.get()) >= 0) {
            while (avcodec_receive_frame(device.decoder.get(), frame.get()) >= 0) {
                const int capacity = swr_get_out_samples(device.resampler.get(), frame->nb_samples);
                device.converted.resize(size_t(std::max(capacity, 0)) * size_t(format_.channels));
                auto* out = reinterpret_cast<uint8_t*>(device.converted.data());
                const int frames = swr_convert(device.resampler.get(), &out, capacity,
                                               const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
                if (frames > 0)
                    take(out, frames);
                av_frame_unref(frame.get());
            }
        }
        av_packet_unref(packet.get());
    }
}

// One converted block: volume, peak, and the file while appending.
void AudioCaptureSession::take(uint8_t* samples, int frames)
{
    auto* s16 = reinterpret_cast<int16_t*>(samples);
    const size_t count = size_t(frames) * size_t(format_.channels);
    const int volume = volume_;
    long peak = 0;
    for (size_t i = 0; i < count; ++i) {
        if (volume < 100)
            s16[i] = int16_t(s16[i] * volume / 100);
        peak = std::max<long>(peak, std::min(std::abs(int(s16[i])), 32767));
    }
    peak_ = peak;
    if (!wav_.isOpen() || writeFailed_)
        return;
    if (!appending_) {
        wav_.keepCurrent();   // a pause leaves the header counting every sample appended
        return;
    }
    if (format_.bitsPerSample == 16) {
        writeFailed_ = !wav_.append(reinterpret_cast<const char*>(s16), qint64(count) * 2);
        return;
    }
    device_->bytes8.resize(count);
    for (size_t i = 0; i < count; ++i)
        device_->bytes8[i] = uint8_t((s16[i] >> 8) + 128);
    writeFailed_ = !wav_.append(reinterpret_cast<const char*>(device_->bytes8.data()), qint64(count));
}

} // namespace kestrova
