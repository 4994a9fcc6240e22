#include "controls/audiodecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace kestrova {

void AudioDecoder::Free::operator()(AVFormatContext* p) const { avformat_close_input(&p); }
void AudioDecoder::Free::operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
void AudioDecoder::Free::operator()(SwrContext* p) const { swr_free(&p); }
void AudioDecoder::Free::operator()(AVPacket* p) const { av_packet_free(&p); }
void AudioDecoder::Free::operator()(AVFrame* p) const { av_frame_free(&p); }

AudioDecoder::AudioDecoder() = default;
AudioDecoder::~AudioDecoder() = default;

bool AudioDecoder::open(const QString& path)
{
    // Only regular local files, read through the file protocol alone.
    if (!QFileInfo(path).isFile())
        return false;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* format = nullptr;
    const int opened = avformat_open_input(&format, path.toUtf8().constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return false;
    format_.reset(format);
    if (avformat_find_stream_info(format_.get(), nullptr) < 0)
        return false;
    stream_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    packet_.reset(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    return stream_ >= 0 && packet_ && frame_ && openCodec() && openResampler();
}

bool AudioDecoder::openCodec()
{
    const AVCodecParameters* parameters = format_->streams[stream_]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return false;
    codec_.reset(avcodec_alloc_context3(codec));
    return codec_ && avcodec_parameters_to_context(codec_.get(), parameters) >= 0
        && avcodec_open2(codec_.get(), codec, nullptr) >= 0;
}

bool AudioDecoder::openResampler()
{
    outRate_ = codec_->sample_rate > 0 && 44100 % codec_->sample_rate == 0 ? 44100 : 48000;
    AVChannelLayout in;
    if (codec_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, codec_->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&in, &codec_->ch_layout);
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* resampler = nullptr;
    const int made = swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, outRate_, &in,
                                         codec_->sample_fmt, codec_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    resampler_.reset(resampler);
    return made >= 0 && swr_init(resampler_.get()) >= 0;
}

bool AudioDecoder::seek(double ms)
{
    if (!codec_)
        return false;
    const AVStream* stream = format_->streams[stream_];
    const qint64 start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const qint64 target = start + av_rescale_q(qint64(std::max(0.0, ms) * 1000), {1, 1000000}, stream->time_base);
    if (av_seek_frame(format_.get(), stream_, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_flush_buffers(codec_.get());
    swr_init(resampler_.get()); // drops what the resampler held from before
    draining_ = false;
    targetSample_ = qint64(std::llround(std::max(0.0, ms) * outRate_ / 1000.0));
    position_ = -1;
    return true;
}

bool AudioDecoder::decodeFrame()
{
    for (;;) {
        const int received = avcodec_receive_frame(codec_.get(), frame_.get());
        if (received == 0)
            return true;
        if (received != AVERROR(EAGAIN) || draining_)
            return false;
        if (av_read_frame(format_.get(), packet_.get()) < 0) {
            draining_ = true;
            avcodec_send_packet(codec_.get(), nullptr);
            continue;
        }
        if (packet_->stream_index == stream_)
            avcodec_send_packet(codec_.get(), packet_.get());
        av_packet_unref(packet_.get());
    }
}

// The decoded frame as output PCM, less the part before the seek target.
QByteArray AudioDecoder::convert()
{
    const int capacity = swr_get_out_samples(resampler_.get(), frame_->nb_samples);
    QByteArray pcm(std::max(0, capacity) * kBytesPerFrame, Qt::Uninitialized);
    uint8_t* out[] = {reinterpret_cast<uint8_t*>(pcm.data())};
    const int samples = swr_convert(resampler_.get(), out, capacity,
                                    const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
    pcm.resize(std::max(0, samples) * kBytesPerFrame);
    if (position_ < 0) {
        const AVStream* stream = format_->streams[stream_];
        const qint64 pts = frame_->best_effort_timestamp;
        const qint64 start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        position_ = pts == AV_NOPTS_VALUE ? targetSample_
                                          : av_rescale_q(pts - start, stream->time_base, {1, outRate_});
    }
    const qint64 drop = std::clamp<qint64>(targetSample_ - position_, 0, samples);
    position_ += std::max(0, samples);
    return pcm.mid(int(drop) * kBytesPerFrame);
}

QByteArray AudioDecoder::next()
{
    while (codec_ && decodeFrame()) {
        QByteArray pcm = convert();
        av_frame_unref(frame_.get());
        if (!pcm.isEmpty())
            return pcm;
    }
    return QByteArray();
}

} // namespace kestrova
