#include "controls/imageconvert_p.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <QThread>

#include <algorithm>

namespace kestrova::av {

namespace {
constexpr int kThreadedWidth = 720;

int swsColourSpace(AVColorSpace space)
{
    switch (space) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    default:
        return SWS_CS_DEFAULT; // BT.601, also for standard-definition video without a tag
    }
}
} // namespace

void ImageConverter::setColours(const AVFrame& frame)
{
    const int space = swsColourSpace(frame.colorspace);
    const int fullRange = frame.color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    if (space == colourSpace_ && fullRange == fullRange_)
        return;
    int* inv = nullptr;
    int* table = nullptr;
    int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
    if (sws_getColorspaceDetails(scaler_.get(), &inv, &srcRange, &table, &dstRange, &brightness,
                                 &contrast, &saturation) < 0)
        return; // an RGB source: no matrix to set
    sws_setColorspaceDetails(scaler_.get(), sws_getCoefficients(space), fullRange || srcRange,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, brightness, contrast, saturation);
    colourSpace_ = space;
    fullRange_ = fullRange;
}

bool ImageConverter::prepare(const AVFrame& frame)
{
    if (scaler_ && frame.width == width_ && frame.height == height_ && frame.format == format_)
        return true;
    scaler_.reset(sws_alloc_context());
    if (!scaler_)
        return false;
    // Large pictures convert in bands on several threads; small ones are not worth the hand-off.
    const int threads = frame.width >= kThreadedWidth ? std::min(QThread::idealThreadCount(), 8) : 1;
    SwsContext* s = scaler_.get();
    av_opt_set_int(s, "srcw", frame.width, 0);
    av_opt_set_int(s, "srch", frame.height, 0);
    av_opt_set_int(s, "src_format", frame.format, 0);
    av_opt_set_int(s, "dstw", frame.width, 0);
    av_opt_set_int(s, "dsth", frame.height, 0);
    av_opt_set_int(s, "dst_format", AV_PIX_FMT_RGB32, 0);
    av_opt_set_int(s, "sws_flags", SWS_BILINEAR, 0);
    av_opt_set_int(s, "threads", threads, 0);
    if (sws_init_context(s, nullptr, nullptr) < 0) {
        scaler_.reset();
        return false;
    }
    width_ = frame.width;
    height_ = frame.height;
    format_ = frame.format;
    colourSpace_ = -1;
    fullRange_ = -1;
    return true;
}

QImage ImageConverter::toImage(const AVFrame& frame, QImage recycled)
{
    if (!prepare(frame))
        return QImage();
    setColours(frame);
    const QSize size(frame.width, frame.height);
    // Writing over a picture nobody else holds saves allocating (and faulting in) a new one.
    const bool reuse = recycled.size() == size && recycled.format() == QImage::Format_RGB32 && recycled.isDetached();
    QImage image = reuse ? std::move(recycled) : QImage(size, QImage::Format_RGB32);
    FramePtr target = newFrame();
    if (image.isNull() || !target)
        return QImage();
    // The scaler writes straight into the image; the buffer reference only borrows its memory.
    target->buf[0] = av_buffer_create(image.bits(), int(image.sizeInBytes()), [](void*, uint8_t*) {}, nullptr, 0);
    target->data[0] = image.bits();
    target->linesize[0] = int(image.bytesPerLine());
    target->width = frame.width;
    target->height = frame.height;
    target->format = AV_PIX_FMT_RGB32;
    if (!target->buf[0] || sws_scale_frame(scaler_.get(), target.get(), &frame) < 0)
        return QImage();
    return image;
}

} // namespace kestrova::av
