#include "controls/framecache_p.h"

namespace kestrova::av {

namespace {
int64_t bufferBytes(const AVFrame& frame)
{
    int64_t total = 0;
    for (const AVBufferRef* buf : frame.buf)
        total += buf ? int64_t(buf->size) : 0;
    for (int i = 0; i < frame.nb_extended_buf; ++i)
        total += int64_t(frame.extended_buf[i]->size);
    return total;
}
} // namespace

void FrameCache::setBudget(int64_t bytes)
{
    budget_ = std::max<int64_t>(bytes, 0);
    evict();
}

void FrameCache::clear()
{
    frames_.clear();
    bytes_ = 0;
}

void FrameCache::setPlayhead(int64_t index)
{
    if (index != playhead_)
        backward_ = index < playhead_;
    playhead_ = index;
}

void FrameCache::insert(int64_t index, SharedFrame frame)
{
    Entry& entry = frames_[index];
    bytes_ -= entry.bytes;
    entry.bytes = bufferBytes(*frame);
    entry.frame = std::move(frame);
    bytes_ += entry.bytes;
    evict();
}

SharedFrame FrameCache::find(int64_t index) const
{
    const auto it = frames_.find(index);
    return it == frames_.end() ? nullptr : it->second.frame;
}

SharedFrame FrameCache::nearest(int64_t index) const
{
    if (frames_.empty())
        return nullptr;
    auto it = frames_.upper_bound(index);
    if (it != frames_.begin())
        --it;
    return it->second.frame;
}

// Distance from the playhead, doubled on the side the playhead is leaving, so twice as many
// frames stay ahead in the direction of travel as behind it.
int64_t FrameCache::cost(int64_t index) const
{
    const int64_t distance = index > playhead_ ? index - playhead_ : playhead_ - index;
    const bool behind = backward_ ? index > playhead_ : index < playhead_;
    return behind ? 2 * distance : distance;
}

void FrameCache::evict()
{
    while (bytes_ > budget_ && !frames_.empty()) {
        const auto first = frames_.begin();
        const auto last = std::prev(frames_.end());
        const auto victim = cost(first->first) >= cost(last->first) ? first : last;
        if (cost(victim->first) == 0)
            break; // the frame at the playhead stays even over budget
        bytes_ -= victim->second.bytes;
        frames_.erase(victim);
    }
}

} // namespace kestrova::av
