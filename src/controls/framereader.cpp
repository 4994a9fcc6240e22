#include "controls/framereader_p.h"

#include "controls/imageconvert_p.h"
#include "controls/videowriter.h"

#include <array>
#include <cmath>
#include <utility>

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

bool FrameLayerer::lay(ReadFrame& frame)
{
    if (frame.layer.area.isEmpty())
        return true;
    const FrameLayer layer = std::exchange(frame.layer, {});
    if (av::SharedFrame patched = patcher_.patched(*frame.decoded.frame, layer.area, layer.paint)) {
        frame.decoded.frame = std::move(patched);
        return true;
    }
    frame.picture = converter_.toImage(*frame.decoded.frame);
    frame.decoded = {};
    if (frame.picture.isNull())
        return false;
    layer.paint(frame.picture, QPoint());
    return true;
}

bool writeFrame(VideoWriter& writer, const ReadFrame& frame)
{
    return frame.decoded.frame ? writer.addFrame(frame.decoded) : writer.addFrame(frame.picture);
}

namespace {

// What is laid over a frame is in the geometry it shows at: a frame of non-square pixels is
// stretched to the source's display size first. Empty: the frame's own size.
QSize stretchedSize(const FrameSourceInfo& info, const AVFrame& frame)
{
    const QSize shown(info.width, info.height);
    return shown == QSize(frame.width, frame.height) ? QSize() : shown;
}

// The reading thread's frames. A frame something is laid over keeps its decoded samples where
// it can, the writing thread painting only the part laid over in its planes; else it becomes a
// picture, converted here into a buffer the writer has let go of: a picture per frame would be
// allocated (and faulted in) anew, and copied again at the first stroke while the source still
// shares it.
class FrameMaker {
public:
    explicit FrameMaker(const FrameTouch& touch) : touch_(touch) {}

    std::optional<ReadFrame> make(FrameSource& source, qint64 index)
    {
        ReadFrame frame;
        if (!source.decoded(index, &frame.decoded))
            return picture(source, index);
        if (!touch_)
            return frame;
        const FrameLayer layer = touch_(index);
        if (layer.area.isEmpty())
            return frame;
        const AVFrame& decoded = *frame.decoded.frame;
        const QSize stretched = stretchedSize(source.info(), decoded);
        if (stretched.isEmpty() && !av::FramePatcher::partsFor(decoded, layer.area).empty()) {
            frame.layer = layer;
            return frame;
        }
        QImage* slot = freeSlot();
        frame.picture = converter_.toImage(decoded, slot ? std::move(*slot) : QImage(), stretched);
        frame.decoded = {};
        if (frame.picture.isNull())
            return std::nullopt;
        layer.paint(frame.picture, QPoint());
        if (slot)
            *slot = frame.picture;
        return frame;
    }

private:
    std::optional<ReadFrame> picture(FrameSource& source, qint64 index)
    {
        ReadFrame frame;
        frame.picture = source.frame(index);
        if (frame.picture.isNull())
            return std::nullopt;
        if (touch_) {
            const FrameLayer layer = touch_(index);
            if (!layer.area.isEmpty())
                layer.paint(frame.picture, QPoint());
        }
        return frame;
    }
    // A kept picture no queued frame shares any more.
    QImage* freeSlot()
    {
        for (QImage& slot : slots_) {
            if (slot.isNull() || slot.isDetached())
                return &slot;
        }
        return nullptr;
    }

    const FrameTouch& touch_;
    av::ImageConverter converter_;
    // The queue's frames, the one being written and the one being made.
    std::array<QImage, FrameQueue::kCapacity + 2> slots_;
};

} // namespace

void readStretches(const std::vector<FrameStretch>& stretches, const FrameTouch& touch,
                   const std::atomic<bool>& cancel, FrameQueue& queue, QString* error)
{
    FrameMaker maker(touch);
    for (const FrameStretch& stretch : stretches) {
        for (qint64 i = stretch.first; i <= stretch.last && !cancel; ++i) {
            std::optional<ReadFrame> frame = maker.make(*stretch.source, i);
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

double writerRate(const FrameSourceInfo& info)
{
    if (info.rateNum > 0 && info.rateDen > 0)
        return double(info.rateNum) / double(info.rateDen);
    const double whole = std::round(info.frameRate);
    return std::abs(info.frameRate - whole) < 0.01 ? whole : info.frameRate;
}

bool readableVideo(const QString& path)
{
    const std::unique_ptr<FrameSource> written = openFrameSource(path, nullptr, FrameSourceOptions{1});
    return written && written->info().frameCount > 0;
}

} // namespace kestrova
