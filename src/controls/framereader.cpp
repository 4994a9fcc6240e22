#include "controls/framereader_p.h"

#include "controls/videowriter.h"

#include <cmath>

namespace kestrova {

bool FrameQueue::push(ReadFrame frame)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return frames_.size() < kCapacity || stopped_; });
    if (stopped_)
        return false;
    frames_.push_back(std::move(frame));
    changed_.notify_all();
    return true;
}

std::optional<ReadFrame> FrameQueue::pop()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !frames_.empty() || finished_ || stopped_; });
    if (stopped_ || frames_.empty())
        return std::nullopt;
    ReadFrame frame = std::move(frames_.front());
    frames_.pop_front();
    changed_.notify_all();
    return frame;
}

void FrameQueue::finish() { set(finished_); }
void FrameQueue::stop() { set(stopped_); }

void FrameQueue::set(bool& flag)
{
    std::lock_guard lock(mutex_);
    flag = true;
    changed_.notify_all();
}

void keepFewFrames(FrameSource& source)
{
    const FrameSourceInfo& info = source.info();
    source.setCacheBudget(qint64(info.width) * info.height * 4 * 4);
}

bool writeFrame(VideoWriter& writer, const ReadFrame& frame)
{
    return frame.decoded.frame ? writer.addFrame(frame.decoded) : writer.addFrame(frame.picture);
}

namespace {

// Frame `index` of the source: as decoded when nothing is laid over it, else as a touched picture.
std::optional<ReadFrame> readFrame(FrameSource& source, qint64 index, const FrameTouch& touch)
{
    ReadFrame frame;
    if (!touch && source.decoded(index, &frame.decoded))
        return frame;
    frame.picture = source.frame(index);
    if (frame.picture.isNull())
        return std::nullopt;
    if (touch)
        touch(frame.picture);
    return frame;
}

} // namespace

void readStretches(const std::vector<FrameStretch>& stretches, const FrameTouch& touch,
                   const std::atomic<bool>& cancel, FrameQueue& queue, QString* error)
{
    for (const FrameStretch& stretch : stretches) {
        for (qint64 i = stretch.first; i <= stretch.last && !cancel; ++i) {
            std::optional<ReadFrame> frame = readFrame(*stretch.source, i, touch);
            if (!frame) {
                *error = QString("frame %1 of the source cannot be read").arg(i);
                queue.finish();
                return;
            }
            if (!queue.push(std::move(*frame))) {
                queue.finish();
                return;
            }
        }
    }
    queue.finish();
}

double writerRate(double frameRate)
{
    const double whole = std::round(frameRate);
    return std::abs(frameRate - whole) < 0.01 ? whole : frameRate;
}

bool readableVideo(const QString& path)
{
    const std::unique_ptr<FrameSource> written = openFrameSource(path, nullptr, FrameSourceOptions{1});
    return written && written->info().frameCount > 0;
}

} // namespace kestrova
