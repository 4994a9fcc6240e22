#include "controls/audiotrack_p.h"

#include "controls/encoderparts_p.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>

namespace kestrova {

using av::fail;
using av::ffmpegError;

bool AudioTrack::open(const AudioPlan& plan, AVFormatContext& format, const QString& fileName, QString* error)
{
    shownName = fileName;
    const AVCodec* encoder = avcodec_find_encoder_by_name(plan.encoder);
    if (!encoder)
        return fail(error, QString("encoder %1 is not available").arg(QLatin1String(plan.encoder)));
    channels = plan.channels;
    codec = av::makeSoundCodecContext(*encoder, plan.sampleRate, channels, format.oformat->flags & AVFMT_GLOBALHEADER);
    if (!codec)
        return fail(error, "out of memory");
    codec->bit_rate = 64000 * channels;   // used by the compressing encoders only
    stream = av::openEncoderStream(format, *codec, *encoder, error);
    if (!stream)
        return false;
    // AVI and ASF cannot state that sound starts before zero: their muxers would shift the
    // video instead (leaving gaps in AVI). The first packet is stamped zero, so its priming
    // samples play first; as many samples are left out at the start to keep sound and picture
    // together.
    priming = codec->initial_padding;
    skip = priming;
    // Encoders without a frame size of their own take any count: a tenth of a second a chunk.
    chunk = codec->frame_size > 0 ? codec->frame_size : std::max(1, plan.sampleRate / 10);
    SwrContext* made = nullptr;
    const int result = swr_alloc_set_opts2(&made, &codec->ch_layout, codec->sample_fmt, plan.sampleRate, &codec->ch_layout,
                                       AV_SAMPLE_FMT_S16, plan.sampleRate, 0, nullptr);
    converter.reset(made);
    if (result < 0 || swr_init(converter.get()) < 0)
        return fail(error, "cannot convert the sound");
    frame = av::newFrame();
    packet = av::newPacket();
    if (!frame || !packet)
        return fail(error, "out of memory");
    return true;
}

bool AudioTrack::add(const qint16* samples, int sampleFrames, AVFormatContext& format, QString* error)
{
    const int skipped = int(std::min<int64_t>(skip, sampleFrames));
    skip -= skipped;
    samples += ptrdiff_t(skipped) * channels;
    sampleFrames -= skipped;
    pending.insert(pending.end(), samples, samples + size_t(sampleFrames) * size_t(channels));
    while ((pending.size() - pendingStart) / size_t(channels) >= size_t(chunk)) {
        if (!encodeChunk(chunk, format, error))
            return false;
    }
    // Encoded samples are dropped once they outweigh the rest, so the buffer stays small.
    if (pendingStart > pending.size() / 2) {
        pending.erase(pending.begin(), pending.begin() + ptrdiff_t(pendingStart));
        pendingStart = 0;
    }
    return true;
}

bool AudioTrack::finish(AVFormatContext& format, QString* error)
{
    const int left = int((pending.size() - pendingStart) / size_t(channels));
    if (left > 0 && !encodeChunk(left, format, error))
        return false;
    return send(nullptr, format, error);
}

bool AudioTrack::encodeChunk(int sampleFrames, AVFormatContext& format, QString* error)
{
    av_frame_unref(frame.get());
    frame->format = codec->sample_fmt;
    frame->sample_rate = codec->sample_rate;
    frame->nb_samples = sampleFrames;
    if (av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) < 0 || av_frame_get_buffer(frame.get(), 0) < 0)
        return fail(error, "out of memory");
    const uint8_t* in[] = {reinterpret_cast<const uint8_t*>(pending.data() + pendingStart)};
    if (swr_convert(converter.get(), frame->data, sampleFrames, in, sampleFrames) != sampleFrames)
        return fail(error, "cannot convert the sound");
    pendingStart += size_t(sampleFrames) * size_t(channels);
    frame->pts = nextSample;
    nextSample += sampleFrames;
    return send(frame.get(), format, error);
}

// Sends one frame (null flushes) and writes every packet the encoder returns.
bool AudioTrack::send(const AVFrame* input, AVFormatContext& format, QString* error)
{
    int result = avcodec_send_frame(codec.get(), input);
    if (result < 0)
        return fail(error, ffmpegError("sound encoder refused the samples", result));
    while ((result = avcodec_receive_packet(codec.get(), packet.get())) >= 0) {
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts += priming;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts += priming;
        av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        result = av_interleaved_write_frame(&format, packet.get());
        if (result < 0)
            return fail(error, ffmpegError(QString("cannot write %1").arg(shownName), result));
    }
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
        return fail(error, ffmpegError("sound encoder failed", result));
    return true;
}

} // namespace kestrova
