#pragma once
// The index of every frame of a video stream, in presentation order, built at open, and the
// key frames decoding can start from.
#include "controls/avowners_p.h"

#include <cstdint>
#include <vector>

namespace kestrova::av {

class Deadline;

// One packet of the video stream as the index sees it.
struct IndexedFrame {
    int64_t pts = AV_NOPTS_VALUE; // presentation time, stream time base
    int64_t dts = AV_NOPTS_VALUE; // decode time, stream time base
    int64_t pos = -1;             // byte position of the packet in the file
    int64_t duration = 0;         // stream time base; 0 when the container does not say
    bool key = false;
    bool hidden = false;          // decoded for reference but never shown (cut by an edit list)
    int64_t order = 0;            // position in decode order
    bool repeat = false;          // an empty slot of the container: shows the previous picture again
};

// A key frame to start decoding at; it may itself be hidden by an edit list.
struct SeekPoint {
    int64_t pts = AV_NOPTS_VALUE;
    int64_t dts = AV_NOPTS_VALUE;
    int64_t pos = -1;
    int64_t order = 0;      // position of the key packet in decode order
    // The first shown frame decoding from here yields. Counting mode: the key frame's place in
    // decode order, which its leading pictures (decoded after it, shown before it) may exceed.
    int64_t firstIndex = 0;
};

class FrameIndex {
public:
    // Takes the stream's packets in decode order. When every shown frame has a distinct pts they
    // are put in presentation order; otherwise (e.g. AVI with decode times only) the decode order
    // stands and the decoder names frames by counting from a seek point. `slotCount`, when above 0,
    // is the container's count of frame slots (AVI), whose empty slots leave gaps in the times:
    // each becomes a frame repeating the previous picture, up to that count.
    FrameIndex(std::vector<IndexedFrame> decodeOrder, AVRational timeBase, AVRational frameRate,
               int64_t slotCount = 0);

    int64_t size() const { return int64_t(frames_.size()); }
    bool counted() const { return counted_; }
    int64_t durationMs() const { return durationMs_; }
    // Frame `index` shows the picture of the frame before it again: no packet of its own.
    bool repeats(int64_t index) const { return index >= 0 && index < size() && frames_[size_t(index)].repeat; }

    // The shown frame with presentation time `pts`, or -1 (pts mode only).
    int64_t indexOfPts(int64_t pts) const;

    const SeekPoint& seekPoint(int64_t point) const { return points_[size_t(point)]; }
    // The last seek point whose first frame is at or before `index`; 0 when there is none.
    int64_t seekPointBefore(int64_t index) const;
    // The most frames from one seek point to the next (or the end): what a step back may decode.
    int64_t longestGroup() const;
    // The seek point this key packet starts (matched by pts, else dts, else position), or -1.
    int64_t seekPointOf(const AVPacket& packet) const;

private:
    void placeSeekPoints(const std::vector<IndexedFrame>& keys);
    void fillEmptySlots(int64_t slotCount);
    int64_t durationTicks(AVRational timeBase, AVRational frameRate) const;

    std::vector<IndexedFrame> frames_; // shown frames only
    std::vector<SeekPoint> points_;    // ascending firstIndex
    bool counted_ = false;
    int64_t durationMs_ = 0;
};

// Builds the index from the container's own index where it is complete and its times are
// presentation times (intra-only codecs), else by reading every packet of the stream. Leaves the
// demuxer at an unspecified position.
FrameIndex buildFrameIndex(AVFormatContext* format, int stream, Deadline* deadline);

} // namespace kestrova::av
