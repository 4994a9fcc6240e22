#include "controls/framepatch_p.h"

#include "controls/framecolours_p.h"

#include <algorithm>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace kestrova::av {

namespace {

constexpr int kBlock = FramePatcher::kBlock;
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

QRect inBlocks(QRect area)
{
    return QRect(QPoint(blockBelow(area.left()), blockBelow(area.top())),
                 QPoint(blockAbove(area.right() + 1) - 1, blockAbove(area.bottom() + 1) - 1));
}

// Joins rectangles that overlap into the rectangle round them until none overlap.
std::vector<QRect> joined(std::vector<QRect> rects)
{
    // A grown rectangle may overlap one already passed: each join starts the search again. Parts
    // are few, and rarely overlap.
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < rects.size() && !again; ++i) {
            for (size_t j = i + 1; j < rects.size() && !again; ++j) {
                if (rects[i].intersects(rects[j])) {
                    rects[i] |= rects[j];
                    rects.erase(rects.begin() + ptrdiff_t(j));
                    again = true;
                }
            }
        }
    }
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    return rects;
}

} // namespace

std::vector<QRect> FramePatcher::partsFor(const AVFrame& frame, const QRegion& area)
{
    const QRect whole(0, 0, frame.width, frame.height);
    if (!patchedInPlace(frame.format))
        return {};
    std::vector<QRect> blocks;
    for (const QRect& r : area & whole)
        blocks.push_back(inBlocks(r) & whole);
    std::vector<QRect> parts = joined(std::move(blocks));
    qint64 covered = 0;
    for (const QRect& part : parts)
        covered += qint64(part.width()) * part.height();
    if (covered * 2 > qint64(frame.width) * frame.height)
        return {};
    return parts;
}

SharedFrame FramePatcher::patched(const AVFrame& frame, const QRegion& area, const PartPainter& paint)
{
    const std::vector<QRect> rects = partsFor(frame, area);
    if (rects.empty())
        return nullptr;
    if (parts_.size() < rects.size())
        parts_.resize(rects.size());
    FramePtr copy = writableCopy(frame);
    if (!copy)
        return nullptr;
    for (size_t i = 0; i < rects.size(); ++i) {
        if (!paintPart(frame, rects[i], parts_[i], paint, *copy))
            return nullptr;
    }
    return share(std::move(copy));
}

// Cuts the part at `rect` out of `frame`, paints it as a picture and writes it back into `copy`.
bool FramePatcher::paintPart(const AVFrame& frame, QRect rect, Part& part, const PartPainter& paint, AVFrame& copy)
{
    if (!part.cut(frame, rect))
        return false;
    part.picture = part.toPicture.toImage(*part.samples, std::move(part.picture));
    if (part.picture.isNull() || !part.prepareBack(frame, rect.size()))
        return false;
    paint(part.picture, rect.topLeft());
    const uint8_t* const source[4] = {part.picture.constBits(), nullptr, nullptr, nullptr};
    const int stride[4] = {int(part.picture.bytesPerLine()), 0, 0, 0};
    if (sws_scale(part.back.get(), source, stride, 0, rect.height(), part.samples->data, part.samples->linesize) <= 0)
        return false;
    copyPart(*part.samples, copy, rect, true);
    return true;
}

// The part's samples into `samples`, a frame of the part's size that keeps the frame's colours.
bool FramePatcher::Part::cut(const AVFrame& frame, QRect part)
{
    if (!samples || samples->format != frame.format || samples->width != part.width()
        || samples->height != part.height()) {
        samples = newFrame();
        if (!samples)
            return false;
        samples->format = frame.format;
        samples->width = part.width();
        samples->height = part.height();
        if (av_frame_get_buffer(samples.get(), kAlign) < 0) {
            samples.reset();
            return false;
        }
    }
    samples->colorspace = frame.colorspace;
    samples->color_range = frame.color_range;
    copyPart(frame, *samples, part, false);
    return true;
}

// The scaler from the painted picture back to the frame's samples: the matrix and range the
// picture was converted by, so that what is not painted over comes back as it was.
bool FramePatcher::Part::prepareBack(const AVFrame& frame, QSize size)
{
    const int space = swsColourSpace(colourSpaceOf(frame));
    const int full = jpegFormat(frame.format) || colourRangeOf(frame) == AVCOL_RANGE_JPEG ? 1 : 0;
    if (back && size == backSize && frame.format == backFormat && space == backSpace && full == backFull)
        return true;
    back.reset(sws_alloc_context());
    if (!back)
        return false;
    SwsContext* s = back.get();
    av_opt_set_int(s, "srcw", size.width(), 0);
    av_opt_set_int(s, "srch", size.height(), 0);
    av_opt_set_int(s, "src_format", AV_PIX_FMT_RGB32, 0);
    av_opt_set_int(s, "dstw", size.width(), 0);
    av_opt_set_int(s, "dsth", size.height(), 0);
    av_opt_set_int(s, "dst_format", frame.format, 0);
    av_opt_set_int(s, "sws_flags", SWS_BICUBIC, 0);   // as the writer converts a picture
    if (sws_init_context(s, nullptr, nullptr) < 0) {
        back.reset();
        return false;
    }
    constexpr int kBrightness = 0, kContrast = 1 << 16, kSaturation = 1 << 16;   // swscale's neutral settings
    sws_setColorspaceDetails(s, sws_getCoefficients(SWS_CS_DEFAULT), 1, sws_getCoefficients(space), full, kBrightness,
                             kContrast, kSaturation);
    backSize = size;
    backFormat = frame.format;
    backSpace = space;
    backFull = full;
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
