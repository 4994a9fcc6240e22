#include "controls/framebuffers_p.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <QThreadPool>

#include <sys/mman.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace kestrova::av {

namespace {
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kLeastBlock = size_t(32) << 20;
constexpr size_t kBuffersPerBlock = 4; // a block holds at least this many, so little is left over
constexpr int kAlign = 64;             // rows and planes start on whole vector registers
// Decoders may read a little past a plane's last row, as FFmpeg's own buffers allow.
constexpr size_t kPlanePadding = 16 + kAlign - 1;
// Smaller pictures are left to FFmpeg's own pool (a block of huge pages would be mostly empty),
// and not faulted in ahead.
constexpr size_t kLeastPooledBytes = size_t(256) << 10;
constexpr size_t kPopulateStep = 2 * kHugePage;

size_t roundUp(size_t value, size_t step)
{
    return (value + step - 1) / step * step;
}

// The size of a new block for buffers of `bytes`.
size_t blockBytesFor(size_t bytes)
{
    return roundUp(std::max(kLeastBlock, bytes * kBuffersPerBlock), kHugePage);
}

// `bytes` (a whole number of huge pages) of fresh memory starting on a huge page, which the
// system is asked to back with huge pages; null when it cannot be had.
uint8_t* mapBlock(size_t bytes)
{
    const size_t span = bytes + kHugePage;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto first = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t start = roundUp(first, kHugePage);
    if (start > first)
        munmap(raw, start - first);
    if (const size_t tail = span - (start - first) - bytes)
        munmap(reinterpret_cast<void*>(start + bytes), tail);
    madvise(reinterpret_cast<void*>(start), bytes, MADV_HUGEPAGE); // a hint: where huge pages are off, small ones serve
    return reinterpret_cast<uint8_t*>(start);
}

struct Block {
    uint8_t* data = nullptr;
    size_t bytes = 0;
};

// Blocks of pools that are gone (a file closed, a source opened again), kept faulted in for the
// next pool until the program is idle or a file they do not fit opens: the next file's first
// frames then need no fresh memory.
class SpareBlocks {
public:
    static SpareBlocks& instance()
    {
        static SpareBlocks* const spares = new SpareBlocks; // never destroyed: pools may end at exit
        return *spares;
    }

    void give(const Block& block)
    {
        {
            std::lock_guard lock(mutex_);
            if (bytes_ + block.bytes <= kMostSpareBytes) {
                blocks_.push_back(block);
                bytes_ += block.bytes;
                return;
            }
        }
        munmap(block.data, block.bytes);
    }

    // A spare block that `bytes` buffers fill with little left over; empty when there is none,
    // and then the spare blocks (of a file of another shape) go back to the system.
    Block take(size_t bytes)
    {
        std::unique_lock lock(mutex_);
        const auto fits = std::find_if(blocks_.begin(), blocks_.end(), [bytes](const Block& b) {
            return b.bytes >= bytes && (b.bytes % bytes) * 8 <= b.bytes;
        });
        if (fits == blocks_.end()) {
            lock.unlock();
            release();
            return {};
        }
        const Block taken = *fits;
        blocks_.erase(fits);
        bytes_ -= taken.bytes;
        return taken;
    }

    void release()
    {
        std::vector<Block> released;
        {
            std::lock_guard lock(mutex_);
            released.swap(blocks_);
            bytes_ = 0;
        }
        for (const Block& block : released)
            munmap(block.data, block.bytes);
    }

private:
    static constexpr size_t kMostSpareBytes = size_t(256) << 20; // a default cache of 1080p frames
    std::mutex mutex_;
    std::vector<Block> blocks_;
    size_t bytes_ = 0;
};
} // namespace

void releaseSpareFrameMemory()
{
    SpareBlocks::instance().release();
}

struct FrameBufferPool::Shared : std::enable_shared_from_this<Shared> {
    std::mutex mutex;
    std::map<size_t, std::vector<uint8_t*>> givenBack; // buffers given back, by size
    std::vector<Block> blocks;  // kept until the pool and every buffer lent are gone, then spare
    uint8_t* rest = nullptr;    // the newest block's part not carved yet
    size_t restBytes = 0;
    uint8_t* populated = nullptr; // the newest block is faulted in (or being) up to here
    Block next;                   // the block after the newest, mapped as the look-ahead reached it
    size_t nextPopulated = 0;     // its first bytes being faulted in
    std::vector<Block> reserved;  // mapped ahead by reserve(), faulted in (or being)
    size_t lastBytes = 0;         // the size of the buffer carved last

    ~Shared()
    {
        for (const Block& block : blocks)
            SpareBlocks::instance().give(block);
        for (const Block& block : reserved)
            SpareBlocks::instance().give(block);
        if (next.data)
            SpareBlocks::instance().give(next);
    }

    // With `mutex` held.
    uint8_t* take(size_t bytes)
    {
        std::vector<uint8_t*>& given = givenBack[bytes];
        if (!given.empty()) {
            uint8_t* kept = given.back();
            given.pop_back();
            return kept;
        }
        if (!carvable(bytes))
            return nullptr;
        uint8_t* carved = rest;
        rest += bytes;
        restBytes -= bytes;
        lastBytes = bytes;
        populateAhead(bytes);
        return carved;
    }

    // With `mutex` held. The blocks are mapped in one go and then fault in side by side, a task
    // each: a mapping made while they fault in would wait for them all.
    void reserve(size_t bytes)
    {
        if (lastBytes < kLeastPooledBytes)
            return;
        const size_t blockBytes = blockBytesFor(lastBytes);
        const size_t count = (bytes + blockBytes - 1) / blockBytes;
        uint8_t* const mapped = count > 0 ? mapBlock(count * blockBytes) : nullptr;
        if (!mapped)
            return;
        for (size_t k = 0; k < count; ++k) {
            reserved.push_back({mapped + k * blockBytes, blockBytes});
            populateLater(reserved.back().data, blockBytes);
        }
    }

    // The memory of the next few buffers (at least two huge pages) is faulted in meanwhile on
    // another core, off the decoder's way. Where they lie past the newest block, the next block
    // is mapped now and its first buffer faulted in too, for buffers of up to an eighth of a
    // block (1080p): a pool that stops growing is then left with one small buffer unused, not
    // with a 4K frame's tens of MB.
    void populateAhead(size_t bytes)
    {
        if (bytes < kLeastPooledBytes)
            return; // small pictures fault in cheaply where they are written
        const size_t ahead = std::max(2 * bytes, 2 * kHugePage);
        uint8_t* const aheadEnd = rest + std::min(restBytes, ahead);
        if (aheadEnd > populated) {
            uint8_t* from = std::max(populated, rest);
            populated = aheadEnd;
            populateLater(from, size_t(populated - from));
        }
        if (bytes <= kLeastBlock / 8 && restBytes / bytes * bytes < ahead && !next.data) {
            next = newBlock(bytes);
            nextPopulated = std::min(next.bytes, bytes);
            if (next.data)
                populateLater(next.data, nextPopulated);
        }
    }

    // A spare block that `bytes` buffers fit, else a fresh one; empty when memory runs out.
    Block newBlock(size_t bytes)
    {
        const auto fits = std::find_if(reserved.begin(), reserved.end(),
                                       [bytes](const Block& b) { return b.bytes >= bytes; });
        if (fits != reserved.end()) {
            const Block taken = *fits;
            reserved.erase(fits);
            return taken;
        }
        Block block = SpareBlocks::instance().take(bytes);
        if (!block.data) {
            block.bytes = blockBytesFor(bytes);
            block.data = mapBlock(block.bytes);
        }
        return block;
    }

    // A buffer of `bytes` can be carved from the rest, a new block mapped when needed.
    bool carvable(size_t bytes)
    {
        if (restBytes >= bytes)
            return true;
        const bool prepared = next.data && next.bytes >= bytes;
        const Block block = prepared ? std::exchange(next, Block{}) : newBlock(bytes);
        if (!block.data)
            return false;
        blocks.push_back(block);
        rest = block.data;
        restBytes = block.bytes;
        populated = block.data + (prepared ? nextPopulated : 0);
        return true;
    }

    void populateLater(uint8_t* data, size_t bytes)
    {
        // The task holds the pool, so the memory stays mapped until it is done; populating
        // changes no content, so a decoder may already write there.
        QThreadPool::globalInstance()->start([pool = shared_from_this(), data, bytes] {
            // A little at a time: the process's other faults and mappings wait for each call. A
            // kernel without it leaves the faults to the decoder.
            for (size_t at = 0; at < bytes; at += kPopulateStep)
                madvise(data + at, std::min(kPopulateStep, bytes - at), MADV_POPULATE_WRITE);
        });
    }
};

namespace {
// What a buffer lent by the pool carries back to it when freed.
struct Loan {
    std::shared_ptr<FrameBufferPool::Shared> pool;
    size_t bytes = 0;
};

void giveBack(void* opaque, uint8_t* data)
{
    const std::unique_ptr<Loan> loan(static_cast<Loan*>(opaque));
    std::lock_guard lock(loan->pool->mutex);
    loan->pool->givenBack[loan->bytes].push_back(data);
}

// Where each plane of a decoder's picture lies in one buffer, with the rows and rims the
// decoder asks for.
struct PlaneLayout {
    int linesize[4] = {};
    size_t offset[4] = {};
    size_t bytes = 0;
};

bool planeLayout(AVCodecContext* codec, const AVFrame& frame, PlaneLayout* out)
{
    const auto format = AVPixelFormat(frame.format);
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    constexpr uint64_t kOwnLayout = AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM;
    if (!d || (d->flags & kOwnLayout) || frame.width <= 0 || frame.height <= 0
        || !(codec->codec->capabilities & AV_CODEC_CAP_DR1))
        return false;
    int width = frame.width;
    int height = frame.height;
    int align[AV_NUM_DATA_POINTERS] = {};
    avcodec_align_dimensions2(codec, &width, &height, align);
    // Widened until every row is a whole number of the decoder's alignment and ours.
    for (int tries = 0;; ++tries) {
        if (tries == 16 || av_image_fill_linesizes(out->linesize, format, width) < 0)
            return false;
        bool aligned = true;
        for (int p = 0; p < 4; ++p)
            aligned = aligned && out->linesize[p] % std::max(align[p], 1) == 0 && out->linesize[p] % kAlign == 0;
        if (aligned)
            break;
        width += width & ~(width - 1);
    }
    ptrdiff_t linesizes[4];
    size_t sizes[4];
    std::copy(out->linesize, out->linesize + 4, linesizes);
    if (av_image_fill_plane_sizes(sizes, format, height, linesizes) < 0)
        return false;
    for (int p = 0; p < 4; ++p) {
        out->offset[p] = out->bytes;
        out->bytes += sizes[p] ? roundUp(sizes[p] + kPlanePadding, kAlign) : 0;
    }
    return true;
}

int pooledBuffer(AVCodecContext* codec, AVFrame* frame, int flags)
{
    auto* pool = static_cast<FrameBufferPool*>(codec->opaque);
    PlaneLayout layout;
    if (!pool || !planeLayout(codec, *frame, &layout) || layout.bytes < kLeastPooledBytes)
        return avcodec_default_get_buffer2(codec, frame, flags);
    frame->buf[0] = pool->get(layout.bytes);
    if (!frame->buf[0])
        return AVERROR(ENOMEM);
    for (int p = 0; p < 4; ++p) {
        frame->data[p] = layout.linesize[p] ? frame->buf[0]->data + layout.offset[p] : nullptr;
        frame->linesize[p] = layout.linesize[p];
    }
    frame->extended_data = frame->data;
    return 0;
}
} // namespace

FrameBufferPool::FrameBufferPool() : shared_(std::make_shared<Shared>()) {}

AVBufferRef* FrameBufferPool::get(size_t size)
{
    const size_t bytes = roundUp(std::max<size_t>(size, 1), kAlign);
    uint8_t* data = nullptr;
    {
        std::lock_guard lock(shared_->mutex);
        data = shared_->take(bytes);
    }
    if (!data)
        return nullptr;
    auto* loan = new Loan{shared_, bytes};
    AVBufferRef* buffer = av_buffer_create(data, size, giveBack, loan, 0);
    if (!buffer) {
        giveBack(loan, data);
        return nullptr;
    }
    return buffer;
}

void FrameBufferPool::reserve(size_t bytes)
{
    std::lock_guard lock(shared_->mutex);
    shared_->reserve(bytes);
}

void decodeIntoPool(AVCodecContext* codec, FrameBufferPool* pool)
{
    codec->opaque = pool;
    codec->get_buffer2 = pooledBuffer;
#if LIBAVCODEC_VERSION_MAJOR < 60
    // The pool locks itself: frame threads may ask for buffers themselves instead of waiting
    // for the calling thread to ask for them (the only way from version 60 on).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    codec->thread_safe_callbacks = 1;
#pragma GCC diagnostic pop
#endif
}

} // namespace kestrova::av
