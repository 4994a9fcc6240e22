/*
 * Collects pieces of video files and either writes them to one output file on a worker thread or
 * plays them in the widget as a silent preview driven by a timer. A write takes the collected list
 * with it, and its progress and result come back to the window thread as queued calls. Run with no
 * output name starts the preview; with a name it waits in a nested event loop for the write to
 * end. Both ways of working end in the Complete signal.
 */
#include "controls/videoeditx.h"

#include "controls/framesource.h"
#include "controls/picturecomposer.h"
#include "controls/videowriter.h"

#include <QEventLoop>
#include <QPainter>
#include <QTimer>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace kestrova {

// One write in progress. Destroying it sets cancel before joining, since the join would otherwise
// last until the whole file is written.
struct VideoEditX::Writing {
    std::atomic<bool> cancel{false};
    std::thread thread;
    ~Writing()
    {
        cancel = true;
        if (thread.joinable())
            thread.join();
    }
};

// The frames a preview shows, source by source, at the first source's rate.
struct VideoEditX::Preview {
    struct Stretch {
        std::unique_ptr<FrameSource> source;
        qint64 first = 0;
        // Inclusive, so the initial 0 and -1 describe an empty stretch.
        qint64 last = -1;
    };
    std::vector<Stretch> stretches;
    size_t stretch = 0;
    qint64 next = 0;        // the next frame of the current stretch
    qint64 shown = 0;       // frames shown so far
    // Stays at 40 ms (25 frames per second) when the first usable source reports no rate.
    double frameMs = 40;
};

VideoEditX::VideoEditX(QWidget* parent) : QWidget(parent), previewTimer_(new QTimer(this))
{
    connect(previewTimer_, &QTimer::timeout, this, &VideoEditX::showNextPreviewFrame);
}

VideoEditX::~VideoEditX() = default;

void VideoEditX::AddVideo(const QString& Filename, double StartMS, double EndMS)
{
    pieces_.append(TimelinePiece(Filename, StartMS, EndMS));
}

void VideoEditX::AddVideoFrames(const QString& Filename, qint64 first, qint64 end)
{
    pieces_.append(TimelinePiece::byFrames(Filename, first, end));
}

long VideoEditX::GetVideoCodecCount() const { return long(videoCompressorNames().size()); }

QString VideoEditX::GetVideoCodecName(long index) const { return videoCompressorNames().value(int(index)); }

bool VideoEditX::writing() const { return writing_ != nullptr; }

// A write runs to its end or its Stop: a preview or a second write asked for meanwhile is
// refused, never a reason to cancel it.
bool VideoEditX::refuseWhileWriting()
{
    if (!writing_)
        return false;
    // The refused request's pieces go too, or they would turn up in the next one.
    pieces_.clear();
    return true;
}

bool VideoEditX::Begin(const QString& Output)
{
    if (refuseWhileWriting()) {
        lastResult_ = {TimelineOutcome::Failed, "another file is being written", 0, false};
        return false;
    }
    if (preview_)
        Stop();
    const TimelineRequest request{std::exchange(pieces_, {}), Output, int(codecIndex_),
                                  std::exchange(replacesSource_, false)};
    writing_ = std::make_unique<Writing>();
    // The worker reads the cancel flag through this pointer; it stays valid because Writing joins
    // the thread before its members go.
    Writing* w = writing_.get();
    w->thread = std::thread([this, w, request] {
        const TimelineResult result = writeTimeline(request, w->cancel, [this](int percent) {
            QMetaObject::invokeMethod(this, [this, percent] { emit Progress(percent); }, Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(this, [this, result] { finishWrite(result); }, Qt::QueuedConnection);
    });
    return true;
}

void VideoEditX::finishWrite(const TimelineResult& result)
{
    // Cleared before Complete is emitted, so a handler may begin the next write at once.
    writing_.reset();   // joins the finished thread
    lastResult_ = result;
    emit Complete();
}

bool VideoEditX::Run(const QString& Output)
{
    if (Output.isEmpty()) {
        if (refuseWhileWriting())
            return false;
        if (preview_)
            Stop();
        auto preview = std::make_unique<Preview>();
        for (const TimelinePiece& piece : std::exchange(pieces_, {})) {
            std::unique_ptr<FrameSource> source = openFrameSource(piece.source);
            if (!source)
                continue;
            const FrameSourceInfo& info = source->info();
            const FrameSpan span = framesInRange(piece.startMs, piece.endMs, info.frameCount, info.durationMs);
            if (span.count == 0)
                continue;
            if (preview->stretches.empty() && info.frameRate > 0)
                preview->frameMs = 1000 / info.frameRate;
            // A first frame of 10 and a count of 5 give a last frame of 14.
            preview->stretches.push_back({std::move(source), span.first, span.first + span.count - 1});
        }
        if (preview->stretches.empty())
            return false;
        preview->next = preview->stretches.front().first;
        preview_ = std::move(preview);
        previewTimer_->start(int(preview_->frameMs));
        showNextPreviewFrame();
        return true;
    }
    if (!Begin(Output))
        return false;
    QEventLoop loop;
    // Connecting after Begin misses nothing: finishWrite is queued and cannot run until the loop
    // does.
    connect(this, &VideoEditX::Complete, &loop, &QEventLoop::quit);
    if (writing_)
        loop.exec();
    return lastResult_.outcome == TimelineOutcome::Completed;
}

void VideoEditX::Stop()
{
    pieces_.clear();
    if (writing_) {
        // Only a request: writing_ stays set, and new work is refused, until finishWrite runs.
        writing_->cancel = true;
        return;   // Complete follows when the worker has stopped
    }
    if (preview_)
        endPreview();
}

// Counts across all stretches: 50 frames shown at 40 ms each give 2000.
double VideoEditX::GetPosition() const { return preview_ ? double(preview_->shown) * preview_->frameMs : -1; }

void VideoEditX::showNextPreviewFrame()
{
    if (!preview_)
        return;
    Preview& p = *preview_;
    // After frame 14 of a stretch ending at 14, next is 15, so the following stretch starts at its
    // own first frame.
    while (p.stretch < p.stretches.size() && p.next > p.stretches[p.stretch].last) {
        if (++p.stretch < p.stretches.size())
            p.next = p.stretches[p.stretch].first;
    }
    if (p.stretch >= p.stretches.size()) {
        endPreview();
        // p refers to the preview just destroyed, so nothing may follow.
        return;
    }
    shown_ = p.stretches[p.stretch].source->frame(p.next++);
    ++p.shown;
    update();
}

void VideoEditX::endPreview()
{
    previewTimer_->stop();
    preview_.reset();
    shown_ = QImage();
    update();
    emit Complete();
}

void VideoEditX::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Frames come at the video's display size; one of another shape than the box gets bars.
    if (!shown_.isNull())
        painter.drawImage(fittedInto(QSizeF(shown_.size()), QRectF(rect())), shown_);
}

} // namespace kestrova
