#pragma once
// The reading half of every re-encoding writer: frames read exactly, in order, from one or more
// stretches of frame sources on a reading thread, handed to the writing thread through a small
// bounded queue, so decoding and encoding overlap while memory stays at a few frames.
#include "controls/framesource.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace kestrova {

// Frames between the reading thread and the writing one. The reader waits while it is full.
class FrameQueue {
public:
    // False once the writer has stopped the queue: the reader stops too.
    bool push(QImage frame);
    // The next frame; nothing once the reader has finished and the queue is empty, or stopped.
    std::optional<QImage> pop();
    void finish();   // the reader has pushed its last frame
    void stop();     // the writer gives up

private:
    void set(bool& flag);
    static constexpr size_t kCapacity = 6;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QImage> frames_;
    bool finished_ = false;
    bool stopped_ = false;
};

// Frames first..last (inclusive) of one open source.
struct FrameStretch {
    FrameSource* source = nullptr;
    qint64 first = 0;
    qint64 last = -1;
};

// Changes a frame before it is queued (an overlay laid over it); may be empty.
using FrameTouch = std::function<void(QImage&)>;

// Reads every stretch in order and queues its frames, then finishes the queue; sets *error
// when a frame cannot be read. Runs on the reading thread.
void readStretches(const std::vector<FrameStretch>& stretches, const FrameTouch& touch,
                   const std::atomic<bool>& cancel, FrameQueue& queue, QString* error);

// The rate to hand a writer: whole rates read from a duration in whole milliseconds come out a
// hair off (25.0006) and are rounded; the writer turns 29.97 and its kin into NTSC fractions.
double writerRate(double frameRate);

// True when `path` opens as a video with at least one frame.
bool readableVideo(const QString& path);

} // namespace kestrova
