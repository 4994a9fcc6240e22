#include "controls/videoencoder.h"

#include "controls/mediainput_p.h"

#include <QFile>

#include <array>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace kestrova {

namespace {

using av::CodecPtr;
using av::FramePtr;
using av::OutputFormatPtr;
using av::PacketPtr;
using av::ScalerPtr;

QString ffmpegError(const char* what, int code)
{
    return QString("%1: %2").arg(QLatin1String(what), av::errorText(code));
}

// Sets *error and returns false, so failures read as one line.
bool fail(QString* error, const QString& message)
{
    *error = message;
    return false;
}

CodecPtr makeCodecContext(const OutputPlan& plan, const AVCodec* codec, bool globalHeader)
{
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context)
        return context;
    context->width = plan.size.width();
    context->height = plan.size.height();
    context->pix_fmt = av_get_pix_fmt(plan.pixelFormat);
    context->framerate = {plan.rate.num, plan.rate.den};
    context->time_base = {plan.rate.den, plan.rate.num};   // one tick per frame
    context->thread_count = 0;   // as many threads as cores, for the encoders that can use them
    if (plan.codec->qscale > 0) {
        context->flags |= AV_CODEC_FLAG_QSCALE;
        context->global_quality = FF_QP2LAMBDA * plan.codec->qscale;
    }
    if (globalHeader)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (plan.sampleAspect.num > 0)
        context->sample_aspect_ratio = {plan.sampleAspect.num, plan.sampleAspect.den};
    return context;
}

FramePtr makeFrame(const AVCodecContext& codec)
{
    FramePtr frame = av::newFrame();
    if (!frame)
        return frame;
    frame->format = codec.pix_fmt;
    frame->width = codec.width;
    frame->height = codec.height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        frame.reset();
    return frame;
}

// The frame's planes from `origin` on, for scaling into part of the frame. The origin must lie
// on whole chroma samples.
std::array<uint8_t*, 4> planesFrom(const AVFrame& frame, QPoint origin)
{
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(AVPixelFormat(frame.format));
    std::array<uint8_t*, 4> planes{};
    for (int c = 0; c < format->nb_components; ++c) {
        const AVComponentDescriptor& component = format->comp[c];
        const bool chroma = (c == 1 || c == 2) && !(format->flags & AV_PIX_FMT_FLAG_RGB);
        const int x = chroma ? origin.x() >> format->log2_chroma_w : origin.x();
        const int y = chroma ? origin.y() >> format->log2_chroma_h : origin.y();
        const int plane = component.plane;
        planes[size_t(plane)] = frame.data[plane] + ptrdiff_t(y) * frame.linesize[plane] + x * component.step;
    }
    return planes;
}

bool fillBlack(AVFrame& frame)
{
    const ptrdiff_t strides[4] = {frame.linesize[0], frame.linesize[1], frame.linesize[2], frame.linesize[3]};
    return av_image_fill_black(frame.data, strides, AVPixelFormat(frame.format), AVCOL_RANGE_MPEG, frame.width,
                               frame.height) >= 0;
}


// The sound track of an open file: samples gathered into whole encoder frames, converted to the
// encoder's sample format and sent to the muxer, which interleaves them with the video by time.
class AudioTrack {
public:
    bool open(const AudioPlan& plan, AVFormatContext& format, QString* error);
    bool add(const qint16* samples, int sampleFrames, AVFormatContext& format, QString* error);
    // Encodes what is left (the encoder pads a short last frame) and flushes the encoder.
    bool finish(AVFormatContext& format, QString* error);

private:
    bool encodeChunk(int sampleFrames, AVFormatContext& format, QString* error);
    bool send(const AVFrame* input, AVFormatContext& format, QString* error);

    CodecPtr codec;
    AVStream* stream = nullptr;   // owned by the format context
    av::ResamplerPtr converter;
    FramePtr frame;
    PacketPtr packet;
    int channels = 0;
    int chunk = 0;                // sample frames per encoder frame
    std::vector<qint16> pending;  // interleaved samples not yet encoded
    size_t pendingStart = 0;      // samples of `pending` already encoded
    int64_t nextSample = 0;       // pts of the next encoder frame, in samples
    int64_t priming = 0;          // samples by which the encoder's first packet starts early
};

// The sample formats an encoder takes, s16 preferred (no conversion), else its first.
AVSampleFormat sampleFormatFor(const AVCodec& encoder)
{
    if (!encoder.sample_fmts)
        return AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat* f = encoder.sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (*f == AV_SAMPLE_FMT_S16)
            return *f;
    }
    return encoder.sample_fmts[0];
}

bool AudioTrack::open(const AudioPlan& plan, AVFormatContext& format, QString* error)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name(plan.encoder);
    if (!encoder)
        return fail(error, QString("encoder %1 is not available").arg(QLatin1String(plan.encoder)));
    codec.reset(avcodec_alloc_context3(encoder));
    if (!codec)
        return fail(error, "out of memory");
    channels = plan.channels;
    codec->sample_rate = plan.sampleRate;
    codec->sample_fmt = sampleFormatFor(*encoder);
    av_channel_layout_default(&codec->ch_layout, channels);
    codec->time_base = {1, plan.sampleRate};
    codec->bit_rate = 64000 * channels;   // used by the compressing encoders only
    if (format.oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(codec.get(), encoder, nullptr);
    if (result < 0)
        return fail(error, ffmpegError(plan.encoder, result));
    stream = avformat_new_stream(&format, nullptr);
    if (!stream)
        return fail(error, "out of memory");
    result = avcodec_parameters_from_context(stream->codecpar, codec.get());
    if (result < 0)
        return fail(error, ffmpegError("codec parameters", result));
    stream->time_base = codec->time_base;
    // AVI cannot state that sound starts before zero; its muxer would shift the video instead
    // and leave gaps. The encoder's priming samples are then simply played.
    if (QLatin1String(format.oformat->name) == "avi")
        priming = codec->initial_padding;
    // Encoders without a frame size of their own take any count: a tenth of a second a chunk.
    chunk = codec->frame_size > 0 ? codec->frame_size : std::max(1, plan.sampleRate / 10);
    SwrContext* made = nullptr;
    result = swr_alloc_set_opts2(&made, &codec->ch_layout, codec->sample_fmt, plan.sampleRate, &codec->ch_layout,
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
            return fail(error, ffmpegError("cannot write the file", result));
    }
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
        return fail(error, ffmpegError("sound encoder failed", result));
    return true;
}

} // namespace

struct VideoEncoder::Private {
    OutputFormatPtr format;
    CodecPtr codec;
    AVStream* stream = nullptr;   // owned by format
    FramePtr frame;
    PacketPtr packet;
    ScalerPtr scaler;
    QRect pictureArea;            // the part of each frame the picture fills; black around it
    int64_t nextIndex = 0;        // sequence number of the next frame = its pts in codec ticks
    std::unique_ptr<AudioTrack> audio;

    bool setUp(const OutputPlan& plan, const AudioPlan& audioPlan, const QString& fileName, QString* error);
    bool openCodec(const OutputPlan& plan, QString* error);
    bool scaleInto(const QImage& picture, QString* error);
    bool encode(const AVFrame* input, QString* error);
};

bool VideoEncoder::Private::setUp(const OutputPlan& plan, const AudioPlan& audioPlan, const QString& fileName,
                                  QString* error)
{
    AVFormatContext* raw = nullptr;
    avformat_alloc_output_context2(&raw, nullptr, plan.container, nullptr);
    format.reset(raw);
    if (!format)
        return fail(error, QString("no %1 muxer").arg(QLatin1String(plan.container)));
    if (!openCodec(plan, error))
        return false;
    if (audioPlan.encoder) {
        audio = std::make_unique<AudioTrack>();
        if (!audio->open(audioPlan, *format, error))
            return false;
    }
    // "file:" keeps a name containing ':' from being read as another protocol.
    const QByteArray url = "file:" + QFile::encodeName(fileName);
    int result = avio_open(&format->pb, url.constData(), AVIO_FLAG_WRITE);
    if (result < 0)
        return fail(error, ffmpegError("cannot create the file", result));
    result = avformat_write_header(format.get(), nullptr);
    if (result < 0)
        return fail(error, ffmpegError("cannot write the file header", result));
    frame = makeFrame(*codec);
    packet = av::newPacket();
    if (!frame || !packet)
        return fail(error, "out of memory");
    return true;
}

bool VideoEncoder::Private::openCodec(const OutputPlan& plan, QString* error)
{
    const AVCodec* encoder = avcodec_find_encoder_by_name(plan.codec->encoder);
    if (!encoder)
        return fail(error, QString("encoder %1 is not available").arg(QLatin1String(plan.codec->encoder)));
    codec = makeCodecContext(plan, encoder, format->oformat->flags & AVFMT_GLOBALHEADER);
    if (!codec)
        return fail(error, "out of memory");
    int result = avcodec_open2(codec.get(), encoder, nullptr);
    if (result < 0)
        return fail(error, ffmpegError(plan.codec->encoder, result));
    stream = avformat_new_stream(format.get(), nullptr);
    if (!stream)
        return fail(error, "out of memory");
    result = avcodec_parameters_from_context(stream->codecpar, codec.get());
    if (result < 0)
        return fail(error, ffmpegError("codec parameters", result));
    stream->time_base = codec->time_base;
    stream->avg_frame_rate = codec->framerate;
    stream->sample_aspect_ratio = codec->sample_aspect_ratio;
    pictureArea = plan.picture.isEmpty() ? QRect(0, 0, codec->width, codec->height) : plan.picture;
    return true;
}

bool VideoEncoder::Private::scaleInto(const QImage& picture, QString* error)
{
    // RGB32 is 0xffRRGGBB in native order, which is what AV_PIX_FMT_RGB32 means.
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    scaler.reset(sws_getCachedContext(scaler.release(), source.width(), source.height(), AV_PIX_FMT_RGB32,
                                      pictureArea.width(), pictureArea.height(), codec->pix_fmt, SWS_BICUBIC,
                                      nullptr, nullptr, nullptr));
    if (!scaler)
        return fail(error, "cannot scale the picture");
    // The encoder may still hold the previous frame's buffer.
    const int result = av_frame_make_writable(frame.get());
    if (result < 0)
        return fail(error, ffmpegError("frame buffer", result));
    if (pictureArea.size() != QSize(codec->width, codec->height) && !fillBlack(*frame))
        return fail(error, "cannot clear the frame");
    const uint8_t* planes[] = {source.constBits()};
    const int strides[] = {int(source.bytesPerLine())};
    const std::array<uint8_t*, 4> target = planesFrom(*frame, pictureArea.topLeft());
    if (sws_scale(scaler.get(), planes, strides, 0, source.height(), target.data(), frame->linesize) <= 0)
        return fail(error, "cannot scale the picture");
    return true;
}

// Sends one frame (null flushes) and writes every packet the encoder returns.
bool VideoEncoder::Private::encode(const AVFrame* input, QString* error)
{
    int result = avcodec_send_frame(codec.get(), input);
    if (result < 0)
        return fail(error, ffmpegError("encoder refused the frame", result));
    while ((result = avcodec_receive_packet(codec.get(), packet.get())) >= 0) {
        av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        result = av_interleaved_write_frame(format.get(), packet.get());
        if (result < 0)
            return fail(error, ffmpegError("cannot write the file", result));
    }
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF)
        return fail(error, ffmpegError("encoder failed", result));
    return true;
}

VideoEncoder::VideoEncoder(std::unique_ptr<Private> d) : d(std::move(d)) {}
VideoEncoder::~VideoEncoder() = default;

std::unique_ptr<VideoEncoder> VideoEncoder::open(const OutputPlan& plan, const AudioPlan& audio,
                                                 const QString& fileName, QString* error)
{
    auto d = std::make_unique<Private>();
    if (!d->setUp(plan, audio, fileName, error))
        return nullptr;
    return std::unique_ptr<VideoEncoder>(new VideoEncoder(std::move(d)));
}

bool VideoEncoder::write(const QImage& picture, QString* error)
{
    if (!d->scaleInto(picture, error))
        return false;
    d->frame->pts = d->nextIndex++;
    return d->encode(d->frame.get(), error);
}

bool VideoEncoder::writeAudio(const qint16* samples, int sampleFrames, QString* error)
{
    if (!d->audio)
        return fail(error, "the file has no sound track");
    return d->audio->add(samples, sampleFrames, *d->format, error);
}

bool VideoEncoder::finish(QString* error)
{
    if (!d->encode(nullptr, error))
        return false;
    if (d->audio && !d->audio->finish(*d->format, error))
        return false;
    int result = av_write_trailer(d->format.get());
    if (result < 0)
        return fail(error, ffmpegError("cannot finish the file", result));
    result = avio_closep(&d->format->pb);
    if (result < 0)
        return fail(error, ffmpegError("cannot close the file", result));
    return true;
}

} // namespace kestrova
