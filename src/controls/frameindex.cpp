#include "controls/frameindex_p.h"

#include "controls/mediainput_p.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace kestrova::av {

namespace {
// Counting mode starts no decoding this close to the end (packets): more than any decoder's
// reordering delay.
constexpr int64_t kCountingTail = 32;

bool hasPts(const IndexedFrame& f) { return f.pts != AV_NOPTS_VALUE; }
bool hasDts(const IndexedFrame& f) { return f.dts != AV_NOPTS_VALUE; }

// Frames before the first key frame in decode order cannot be decoded, nor can frames after it
// that are shown before it (the leading pictures of an open GOP cut at the start).
std::vector<IndexedFrame> decodable(std::vector<IndexedFrame> frames)
{
    const auto firstKey = std::find_if(frames.begin(), frames.end(), [](const auto& f) { return f.key; });
    frames.erase(frames.begin(), firstKey);
    if (!frames.empty() && hasPts(frames.front())) {
        const int64_t start = frames.front().pts;
        std::erase_if(frames, [start](const auto& f) { return hasPts(f) && f.pts < start; });
    }
    return frames;
}

bool distinctPts(const std::vector<IndexedFrame>& sorted)
{
    for (size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i].pts == sorted[i - 1].pts)
            return false;
    }
    return true;
}

// to - from in stream ticks; none when a time is missing or the difference leaves 64 bits.
std::optional<int64_t> ticksBetween(int64_t from, int64_t to)
{
    int64_t difference = 0;
    if (from == AV_NOPTS_VALUE || to == AV_NOPTS_VALUE || __builtin_sub_overflow(to, from, &difference))
        return std::nullopt;
    return difference;
}

// The most common spacing of consecutive times: the frame duration of a constant-rate stream.
int64_t typicalSpacing(const std::vector<int64_t>& times)
{
    std::vector<int64_t> gaps;
    for (size_t i = 1; i < times.size(); ++i) {
        const auto gap = ticksBetween(times[i - 1], times[i]);
        if (gap && *gap > 0)
            gaps.push_back(*gap);
    }
    if (gaps.empty())
        return 0;
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    return gaps[gaps.size() / 2];
}
} // namespace

FrameIndex::FrameIndex(std::vector<IndexedFrame> decodeOrder, AVRational timeBase, AVRational frameRate,
                       int64_t slotCount)
{
    std::vector<IndexedFrame> packets = decodable(std::move(decodeOrder));
    std::vector<IndexedFrame> keys;
    for (IndexedFrame& f : packets) {
        if (f.key)
            keys.push_back(f);
        if (!f.hidden)
            frames_.push_back(f);
    }
    const bool allPts = std::all_of(frames_.begin(), frames_.end(), hasPts);
    if (allPts) {
        std::stable_sort(frames_.begin(), frames_.end(), [](const auto& a, const auto& b) { return a.pts < b.pts; });
        counted_ = !distinctPts(frames_)
            || (!frames_.empty() && !ticksBetween(frames_.front().pts, frames_.back().pts));
    } else {
        counted_ = true;
    }
    if (counted_ && allPts) // duplicate times, or a span no tick count holds: fall back to decode order
        std::stable_sort(frames_.begin(), frames_.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
    if (!counted_ && slotCount > size())
        fillEmptySlots(slotCount);
    placeSeekPoints(keys);
    const int64_t ticks = durationTicks(timeBase, frameRate);
    durationMs_ = av_rescale_q_rnd(ticks, timeBase, AVRational{1, 1000}, AV_ROUND_NEAR_INF);
    if (durationMs_ <= 0 && !frames_.empty())
        durationMs_ = 40 * size(); // no usable times at all: 25 frames a second
}

// A gap of whole frame durations between the presentation times of two frames holds that many
// empty slots less one; each becomes a repeat of the earlier frame at its slot's time, until the
// frames number `slotCount`. (Decode times with reordered pictures tell no such slots.)
void FrameIndex::fillEmptySlots(int64_t slotCount)
{
    std::vector<int64_t> times;
    for (const auto& f : frames_)
        times.push_back(f.pts);
    const int64_t spacing = typicalSpacing(times);
    if (spacing <= 0)
        return;
    int64_t missing = slotCount - size();
    std::vector<IndexedFrame> filled;
    filled.reserve(size_t(slotCount));
    for (size_t i = 0; i < frames_.size(); ++i) {
        filled.push_back(frames_[i]);
        const auto gap = i + 1 < frames_.size() ? ticksBetween(times[i], times[i + 1]) : std::nullopt;
        const int64_t empty = gap && *gap > spacing ? std::min(*gap / spacing - 1, missing) : 0;
        for (int64_t k = 1; k <= empty; ++k) {
            IndexedFrame repeat = frames_[i];
            repeat.key = false;
            repeat.repeat = true;
            repeat.pos = -1;
            repeat.duration = 0;
            repeat.pts = times[i] + k * spacing;
            filled.push_back(repeat);
        }
        missing -= empty;
    }
    frames_ = std::move(filled);
}

// A key frame yields, in presentation order, the shown frames from its own time on (pts mode),
// or from its place in decode order on (counting mode).
void FrameIndex::placeSeekPoints(const std::vector<IndexedFrame>& keys)
{
    const int64_t lastOrder = frames_.empty() ? 0 : frames_.back().order;
    for (const IndexedFrame& k : keys) {
        // Counting names the first frame out by the packet that pushed it out of the decoder; a
        // key frame that leaves only when the stream ends cannot be named so. Starting earlier
        // is always exact.
        if (counted_ && !points_.empty() && lastOrder - k.order < kCountingTail)
            continue;
        const auto first = counted_
            ? std::lower_bound(frames_.begin(), frames_.end(), k.order,
                               [](const IndexedFrame& f, int64_t o) { return f.order < o; })
            : std::lower_bound(frames_.begin(), frames_.end(), k.pts,
                               [](const IndexedFrame& f, int64_t t) { return f.pts < t; });
        if (first != frames_.end())
            points_.push_back({k.pts, k.dts, k.pos, k.order, int64_t(first - frames_.begin())});
    }
    std::stable_sort(points_.begin(), points_.end(),
                     [](const auto& a, const auto& b) { return a.firstIndex < b.firstIndex; });
}

// From the first frame's time to the end of the last frame; when the times are missing or
// unusable, the frame count times the typical frame duration. 0 when nothing tells.
int64_t FrameIndex::durationTicks(AVRational timeBase, AVRational frameRate) const
{
    if (frames_.empty())
        return 0;
    std::vector<int64_t> times; // presentation times, or decode times when counting
    for (const auto& f : frames_)
        times.push_back(counted_ ? f.dts : f.pts);
    int64_t last = frames_.back().duration;
    if (last <= 0)
        last = typicalSpacing(times);
    if (last <= 0 && frameRate.num > 0 && frameRate.den > 0)
        last = av_rescale_q(1, av_inv_q(frameRate), timeBase);
    if (last <= 0)
        return 0;
    const bool allTimes = counted_ ? std::all_of(frames_.begin(), frames_.end(), hasDts) : true;
    const auto span = allTimes ? ticksBetween(times.front(), times.back()) : std::nullopt;
    int64_t total = 0;
    if (span && *span >= 0 && !__builtin_add_overflow(*span, last, &total))
        return total;
    return __builtin_mul_overflow(last, size(), &total) ? 0 : total;
}

int64_t FrameIndex::indexOfPts(int64_t pts) const
{
    if (counted_ || pts == AV_NOPTS_VALUE)
        return -1;
    const auto it = std::lower_bound(frames_.begin(), frames_.end(), pts,
                                     [](const IndexedFrame& f, int64_t t) { return f.pts < t; });
    return it != frames_.end() && it->pts == pts ? int64_t(it - frames_.begin()) : -1;
}

int64_t FrameIndex::seekPointOf(const AVPacket& packet) const
{
    for (size_t i = 0; i < points_.size(); ++i) {
        const SeekPoint& k = points_[i];
        const bool match = packet.pts != AV_NOPTS_VALUE && k.pts != AV_NOPTS_VALUE ? packet.pts == k.pts
            : packet.dts != AV_NOPTS_VALUE && k.dts != AV_NOPTS_VALUE            ? packet.dts == k.dts
                                                                                 : packet.pos >= 0 && packet.pos == k.pos;
        if (match)
            return int64_t(i);
    }
    return -1;
}

int64_t FrameIndex::seekPointBefore(int64_t index) const
{
    const auto it = std::upper_bound(points_.begin(), points_.end(), index,
                                     [](int64_t i, const SeekPoint& k) { return i < k.firstIndex; });
    return it == points_.begin() ? 0 : int64_t(it - points_.begin()) - 1;
}

int64_t FrameIndex::longestGroup() const
{
    int64_t longest = 0;
    for (size_t k = 0; k < points_.size(); ++k) {
        const int64_t end = k + 1 < points_.size() ? points_[k + 1].firstIndex : size();
        longest = std::max(longest, end - points_[k].firstIndex);
    }
    return points_.empty() ? size() : longest;
}

namespace {
// The container's index, when it lists every frame and its times are presentation times.
bool readContainerIndex(AVStream* st, std::vector<IndexedFrame>* out)
{
    const AVCodecDescriptor* codec = avcodec_descriptor_get(st->codecpar->codec_id);
    const int count = avformat_index_get_entries_count(st);
    if (!codec || !(codec->props & AV_CODEC_PROP_INTRA_ONLY) || count <= 0 || count != st->nb_frames)
        return false;
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry* e = avformat_index_get_entry(st, i);
        if (e->flags & AVINDEX_DISCARD_FRAME || e->size <= 0)
            continue;
        out->push_back({e->timestamp, e->timestamp, e->pos, 0, true, false, int64_t(out->size())});
    }
    return !out->empty();
}

std::vector<IndexedFrame> scanPackets(AVFormatContext* format, int stream)
{
    std::vector<IndexedFrame> frames;
    PacketPtr packet = newPacket();
    while (av_read_frame(format, packet.get()) >= 0) {
        const AVPacket& p = *packet;
        if (p.stream_index == stream && p.size > 0) {
            frames.push_back({p.pts, p.dts, p.pos, p.duration, (p.flags & AV_PKT_FLAG_KEY) != 0,
                              (p.flags & AV_PKT_FLAG_DISCARD) != 0, int64_t(frames.size())});
        }
        av_packet_unref(packet.get());
    }
    return frames;
}
// An empty slot takes at least a chunk header of 8 bytes in the file: a header that states more
// slots than that is not believed, so a damaged or hostile count never sizes the index.
int64_t slotsAFileCanHold(AVFormatContext* format)
{
    const int64_t bytes = format->pb ? avio_size(format->pb) : -1;
    return bytes > 0 ? bytes / 8 : 0;
}
} // namespace

FrameIndex buildFrameIndex(AVFormatContext* format, int stream, Deadline* deadline)
{
    AVStream* st = format->streams[stream];
    std::vector<IndexedFrame> frames;
    if (!readContainerIndex(st, &frames)) {
        deadline->arm(std::chrono::minutes(2));
        frames = scanPackets(format, stream);
        deadline->disarm();
    }
    // An AVI counts a frame slot that holds no picture (a frame the writer did not have in time)
    // as a frame that shows the previous picture again.
    const bool slotted = std::string_view(format->iformat->name) == "avi";
    const int64_t slotCount = slotted ? std::min(st->nb_frames, slotsAFileCanHold(format)) : 0;
    return FrameIndex(std::move(frames), st->time_base, st->avg_frame_rate, slotCount);
}

} // namespace kestrova::av
