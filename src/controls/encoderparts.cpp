/*
 * Builds what a video or sound encoder needs before its first frame, and feeds pictures into
 * encoder frames. A codec context is made first, then opened and tied to a stream, and frames are
 * allocated in the context's format. Pictures are then scaled into those frames through a scaler
 * the caller keeps between calls. While a file grows, a separate check tells whether its disk can
 * still take more data and the records that complete it. Failures come back as null or false, in
 * several functions with a message in *error.
 */
#include "controls/encoderparts_p.h"

#include "controls/diskroom_p.h"
#include "controls/mediainput_p.h"

#include <array>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace kestrova::av {

namespace {

// Room a file keeps for what completes it after the last picture.
constexpr qint64 kClosingBytes = 4 * 1024;
constexpr qint64 kIndexBytesPerFrame = 64;

// The frame's planes from `origin` on, for scaling into part of the frame. The origin must lie
// on whole chroma samples.
std::array<uint8_t*, 4> planesFrom(const AVFrame& frame, QPoint origin)
{
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(AVPixelFormat(frame.format));
    std::array<uint8_t*, 4> planes{};
    for (int c = 0; c < format->nb_components; ++c) {
        const AVComponentDescriptor& component = format->comp[c];
        // Only the second and third components of a non-RGB format are subsampled. In yuv420p an
        // origin of (16, 8) stays (16, 8) for luma and becomes (8, 4) for chroma.
        const bool chroma = (c == 1 || c == 2) && !(format->flags & AV_PIX_FMT_FLAG_RGB);
        const int x = chroma ? origin.x() >> format->log2_chroma_w : origin.x();
        const int y = chroma ? origin.y() >> format->log2_chroma_h : origin.y();
        const int plane = component.plane;
        // Components that share a plane must arrive at one address, since the last one written
        // wins. In yuyv422 an x of 16 gives 16 * 2 for luma and 8 * 4 for chroma, both 32 bytes;
        // an origin inside a chroma sample would break this.
        planes[size_t(plane)] = frame.data[plane] + ptrdiff_t(y) * frame.linesize[plane] + x * component.step;
    }
    return planes;
}

bool fillBlack(AVFrame& frame)
{
    // The fill function takes ptrdiff_t strides while the frame stores int, so they are copied
    // over.
    const ptrdiff_t strides[4] = {frame.linesize[0], frame.linesize[1], frame.linesize[2], frame.linesize[3]};
    return av_image_fill_black(frame.data, strides, AVPixelFormat(frame.format), AVCOL_RANGE_MPEG, frame.width,
                               frame.height) >= 0;
}

} // namespace

bool fail(QString* error, const QString& message)
{
    *error = message;
    return false;
}

QString ffmpegError(const QString& what, int code)
{
    return QString("%1: %2").arg(what, errorText(code));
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
    // The inverse of the rate: 30000/1001 pictures a second gives a tick of 1001/30000 s, and
    // frame n has timestamp n.
    context->time_base = {plan.rate.den, plan.rate.num};   // one tick per frame
    context->thread_count = 0;   // as many threads as cores, for the encoders that can use them
    if (plan.picturesAtOnce)
        context->thread_type = FF_THREAD_SLICE;   // frame threads hold a picture per thread
    if (plan.codec->qscale > 0) {
        context->flags |= AV_CODEC_FLAG_QSCALE;
        // FFmpeg holds quality in lambda units, 118 to one quantiser step, so a qscale of 3 is
        // stored as 354. A qscale of 0 leaves the encoder on its own rate control.
        context->global_quality = FF_QP2LAMBDA * plan.codec->qscale;
    }
    if (plan.codec->keyInterval > 0)
        context->gop_size = plan.codec->keyInterval;
    // Containers that keep codec headers once in the file header need them out of the packets.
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
    // Format and size must be set before this call, which works out the planes from them. The 0
    // lets FFmpeg choose the alignment.
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        frame.reset();
    return frame;
}

bool scalePictureInto(const QImage& picture, AVFrame& frame, QRect area, PictureScaler& scaler, QString* error)
{
    // RGB32 is 0xffRRGGBB in native order, which is what AV_PIX_FMT_RGB32 means.
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    // The pixel format is not part of this test, so one scaler must serve frames of a single
    // format. A context that could not be made stays null and is tried again on the next call.
    if (!scaler.context || scaler.source != source.size() || scaler.target != area.size()) {
        scaler.context.reset(sws_getContext(source.width(), source.height(), AV_PIX_FMT_RGB32, area.width(),
                                            area.height(), AVPixelFormat(frame.format), SWS_BICUBIC, nullptr,
                                            nullptr, nullptr));
        scaler.source = source.size();
        scaler.target = area.size();
    }
    if (!scaler.context)
        return fail(error, "cannot scale the picture");
    // The encoder may still hold the previous frame's buffer.
    const int result = av_frame_make_writable(&frame);
    if (result < 0)
        return fail(error, "frame buffer: " + errorText(result));
    // An area as large as the frame covers all of it, so clearing is skipped. A smaller one needs
    // it, or the border would show an earlier picture.
    if (area.size() != QSize(frame.width, frame.height) && !fillBlack(frame))
        return fail(error, "cannot clear the frame");
    const uint8_t* planes[] = {source.constBits()};
    const int strides[] = {int(source.bytesPerLine())};
    // Taken only now, because making the frame writable may have moved its planes to new buffers.
    const std::array<uint8_t*, 4> target = planesFrom(frame, area.topLeft());
    // The strides are those of the whole frame, so each scaled row lands below the last one inside
    // the area.
    if (sws_scale(scaler.context.get(), planes, strides, 0, source.height(), target.data(), frame.linesize) <= 0)
        return fail(error, "cannot scale the picture");
    return true;
}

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

CodecPtr makeSoundCodecContext(const AVCodec& encoder, int sampleRate, int channels, bool globalHeader)
{
    CodecPtr codec(avcodec_alloc_context3(&encoder));
    if (!codec)
        return nullptr;
    codec->sample_rate = sampleRate;
    codec->sample_fmt = sampleFormatFor(encoder);
    av_channel_layout_default(&codec->ch_layout, channels);
    codec->time_base = {1, sampleRate};
    if (globalHeader)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return codec;
}

AVStream* openEncoderStream(AVFormatContext& format, AVCodecContext& codec, const AVCodec& encoder, QString* error)
{
    // Opening comes before the parameters are copied, because the encoder fills in its header data
    // while it opens.
    int result = avcodec_open2(&codec, &encoder, nullptr);
    if (result < 0) {
        fail(error, ffmpegError(encoder.name, result));
        return nullptr;
    }
    AVStream* stream = avformat_new_stream(&format, nullptr);
    if (!stream) {
        fail(error, "out of memory");
        return nullptr;
    }
    result = avcodec_parameters_from_context(stream->codecpar, &codec);
    if (result < 0) {
        fail(error, ffmpegError("codec parameters", result));
        return nullptr;
    }
    // This is a request: the muxer may pick another time base when it writes the header, so
    // packets must be rescaled to the stream's value.
    stream->time_base = codec.time_base;
    if (codec.codec_type == AVMEDIA_TYPE_VIDEO) {
        stream->avg_frame_rate = codec.framerate;
        stream->sample_aspect_ratio = codec.sample_aspect_ratio;
    }
    return stream;
}

bool roomToComplete(AVFormatContext& format, DiskRoomClaim& room, qint64 bytes, int64_t frames, qint64 kept,
                    qint64 waiting)
{
    // For 99 frames and nothing extra kept this is 4096 + 64 * 100 = 10496 bytes. The + 1 counts
    // the picture about to be written.
    const qint64 completion = kClosingBytes + kIndexBytesPerFrame * (frames + 1) + kept;
    const auto fits = [&](qint64 keep) {
        // avio_tell counts bytes still in the output buffer, so the buffered amount is passed
        // beside it to tell the two apart.
        return room.take(avio_tell(format.pb), format.pb->buf_ptr - format.pb->buffer, bytes, keep);
    };
    if (fits(completion + waiting))
        return true;
    // A null packet makes the muxer write out what it holds for interleaving. Those bytes then
    // count in the file position, so the second test leaves `waiting` out. With nothing waiting,
    // the first answer stands.
    return waiting > 0 && av_interleaved_write_frame(&format, nullptr) >= 0 && fits(completion);
}

} // namespace kestrova::av
