/*
 * Narrows decoded planar frames of 9 to 16 bits a sample to 8-bit ones. compactFormatOf judges a
 * format by its descriptor and names its 8-bit counterpart. compactFrame allocates a frame in that
 * format, copies the properties, then fills the planes in bands of rows, while keptFrameBytes uses
 * the same lookup to give a size without converting.
 */
#include "controls/compactframe_p.h"

#include "controls/bands.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstring>

namespace kestrova::av {

namespace {
constexpr AVPixelFormat kEightBitPlanar[] = {AV_PIX_FMT_GRAY8,   AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P,
                                             AV_PIX_FMT_YUV444P, AV_PIX_FMT_YUV440P, AV_PIX_FMT_YUV411P,
                                             AV_PIX_FMT_YUV410P};

// Little-endian planar, every component alone in its own plane as whole 16-bit words, of one
// depth above 8 bits.
bool deepPlanar(const AVPixFmtDescriptor& d)
{
    constexpr uint64_t kOther = AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM
        | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_ALPHA | AV_PIX_FMT_FLAG_FLOAT
        | AV_PIX_FMT_FLAG_BAYER;
    const bool planes = d.nb_components == 1 || (d.nb_components == 3 && (d.flags & AV_PIX_FMT_FLAG_PLANAR));
    if ((d.flags & kOther) || !planes)
        return false;
    for (int c = 0; c < d.nb_components; ++c) {
        const AVComponentDescriptor& comp = d.comp[c];
        // Rules out layouts that narrowRow cannot read as a plain array of samples: P010, for one,
        // holds its values in the high bits (shift 6).
        if (comp.plane != c || comp.step != 2 || comp.offset != 0 || comp.shift != 0 || comp.depth <= 8
            || comp.depth > 16 || comp.depth != d.comp[0].depth)
            return false;
    }
    return true;
}

// One row: each sample rounded from `shift` more bits to 8. Written so the compiler makes it a
// vector loop.
void narrowRow(const uint16_t* __restrict in, uint8_t* __restrict out, int count, int shift)
{
    // Adding half a step rounds to the nearest: from 10 bits, shift and half are both 2, so 514
    // gives 516 >> 2 = 129. The top values overshoot, 1023 giving 256, hence the clamp. The shift
    // must be at least 1, which deepPlanar ensures by refusing depths of 8 or less.
    const unsigned half = 1u << (shift - 1);
    for (int x = 0; x < count; ++x) {
        const unsigned value = (unsigned(in[x]) + half) >> shift;
        out[x] = uint8_t(value > 255u ? 255u : value);
    }
}
} // namespace

AVPixelFormat compactFormatOf(int format)
{
    const AVPixFmtDescriptor* deep = av_pix_fmt_desc_get(AVPixelFormat(format));
    if (!deep || !deepPlanar(*deep))
        return AV_PIX_FMT_NONE;
    for (AVPixelFormat candidate : kEightBitPlanar) {
        const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(candidate);
        // The component count must match too, since GRAY8 and YUV444P both have no chroma
        // subsampling.
        if (d->nb_components == deep->nb_components && d->log2_chroma_w == deep->log2_chroma_w
            && d->log2_chroma_h == deep->log2_chroma_h)
            return candidate;
    }
    return AV_PIX_FMT_NONE;
}

namespace {
constexpr int kRowAlign = 64; // rows start on whole vector registers, as the converters like

bool attachBuffer(AVFrame& out, FrameBufferPool& pool)
{
    const auto format = AVPixelFormat(out.format);
    const int size = av_image_get_buffer_size(format, out.width, out.height, kRowAlign);
    // The frame owns the buffer through buf[0]; the plane pointers set below only point into it.
    // Size and layout must use the same alignment, or the planes could run past the end.
    if (size <= 0 || !(out.buf[0] = pool.get(size_t(size))))
        return false;
    return av_image_fill_arrays(out.data, out.linesize, out.buf[0]->data, format, out.width, out.height, kRowAlign) >= 0;
}

void narrowRows(const AVFrame& in, AVFrame& out, int band, int bands)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(in.format));
    const int shift = d->comp[0].depth - 8;
    for (int plane = 0; plane < d->nb_components; ++plane) {
        const bool chroma = plane > 0;
        // Rounded up, so an odd width keeps its last chroma column: 1921 halves to 961.
        const int width = chroma ? AV_CEIL_RSHIFT(in.width, d->log2_chroma_w) : in.width;
        const int height = chroma ? AV_CEIL_RSHIFT(in.height, d->log2_chroma_h) : in.height;
        // Bands are cut from each plane's own height and meet without gap or overlap, so no two
        // write the same row: 10 rows in 4 bands start at 0, 2, 5 and 7.
        for (int y = height * band / bands; y < height * (band + 1) / bands; ++y) {
            const auto* row = reinterpret_cast<const uint16_t*>(in.data[plane] + ptrdiff_t(y) * in.linesize[plane]);
            narrowRow(row, out.data[plane] + ptrdiff_t(y) * out.linesize[plane], width, shift);
        }
    }
}

// A large frame is narrowed in bands on several threads: a 4K frame's 37 MB of reading and
// writing would otherwise hold up the step that decoded it, and the decoder's threads with it.
void narrowBands(const AVFrame& in, AVFrame& out)
{
    const int bands = bandsFor(int64_t(in.width) * in.height);
    runBands(bands, [&in, &out, bands](int band) { narrowRows(in, out, band, bands); });
}

} // namespace

FramePtr compactFrame(const AVFrame& frame, FrameBufferPool* pool)
{
    const AVPixelFormat format = compactFormatOf(frame.format);
    FramePtr out = format == AV_PIX_FMT_NONE ? nullptr : newFrame();
    if (!out)
        return nullptr;
    // Both ways of allocating below read these three fields, so they are set first.
    out->format = format;
    out->width = frame.width;
    out->height = frame.height;
    if (!pool) {
        if (av_frame_get_buffer(out.get(), 0) < 0)
            return nullptr;
    } else if (!attachBuffer(*out, *pool)) {
        return nullptr;
    }
    if (av_frame_copy_props(out.get(), &frame) < 0)
        return nullptr;
    narrowBands(frame, *out);
    return out;
}

int64_t keptFrameBytes(int format, int width, int height)
{
    const AVPixelFormat compact = compactFormatOf(format);
    // Alignment 1 leaves out row padding: 1920x1080 in 10-bit 4:2:0 gives 1920 * 1080 * 3 / 2 =
    // 3110400 bytes. A negative error code becomes 0.
    const int size = av_image_get_buffer_size(compact == AV_PIX_FMT_NONE ? AVPixelFormat(format) : compact,
                                              width, height, 1);
    return std::max(size, 0);
}

} // namespace kestrova::av
