/*
 * Lays each frame over a single pooled buffer holding all its planes, replacing the pool when the
 * byte size changes.
 */
#include "controls/framepool_p.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace kestrova::av {

namespace {
constexpr int kAlign = 64;   // rows aligned for the encoders' and the scaler's vector code
} // namespace

FramePtr FramePool::take(AVPixelFormat format, int width, int height)
{
    const int bytes = av_image_get_buffer_size(format, width, height, kAlign);
    if (bytes <= 0)
        return nullptr;
    if (!pool_ || bytes != poolBytes_) {
        // Buffers are zeroed only when first allocated; a reused one still holds its earlier
        // samples, so callers must overwrite the whole picture.
        pool_.reset(av_buffer_pool_init(size_t(bytes), av_buffer_allocz));
        poolBytes_ = bytes;
    }
    FramePtr frame = newFrame();
    if (!pool_ || !frame || !(frame->buf[0] = av_buffer_pool_get(pool_.get())))
        return nullptr;
    frame->format = format;
    frame->width = width;
    frame->height = height;
    // Needs the same kAlign as the size computed above, or the planes could run past the buffer.
    if (av_image_fill_arrays(frame->data, frame->linesize, frame->buf[0]->data, format, width, height, kAlign) < 0)
        return nullptr;
    return frame;
}

} // namespace kestrova::av
