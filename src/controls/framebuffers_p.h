#pragma once
// Memory for decoded and compacted frames, carved from large blocks the system may back with
// huge pages, faulted in ahead on another core, and used again once freed. A cache of decoded
// frames asks for a new buffer for every frame it keeps; faulting a fresh 3 MB buffer in page by
// page (and zeroing it, as FFmpeg's own pool does) on the decoding thread costs more than
// decoding the frame, most of all on a virtual machine. Once the pool and every buffer lent are
// gone, its blocks wait for the next pool until the program is idle (returnFreeMemory). Private
// to the media layer.
#include "controls/avowners_p.h"

#include <memory>

namespace kestrova::av {

class FrameBufferPool {
public:
    FrameBufferPool();
    // A buffer of `size` bytes whose start is aligned for any vector unit; null when memory
    // runs out. Buffers may outlive the pool. Thread-safe.
    AVBufferRef* get(size_t size);
    // Room for `bytes` more of buffers of the size asked for last, mapped now and faulted in on
    // several cores meanwhile: a cache about to grow by that much then finds its memory ready
    // instead of faulting it in frame by frame on the decoding thread.
    void reserve(size_t bytes);

    struct Shared; // the blocks and the buffers given back, shared with every buffer lent

private:
    std::shared_ptr<Shared> shared_;
};

// Has `codec` decode into buffers of `pool` (which must outlive it) where its pictures are laid
// out in plain planes; other pictures (hardware, palettes) keep FFmpeg's own buffers. Call
// before avcodec_open2.
void decodeIntoPool(AVCodecContext* codec, FrameBufferPool* pool);

// Gives the blocks of pools that are gone back to the system.
void releaseSpareFrameMemory();

} // namespace kestrova::av
