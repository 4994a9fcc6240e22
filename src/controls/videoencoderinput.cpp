#include "controls/videoencoderinput_p.h"

#include "controls/encoderparts_p.h"
#include "controls/framecolours_p.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace kestrova::av {

namespace {

bool isYuv(int format)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(format));
    constexpr uint64_t kNotYuv = AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL
        | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_FLOAT;
    return d && d->nb_components >= 3 && !(d->flags & kNotYuv);
}

// The matrices the picture path converts by BT.601 (the default for untagged video too).
bool bt601Colours(int space)
{
    return space != AVCOL_SPC_BT709 && space != AVCOL_SPC_SMPTE240M && space != AVCOL_SPC_BT2020_NCL
        && space != AVCOL_SPC_BT2020_CL;
}

bool jpegFormat(int format)
{
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P
        || format == AV_PIX_FMT_YUVJ440P || format == AV_PIX_FMT_YUVJ411P;
}

bool fullRange(const AVFrame& frame)
{
    return jpegFormat(frame.format) || av::colourRangeOf(frame) == AVCOL_RANGE_JPEG;
}

} // namespace

bool EncoderInput::takes(const AVFrame& source, const AVCodecContext& codec, QRect pictureArea)
{
    return isYuv(source.format) && isYuv(codec.pix_fmt) && bt601Colours(av::colourSpaceOf(source))
        && pictureArea == QRect(0, 0, codec.width, codec.height);
}

FramePtr EncoderInput::frameFor(const AVFrame& source, const AVCodecContext& codec, QString* error)
{
    const bool sameShape = source.format == codec.pix_fmt && source.width == codec.width
        && source.height == codec.height && fullRange(source) == jpegFormat(codec.pix_fmt);
    if (!sameShape)
        return converted(source, codec, error);
    FramePtr frame = borrowed(source);
    if (!frame)
        fail(error, "out of memory");
    return frame;
}

// A frame on `source`'s own buffers with none of its other fields: a decoder's picture type or
// quality would steer the encoder.
FramePtr EncoderInput::borrowed(const AVFrame& source) const
{
    FramePtr frame = newFrame();
    if (!frame)
        return frame;
    frame->format = source.format;
    frame->width = source.width;
    frame->height = source.height;
    for (int i = 0; i < AV_NUM_DATA_POINTERS; ++i) {
        if (source.buf[i] && !(frame->buf[i] = av_buffer_ref(source.buf[i])))
            return nullptr;
        frame->data[i] = source.data[i];
        frame->linesize[i] = source.linesize[i];
    }
    return frame;
}

FramePtr EncoderInput::converted(const AVFrame& source, const AVCodecContext& codec, QString* error)
{
    if (!prepareScaler(source, codec)) {
        fail(error, "cannot convert the frame");
        return nullptr;
    }
    FramePtr frame = pool_.take(codec.pix_fmt, codec.width, codec.height);
    if (!frame) {
        fail(error, "out of memory");
        return nullptr;
    }
    if (sws_scale(scaler_.get(), source.data, source.linesize, 0, source.height, frame->data, frame->linesize) <= 0) {
        fail(error, "cannot convert the frame");
        return nullptr;
    }
    return frame;
}

// The scaler from the source's shape to the codec's, with the source's range; yuv to yuv keeps the
// samples' matrix, which takes() made sure is BT.601 on both sides. The ranges are set before
// the scaler is made: it copies planes of one format unchanged when they agree then.
bool EncoderInput::prepareScaler(const AVFrame& source, const AVCodecContext& codec)
{
    const bool full = fullRange(source);
    if (scaler_ && source.width == sourceWidth_ && source.height == sourceHeight_ && source.format == sourceFormat_
        && full == sourceFull_)
        return true;
    scaler_.reset(sws_alloc_context());
    if (!scaler_)
        return false;
    SwsContext* s = scaler_.get();
    av_opt_set_int(s, "srcw", source.width, 0);
    av_opt_set_int(s, "srch", source.height, 0);
    av_opt_set_int(s, "src_format", source.format, 0);
    av_opt_set_int(s, "src_range", full ? 1 : 0, 0);
    av_opt_set_int(s, "dstw", codec.width, 0);
    av_opt_set_int(s, "dsth", codec.height, 0);
    av_opt_set_int(s, "dst_format", codec.pix_fmt, 0);
    av_opt_set_int(s, "sws_flags", SWS_BICUBIC, 0);
    if (sws_init_context(s, nullptr, nullptr) < 0) {
        scaler_.reset();
        return false;
    }
    sourceWidth_ = source.width;
    sourceHeight_ = source.height;
    sourceFormat_ = source.format;
    sourceFull_ = full;
    return true;
}

} // namespace kestrova::av
