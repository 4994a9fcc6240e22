#include "controls/framepatch_p.h"

#include "controls/framecolours_p.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace kestrova::av {

namespace {

constexpr int kBlock = 16;   // frame pixels
constexpr int kAlign = 64;   // rows aligned for the encoders' and the scaler's vector code

bool patchedInPlace(int format)
{
    switch (format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_YUVJ444P:
        return true;
    default:
        return false;
    }
}

bool jpegFormat(int format)
{
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
}

int blockBelow(int v) { return v / kBlock * kBlock; }
int blockAbove(int v) { return (v + kBlock - 1) / kBlock * kBlock; }

// Where a part of the frame (frame pixels) lies in one of its planes, in samples.
struct PlaneRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

PlaneRect inPlane(int format, int plane, QRect part)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(format));
    const int sx = plane == 0 ? 0 : d->log2_chroma_w;
    const int sy = plane == 0 ? 0 : d->log2_chroma_h;
    return {part.x() >> sx, part.y() >> sy, AV_CEIL_RSHIFT(part.width(), sx), AV_CEIL_RSHIFT(part.height(), sy)};
}

// Copies `part` of the whole frame `from` into the part-sized `to`, or with `intoPart` the
// part-sized `from` into the whole frame `to` at `part`; both frames are of one planar format.
void copyPart(const AVFrame& from, AVFrame& to, QRect part, bool intoPart)
{
    for (int p = 0; p < 3; ++p) {
        const PlaneRect r = inPlane(from.format, p, part);
        const AVFrame& whole = intoPart ? to : from;
        const ptrdiff_t offset = ptrdiff_t(r.y) * whole.linesize[p] + r.x;
        const uint8_t* source = from.data[p] + (intoPart ? 0 : offset);
        uint8_t* target = to.data[p] + (intoPart ? offset : 0);
        av_image_copy_plane(target, to.linesize[p], source, from.linesize[p], r.width, r.height);
    }
}

} // namespace

QRect FramePatcher::partFor(const AVFrame& frame, QRect area)
{
    const QRect whole(0, 0, frame.width, frame.height);
    const QRect inside = area & whole;
    if (!patchedInPlace(frame.format) || inside.isEmpty())
        return QRect();
    const QRect part = QRect(QPoint(blockBelow(inside.left()), blockBelow(inside.top())),
                             QPoint(blockAbove(inside.right() + 1) - 1, blockAbove(inside.bottom() + 1) - 1))
        & whole;
    if (qint64(part.width()) * part.height() * 2 > qint64(frame.width) * frame.height)
        return QRect();
    return part;
}

SharedFrame FramePatcher::patched(const AVFrame& frame, QRect area, const PartPainter& paint)
{
    const QRect part = partFor(frame, area);
    if (part.isEmpty() || !cut(frame, part))
        return nullptr;
    picture_ = toPicture_.toImage(*part_, std::move(picture_));
    if (picture_.isNull() || !prepareBack(frame, part.size()))
        return nullptr;
    paint(picture_, part.topLeft());
    const uint8_t* const source[4] = {picture_.constBits(), nullptr, nullptr, nullptr};
    const int stride[4] = {int(picture_.bytesPerLine()), 0, 0, 0};
    if (sws_scale(back_.get(), source, stride, 0, part.height(), part_->data, part_->linesize) <= 0)
        return nullptr;
    FramePtr copy = writableCopy(frame);
    if (!copy)
        return nullptr;
    copyPart(*part_, *copy, part, true);
    return share(std::move(copy));
}

// The part's samples into part_, a frame of the part's size that keeps the frame's colours.
bool FramePatcher::cut(const AVFrame& frame, QRect part)
{
    if (!part_ || part_->format != frame.format || part_->width != part.width() || part_->height != part.height()) {
        part_ = newFrame();
        if (!part_)
            return false;
        part_->format = frame.format;
        part_->width = part.width();
        part_->height = part.height();
        if (av_frame_get_buffer(part_.get(), kAlign) < 0) {
            part_.reset();
            return false;
        }
    }
    part_->colorspace = frame.colorspace;
    part_->color_range = frame.color_range;
    copyPart(frame, *part_, part, false);
    return true;
}

// The scaler from the painted picture back to the frame's samples: the matrix and range the
// picture was converted by, so that what is not painted over comes back as it was.
bool FramePatcher::prepareBack(const AVFrame& frame, QSize size)
{
    const int space = swsColourSpace(colourSpaceOf(frame));
    const int full = jpegFormat(frame.format) || colourRangeOf(frame) == AVCOL_RANGE_JPEG ? 1 : 0;
    if (back_ && size == backSize_ && frame.format == backFormat_ && space == backSpace_ && full == backFull_)
        return true;
    back_.reset(sws_alloc_context());
    if (!back_)
        return false;
    SwsContext* s = back_.get();
    av_opt_set_int(s, "srcw", size.width(), 0);
    av_opt_set_int(s, "srch", size.height(), 0);
    av_opt_set_int(s, "src_format", AV_PIX_FMT_RGB32, 0);
    av_opt_set_int(s, "dstw", size.width(), 0);
    av_opt_set_int(s, "dsth", size.height(), 0);
    av_opt_set_int(s, "dst_format", frame.format, 0);
    av_opt_set_int(s, "sws_flags", SWS_BICUBIC, 0);   // as the writer converts a picture
    if (sws_init_context(s, nullptr, nullptr) < 0) {
        back_.reset();
        return false;
    }
    constexpr int kBrightness = 0, kContrast = 1 << 16, kSaturation = 1 << 16;   // swscale's neutral settings
    sws_setColorspaceDetails(s, sws_getCoefficients(SWS_CS_DEFAULT), 1, sws_getCoefficients(space), full, kBrightness,
                             kContrast, kSaturation);
    backSize_ = size;
    backFormat_ = frame.format;
    backSpace_ = space;
    backFull_ = full;
    return true;
}

FramePtr FramePatcher::writableCopy(const AVFrame& frame)
{
    FramePtr copy = copies_.take(AVPixelFormat(frame.format), frame.width, frame.height);
    if (!copy || av_frame_copy(copy.get(), &frame) < 0 || av_frame_copy_props(copy.get(), &frame) < 0)
        return nullptr;
    return copy;
}

} // namespace kestrova::av
