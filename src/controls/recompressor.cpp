#include "controls/recompressor.h"

#include "controls/framesource.h"
#include "controls/picturecomposer.h"
#include "controls/replacefile_p.h"
#include "controls/videowriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace kestrova {

namespace {

// The overlay made ready once for every frame: premultiplied ARGB with the key colour
// see-through, stretched to the frame size, cut down to the rectangle that holds drawn pixels.
struct PreparedOverlay {
    QImage picture;   // null: nothing to lay over
    QPoint at;        // frame pixels
};

QImage keyedOverlay(const QImage& overlay, QRgb key)
{
    QImage argb = overlay.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb opaque = line[x] | 0xFF000000u;
            line[x] = opaque == key ? 0u : opaque;
        }
    }
    // Premultiplied before scaling, so see-through pixels lend no colour to the edges.
    return argb.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QRect drawnRect(const QImage& premultiplied)
{
    int left = premultiplied.width(), right = -1, top = premultiplied.height(), bottom = -1;
    for (int y = 0; y < premultiplied.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

PreparedOverlay prepareOverlay(const QImage& overlay, long transparentColour, QSize frameSize)
{
    if (overlay.isNull() || frameSize.isEmpty())
        return {};
    QImage picture = keyedOverlay(overlay, rgbOfColourNumber(transparentColour));
    if (picture.size() != frameSize)
        picture = picture.scaled(frameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect drawn = drawnRect(picture);
    if (drawn.isEmpty())
        return {};
    return {picture.copy(drawn), drawn.topLeft()};
}

// Whole rates read from a duration in whole milliseconds come out a hair off (25.0006);
// the writer turns 29.97 and its kin into the exact NTSC fractions itself.
double writerRate(double frameRate)
{
    const double whole = std::round(frameRate);
    return std::abs(frameRate - whole) < 0.01 ? whole : frameRate;
}

// Composed frames between the reading thread and the writing one. Bounded: the reader waits
// while it is full, so memory stays at a few frames whatever the length of the video.
class FrameQueue {
public:
    bool push(QImage frame)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return frames_.size() < kCapacity || stopped_; });
        if (stopped_)
            return false;
        frames_.push_back(std::move(frame));
        changed_.notify_all();
        return true;
    }
    // The next frame; nothing once the reader has finished and the queue is empty, or stopped.
    std::optional<QImage> pop()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !frames_.empty() || finished_ || stopped_; });
        if (stopped_ || frames_.empty())
            return std::nullopt;
        QImage frame = std::move(frames_.front());
        frames_.pop_front();
        changed_.notify_all();
        return frame;
    }
    void finish() { set(finished_); }
    void stop() { set(stopped_); }

private:
    void set(bool& flag)
    {
        std::lock_guard lock(mutex_);
        flag = true;
        changed_.notify_all();
    }
    static constexpr size_t kCapacity = 6;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QImage> frames_;
    bool finished_ = false;   // the reader has pushed its last frame
    bool stopped_ = false;    // the writer gave up: the reader stops too
};

bool readableVideo(const QString& path)
{
    const std::unique_ptr<FrameSource> written = openFrameSource(path, nullptr, FrameSourceOptions{1});
    return written && written->info().frameCount > 0;
}

RecompressResult failed(const QString& error, qint64 written = 0)
{
    return {RecompressOutcome::Failed, error, written};
}

// Reads frames first..last, lays the overlay over each and queues them; sets *error when a
// frame cannot be read.
void readFrames(FrameSource& source, qint64 first, qint64 last, const PreparedOverlay& overlay,
                const std::atomic<bool>& cancel, FrameQueue& queue, QString* error)
{
    for (qint64 i = first; i <= last && !cancel; ++i) {
        QImage frame = source.frame(i);
        if (frame.isNull()) {
            *error = QString("frame %1 of the source cannot be read").arg(i);
            break;
        }
        if (!overlay.picture.isNull()) {
            QPainter painter(&frame);
            painter.drawImage(overlay.at, overlay.picture);
        }
        if (!queue.push(std::move(frame)))
            break;
    }
    queue.finish();
}

} // namespace

QString recompressTempName(const QString& target)
{
    const QFileInfo info(target);
    const QString suffix = info.suffix().isEmpty() ? QString("avi") : info.suffix();
    return info.dir().filePath(info.completeBaseName() + ".new." + suffix);
}

RecompressResult recompress(const RecompressRequest& request, const std::atomic<bool>& cancel,
                            const RecompressProgressFn& progress)
{
    QString error;
    const std::unique_ptr<FrameSource> source = openFrameSource(request.source, &error);
    if (!source)
        return failed(QString("cannot open %1: %2").arg(request.source, error));
    const FrameSourceInfo& info = source->info();
    const qint64 first = request.fromMs > 0 ? frameIndexAtMs(request.fromMs, info.frameCount, info.durationMs) : 0;
    const qint64 last = request.toMs > 0 ? frameIndexAtMs(request.toMs, info.frameCount, info.durationMs)
                                         : info.frameCount - 1;
    if (info.frameCount <= 0 || last < first)
        return failed("the range holds no frames");

    const QString temporary = recompressTempName(request.target);
    VideoWriter writer;
    writer.setOutputFileName(temporary);
    writer.setFrameRate(writerRate(info.frameRate));
    writer.setCompressorIndex(request.compressorIndex);
    const PreparedOverlay overlay = prepareOverlay(request.overlay, request.transparentColour,
                                                   QSize(info.width, info.height));

    FrameQueue queue;
    QString readError;
    std::thread reader([&] { readFrames(*source, first, last, overlay, cancel, queue, &readError); });
    const qint64 total = last - first + 1;
    qint64 written = 0;
    int reported = -1;
    QString writeError;
    while (std::optional<QImage> frame = queue.pop()) {
        if (cancel)
            break;
        if (!writer.addFrame(*frame)) {
            writeError = writer.lastError();
            break;
        }
        const int percent = int(++written * 100 / total);
        if (progress && percent != reported)
            progress(reported = percent);
    }
    queue.stop();
    reader.join();

    const bool closed = writer.close();
    const QString problem = !writeError.isEmpty() ? writeError : !closed ? writer.lastError() : readError;
    if (!problem.isEmpty() && !cancel) {
        QFile::remove(temporary);
        return failed(problem, written);
    }
    if (written == 0) {
        QFile::remove(temporary);
        return cancel ? RecompressResult{RecompressOutcome::Cancelled, {}, 0} : failed("no frame was written");
    }
    if (!readableVideo(temporary)) {
        QFile::remove(temporary);
        return failed("the new file cannot be read back", written);
    }
    if (!replaceFile(temporary, request.target, &error)) {
        QFile::remove(temporary);
        return failed(error, written);
    }
    return {cancel ? RecompressOutcome::Cancelled : RecompressOutcome::Completed, {}, written};
}

struct RecompressJob::Private {
    std::atomic<bool> cancel{false};
    std::thread thread;
};

RecompressJob::RecompressJob(RecompressRequest request, RecompressProgressFn progress, FinishedFn finished)
    : d(std::make_unique<Private>())
{
    d->thread = std::thread([d = d.get(), request = std::move(request), progress = std::move(progress),
                             finished = std::move(finished)] {
        const RecompressResult result = recompress(request, d->cancel, progress);
        if (finished)
            finished(result);
    });
}

RecompressJob::~RecompressJob()
{
    cancel();
    if (d->thread.joinable())
        d->thread.join();
}

void RecompressJob::cancel() { d->cancel = true; }

} // namespace kestrova
