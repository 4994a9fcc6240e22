#pragma once
// The reading half of every re-encoding writer: frames read exactly, in order, from one or more
// stretches of frame sources on a reading thread, handed to the writing thread through a small
// bounded queue, so decoding and encoding overlap while memory stays at a few frames.
#include "controls/decodedframe_p.h"
#include "controls/framepatch_p.h"
#include "controls/framesource.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace kestrova {

class VideoWriter;

// What is laid over one frame: the frame pixels it may change (empty: none), and the painting,
// given a picture that holds the frame's pixels from `origin` on, some of `area` among them: the
// whole frame, or only a part round some of `area` while the rest keeps its decoded samples.
struct FrameLayer {
    QRegion area;
    std::function<void(QImage& picture, QPoint origin)> paint;
};

// What is laid over each frame, asked for on the reading thread with the frame's number in its
// source, in order; may be empty.
using FrameTouch = std::function<FrameLayer(qint64 index)>;

// A frame read: as decoded where the source gives it so (the writer then converts it straight to
// its own format), else as a picture. A decoded frame may come with a layer still to be laid
// over it in its own planes, by the writing thread (FrameLayerer), which mostly waits for the
// reading one.
struct ReadFrame {
    DecodedFrame decoded;   // set, or else `picture`
    QImage picture;
    FrameLayer layer;       // still to be laid over `decoded`; empty area: nothing
};

// Lays the layer a frame still carries over it, on the writing thread; false when the frame
// cannot be made.
class FrameLayerer {
public:
    bool lay(ReadFrame& frame);

private:
    av::FramePatcher patcher_;
    av::ImageConverter converter_;
};

// Appends the frame to the writer's video.
bool writeFrame(VideoWriter& writer, const ReadFrame& frame);

// Frames between the reading thread and the writing one. The reader waits while it is full.
class FrameQueue {
public:
    // False once the writer has stopped the queue: the reader stops too.
    bool push(ReadFrame frame);
    // The next frame; nothing once the reader has finished and the queue is empty, or stopped.
    std::optional<ReadFrame> pop();
    void finish();   // the reader has pushed its last frame
    void stop();     // the writer gives up

    static constexpr size_t kCapacity = 6;

private:
    void set(bool& flag);
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<ReadFrame> frames_;
    bool finished_ = false;
    bool stopped_ = false;
};

// Frames first..last (inclusive) of one open source.
struct FrameStretch {
    FrameSource* source = nullptr;
    qint64 first = 0;
    qint64 last = -1;
};

// For a source whose frames are read once, in order: its cache keeps only a few frames, so the
// decoder's buffers go back to its pool at once instead of new zeroed ones being made (and
// faulted in) for every frame while a large cache fills.
void keepFewFrames(FrameSource& source);

// Reads every stretch in order and queues its frames, then finishes the queue; sets *error
// when a frame cannot be read. Runs on the reading thread.
void readStretches(const std::vector<FrameStretch>& stretches, const FrameTouch& touch,
                   const std::atomic<bool>& cancel, FrameQueue& queue, QString* error);

// The rate to hand a writer: the stream's own where it states one that fits its frames; else the
// rate read from a duration in whole milliseconds, rounded where it comes out a hair off a whole
// rate (25.0006). The writer turns 29.97 and its kin into NTSC fractions.
double writerRate(const FrameSourceInfo& info);

// True when `path` opens as a video with at least one frame.
bool readableVideo(const QString& path);

} // namespace kestrova
