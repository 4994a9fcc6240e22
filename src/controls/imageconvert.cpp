#include "controls/imageconvert_p.h"

#include "controls/framecolours_p.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

#include <QThread>

#include <algorithm>

namespace kestrova::av {

namespace {
constexpr int kThreadedWidth = 720;

// Chroma siting centred, as swscale assumes by default: a 4:2:2 sample lies a quarter of a 4:1:1
// sample from the nearest one, so it takes 3/4 of that and 1/4 of the neighbour on its side (the
// edge sample repeats). This is the linear filter swscale itself applies to 4:1:1 chroma.
void widenChromaRow(const uint8_t* src, uint8_t* dst, int srcWidth)
{
    if (srcWidth == 1) {
        dst[0] = dst[1] = src[0];
        return;
    }
    dst[0] = src[0];
    dst[1] = uint8_t((3 * src[0] + src[1] + 2) >> 2);
    for (int k = 1; k < srcWidth - 1; ++k) {
        const int centre = 3 * src[k] + 2;
        dst[2 * k] = uint8_t((centre + src[k - 1]) >> 2);
        dst[2 * k + 1] = uint8_t((centre + src[k + 1]) >> 2);
    }
    const int last = srcWidth - 1;
    dst[2 * last] = uint8_t((3 * src[last] + src[last - 1] + 2) >> 2);
    dst[2 * last + 1] = src[last];
}

} // namespace

int swsColourSpace(int space)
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

QSize displaySizeOf(int width, int height, AVRational sampleAspect)
{
    if (sampleAspect.num <= 0 || sampleAspect.den <= 0 || sampleAspect.num == sampleAspect.den)
        return QSize();
    // The height stays; the width takes the pixels' shape, made even for the writers.
    const int64_t shown = av_rescale(width, sampleAspect.num, sampleAspect.den);
    const int even = int(std::clamp<int64_t>((shown + 1) / 2 * 2, 2, 16384));
    return even == width ? QSize() : QSize(even, height);
}

void ImageConverter::setColours(const AVFrame& frame)
{
    const int space = swsColourSpace(av::colourSpaceOf(frame));
    const int fullRange = av::colourRangeOf(frame) == AVCOL_RANGE_JPEG ? 1 : 0;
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

void ImageConverter::setMaxThreads(int maxThreads)
{
    if (maxThreads != maxThreads_)
        scaler_.reset(); // built again for the new count at the next picture
    maxThreads_ = maxThreads;
}

bool ImageConverter::prepare(const AVFrame& frame, QSize size)
{
    if (scaler_ && frame.width == width_ && frame.height == height_ && frame.format == format_ && size == size_)
        return true;
    scaler_.reset(sws_alloc_context());
    if (!scaler_)
        return false;
    // swscale has no direct path from 4:1:1 (DV) and converts it through its slow generic scaler;
    // widening the chroma first lets its fast 4:2:2 converter do the rest on one thread. Only for
    // widths in whole groups of 16 pixels: swscale resamples the chroma at a ratio just off 2 when
    // the width is not a multiple of 4, and its fast converter writes whole groups of 16 pixels,
    // past the end of the picture's last row otherwise.
    widen_ = frame.format == AV_PIX_FMT_YUV411P && frame.width % 16 == 0;
    // Large pictures convert in bands on several threads; small ones are not worth the hand-off.
    const bool threaded = frame.width >= kThreadedWidth && !widen_;
    const int most = maxThreads_ > 0 ? maxThreads_ : 8;
    const int threads = threaded ? std::max(1, std::min(QThread::idealThreadCount(), most)) : 1;
    SwsContext* s = scaler_.get();
    av_opt_set_int(s, "srcw", frame.width, 0);
    av_opt_set_int(s, "srch", frame.height, 0);
    av_opt_set_int(s, "src_format", widen_ ? AV_PIX_FMT_YUV422P : frame.format, 0);
    av_opt_set_int(s, "dstw", size.width(), 0);
    av_opt_set_int(s, "dsth", size.height(), 0);
    av_opt_set_int(s, "dst_format", AV_PIX_FMT_RGB32, 0);
    av_opt_set_int(s, "sws_flags", SWS_BILINEAR, 0);
    av_opt_set_int(s, "threads", threads, 0);
    if (sws_init_context(s, nullptr, nullptr) < 0) {
        scaler_.reset();
        return false;
    }
    chromaStride_ = widen_ ? FFALIGN(frame.width / 2, 64) : 0;
    chroma_.assign(size_t(chromaStride_) * size_t(frame.height) * 2, 0);
    width_ = frame.width;
    height_ = frame.height;
    format_ = frame.format;
    size_ = size;
    colourSpace_ = -1;
    fullRange_ = -1;
    return true;
}

namespace {
// The converters write rows in whole groups of pixels, past the picture's width: every row gets
// room for a whole group, so the last row never writes past the buffer.
constexpr int kRowGroupPixels = 64;

qsizetype paddedStride(int width)
{
    return qsizetype(FFALIGN(width, kRowGroupPixels)) * 4;
}

QImage paddedImage(QSize size)
{
    const qsizetype stride = paddedStride(size.width());
    auto* bits = static_cast<uchar*>(av_malloc(size_t(stride) * size_t(size.height())));
    if (!bits)
        return QImage();
    return QImage(bits, size.width(), size.height(), stride, QImage::Format_RGB32,
                  [](void* data) { av_free(data); }, bits);
}
} // namespace

QImage ImageConverter::toImage(const AVFrame& frame, QImage recycled, QSize scaledSize)
{
    const QSize size = scaledSize.isEmpty() ? QSize(frame.width, frame.height) : scaledSize;
    if (!prepare(frame, size))
        return QImage();
    setColours(frame);
    // Writing over a picture nobody else holds saves allocating (and faulting in) a new one.
    const bool reuse = recycled.size() == size && recycled.format() == QImage::Format_RGB32
        && recycled.bytesPerLine() >= paddedStride(size.width()) && recycled.isDetached();
    QImage image = reuse ? std::move(recycled) : paddedImage(size);
    if (image.isNull())
        return QImage();
    if (widen_)
        return scaleWidened(frame, image) ? image : QImage();
    FramePtr target = newFrame();
    if (!target)
        return QImage();
    // The scaler writes straight into the image; the buffer reference only borrows its memory.
    target->buf[0] = av_buffer_create(image.bits(), int(image.sizeInBytes()), [](void*, uint8_t*) {}, nullptr, 0);
    target->data[0] = image.bits();
    target->linesize[0] = int(image.bytesPerLine());
    target->width = size.width();
    target->height = size.height();
    target->format = AV_PIX_FMT_RGB32;
    if (!target->buf[0] || sws_scale_frame(scaler_.get(), target.get(), &frame) < 0)
        return QImage();
    return image;
}

bool ImageConverter::scaleWidened(const AVFrame& frame, QImage& image)
{
    const int srcWidth = frame.width / 4;
    uint8_t* planes[2] = {chroma_.data(), chroma_.data() + size_t(chromaStride_) * size_t(frame.height)};
    for (int p = 0; p < 2; ++p) {
        for (int y = 0; y < frame.height; ++y)
            widenChromaRow(frame.data[p + 1] + ptrdiff_t(y) * frame.linesize[p + 1],
                           planes[p] + ptrdiff_t(y) * chromaStride_, srcWidth);
    }
    const uint8_t* const src[4] = {frame.data[0], planes[0], planes[1], nullptr};
    const int srcStride[4] = {frame.linesize[0], chromaStride_, chromaStride_, 0};
    uint8_t* const dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    return sws_scale(scaler_.get(), src, srcStride, 0, frame.height, dst, dstStride) == image.height();
}

} // namespace kestrova::av
