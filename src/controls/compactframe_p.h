#pragma once
// Frames of more than 8 bits a sample (a phone's 10-bit video) kept at 8 bits a sample: half the
// memory, so a whole group of 4K frames fits the cache, and the converter's fast 8-bit path makes
// their pictures several times faster than from the decoder's 16-bit planes.
#include "controls/avowners_p.h"
#include "controls/framebuffers_p.h"

#include <memory>

namespace kestrova::av {

// The 8-bit planar format a frame of `format` is kept in: the same planes and chroma
// subsampling at 8 bits. AV_PIX_FMT_NONE when it is kept as it is (8 bits already, packed,
// RGB, big-endian, alpha, ...).
AVPixelFormat compactFormatOf(int format);

// The frame at 8 bits a sample (each sample rounded to the nearest), with the frame's
// properties and times, in a buffer of `pool` when given; null when `frame` has no compact
// format or memory runs out.
FramePtr compactFrame(const AVFrame& frame, FrameBufferPool* pool = nullptr);

// What a frame of `format` and this size takes in the cache once kept as it is kept.
int64_t keptFrameBytes(int format, int width, int height);

} // namespace kestrova::av
