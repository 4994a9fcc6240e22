#include "controls/timeline.h"

#include "controls/framereader_p.h"
#include "controls/replacefile_p.h"
#include "controls/videowriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace kestrova {

namespace {

// Times computed from marks (frame x D / N) land a rounding error either side of a frame's
// time; within this many frames they count as on it.
constexpr double kOnFrame = 1e-6;

qint64 firstFrameAtOrAfter(double ms, qint64 frameCount, qint64 durationMs)
{
    const double position = ms * double(frameCount) / double(durationMs);
    return std::clamp<qint64>(qint64(std::ceil(position - kOnFrame)), 0, frameCount);
}

FrameSpan framesByIndex(std::pair<qint64, qint64> frames, qint64 frameCount)
{
    const qint64 first = std::clamp<qint64>(frames.first, 0, frameCount);
    const qint64 end = std::clamp<qint64>(frames.second, 0, frameCount);
    return end > first ? FrameSpan{first, end - first} : FrameSpan{};
}

// The sources of a timeline, each opened once however many pieces it gives.
class OpenSources {
public:
    FrameSource* open(const QString& path, QString* error)
    {
        auto found = sources_.find(path);
        if (found != sources_.end())
            return found->second.get();
        std::unique_ptr<FrameSource> source = openFrameSource(path, error);
        if (!source)
            return nullptr;
        return sources_.emplace(path, std::move(source)).first->second.get();
    }

private:
    std::map<QString, std::unique_ptr<FrameSource>> sources_;
};

struct Plan {
    std::vector<FrameStretch> stretches;
    qint64 total = 0;
    double frameRate = 0;   // of the first source: the rate the file is written at
};

bool planStretches(const TimelineRequest& request, OpenSources& sources, Plan* plan, QString* error)
{
    for (const TimelinePiece& piece : request.pieces) {
        QString why;
        FrameSource* source = sources.open(piece.source, &why);
        if (!source) {
            *error = QString("cannot open %1: %2").arg(piece.source, why);
            return false;
        }
        const FrameSourceInfo& info = source->info();
        if (plan->frameRate <= 0)
            plan->frameRate = info.frameRate;
        const FrameSpan span = piece.frames ? framesByIndex(*piece.frames, info.frameCount)
                                            : framesInRange(piece.startMs, piece.endMs, info.frameCount, info.durationMs);
        if (span.count > 0) {
            plan->stretches.push_back({source, span.first, span.first + span.count - 1});
            plan->total += span.count;
        }
    }
    if (plan->total == 0) {
        *error = "the pieces hold no frames";
        return false;
    }
    return true;
}

qint64 framesIn(const QString& path)
{
    const std::unique_ptr<FrameSource> written = openFrameSource(path, nullptr, FrameSourceOptions{1});
    return written ? written->info().frameCount : 0;
}

TimelineResult ended(TimelineOutcome outcome, const QString& temporary, const QString& error = {},
                     qint64 written = 0)
{
    QFile::remove(temporary);
    return {outcome, error, written, false};
}

} // namespace

FrameSpan framesInRange(double startMs, double endMs, qint64 frameCount, qint64 durationMs)
{
    if (frameCount <= 0 || durationMs <= 0 || !(endMs > startMs))
        return {};
    const qint64 first = firstFrameAtOrAfter(startMs, frameCount, durationMs);
    const qint64 end = firstFrameAtOrAfter(endMs, frameCount, durationMs);
    return end > first ? FrameSpan{first, end - first} : FrameSpan{};
}

QString timelineTempName(const QString& target)
{
    const QFileInfo info(target);
    const QString suffix = info.suffix().isEmpty() ? QString("avi") : info.suffix();
    return info.dir().filePath(info.completeBaseName() + ".part." + suffix);
}

TimelineResult writeTimeline(const TimelineRequest& request, const std::atomic<bool>& cancel,
                             const TimelineProgressFn& progress)
{
    OpenSources sources;
    Plan plan;
    QString error;
    if (!planStretches(request, sources, &plan, &error))
        return {TimelineOutcome::Failed, error, 0, false};

    const QString temporary = timelineTempName(request.target);
    VideoWriter writer;
    writer.setOutputFileName(temporary);
    writer.setFrameRate(writerRate(plan.frameRate));
    writer.setCompressorIndex(request.compressorIndex);

    FrameQueue queue;
    QString readError;
    std::thread reader([&] { readStretches(plan.stretches, {}, cancel, queue, &readError); });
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
        const int percent = int(++written * 100 / plan.total);
        if (progress && percent != reported)
            progress(reported = percent);
    }
    queue.stop();
    reader.join();
    const bool closed = writer.close();

    if (cancel)
        return ended(TimelineOutcome::Cancelled, temporary, {}, written);
    const QString problem = !writeError.isEmpty() ? writeError : !closed ? writer.lastError() : readError;
    if (!problem.isEmpty())
        return ended(TimelineOutcome::Failed, temporary, problem, written);
    if (framesIn(temporary) != written)
        return ended(TimelineOutcome::Failed, temporary, "the new file does not read back whole", written);
    if (!replaceFile(temporary, request.target, &error))
        return ended(TimelineOutcome::Failed, temporary, error, written);
    return {TimelineOutcome::Completed, {}, written, false};
}

} // namespace kestrova
