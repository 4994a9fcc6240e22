#include "controls/timeline.h"

#include "controls/audiodecoder.h"
#include "controls/codectable.h"
#include "controls/framereader_p.h"
#include "controls/replacefile_p.h"
#include "controls/temporaryfile.h"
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
    // Clamped while still a double: a time far past the end has no integer frame number.
    const double position = std::ceil(ms * double(frameCount) / double(durationMs) - kOnFrame);
    return qint64(std::clamp(position, 0.0, double(frameCount)));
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
        keepFewFrames(*source);
        return sources_.emplace(path, std::move(source)).first->second.get();
    }

private:
    std::map<QString, std::unique_ptr<FrameSource>> sources_;
};

struct Plan {
    std::vector<FrameStretch> stretches;
    std::vector<QString> paths;       // the source of each stretch
    std::vector<double> startMs;      // where each stretch starts in its source
    qint64 total = 0;
    double frameRate = 0;   // of the first source: the rate the file is written at (writerRate)
};

bool planStretches(const TimelineRequest& request, OpenSources& sources, Plan* plan, QString* error)
{
    for (const TimelinePiece& piece : request.pieces) {
        if (!piece.frames && !(std::isfinite(piece.startMs) && std::isfinite(piece.endMs))) {
            *error = QString("the times of a piece of %1 are not numbers of milliseconds").arg(piece.source);
            return false;
        }
        QString why;
        FrameSource* source = sources.open(piece.source, &why);
        if (!source) {
            *error = QString("cannot open %1: %2").arg(piece.source, why);
            return false;
        }
        const FrameSourceInfo& info = source->info();
        if (plan->frameRate <= 0)
            plan->frameRate = writerRate(info);
        const FrameSpan span = piece.frames ? framesByIndex(*piece.frames, info.frameCount)
                                            : framesInRange(piece.startMs, piece.endMs, info.frameCount, info.durationMs);
        if (span.count > 0) {
            plan->stretches.push_back({source, span.first, span.first + span.count - 1});
            plan->paths.push_back(piece.source);
            plan->startMs.push_back(msOfFrame(span.first, info.frameCount, info.durationMs));
            plan->total += span.count;
        }
    }
    if (plan->total == 0) {
        *error = "the pieces hold no frames";
        return false;
    }
    return true;
}

// The sound of the timeline, fed to the writer frame by frame so the muxer never holds more
// than a frame's worth: each stretch's own sound from its first frame's time, silence where a
// source has none (or another sample rate), so sound stays with its pictures across the joins.
class SoundFeed {
public:
    SoundFeed(const Plan& plan, double outputRate) : plan_(plan), outputRate_(outputRate)
    {
        for (const QString& path : plan.paths) {
            AudioDecoder probe;
            if (probe.open(path)) {
                rate_ = probe.sampleRate();
                break;
            }
        }
    }
    int sampleRate() const { return rate_; }

    // Writes the sound that belongs with output frame `frame` (0-based) of stretch `stretch`.
    bool feedFrame(VideoWriter& writer, size_t stretch, qint64 frame)
    {
        if (rate_ == 0)
            return true;
        if (stretch != stretch_)
            startStretch(stretch);
        const qint64 target = qint64(std::llround(double(frame + 1) * rate_ / outputRate_));
        while (written_ < target) {
            const int wanted = int(std::min<qint64>(target - written_, 4096));
            const QByteArray chunk = take(wanted);
            const int frames = int(chunk.size() / AudioDecoder::kBytesPerFrame);
            if (!writer.addAudioSamples(reinterpret_cast<const qint16*>(chunk.constData()), frames))
                return false;
            written_ += frames;
        }
        return true;
    }

private:
    void startStretch(size_t stretch)
    {
        stretch_ = stretch;
        pending_.clear();
        decoder_ = std::make_unique<AudioDecoder>();
        if (!decoder_->open(plan_.paths[stretch]) || decoder_->sampleRate() != rate_ ||
            !decoder_->seek(plan_.startMs[stretch]))
            decoder_.reset();
    }
    // `frames` sample frames of the stretch's sound, silence once it has none left.
    QByteArray take(int frames)
    {
        const qsizetype bytes = qsizetype(frames) * AudioDecoder::kBytesPerFrame;
        while (decoder_ && pending_.size() < bytes) {
            const QByteArray more = decoder_->next();
            if (more.isEmpty())
                decoder_.reset();
            pending_ += more;
        }
        QByteArray chunk = pending_.left(bytes);
        pending_.remove(0, chunk.size());
        if (chunk.size() < bytes)
            chunk.append(QByteArray(bytes - chunk.size(), '\0'));
        return chunk;
    }

    const Plan& plan_;
    double outputRate_;
    int rate_ = 0;
    size_t stretch_ = size_t(-1);
    std::unique_ptr<AudioDecoder> decoder_;
    QByteArray pending_;
    qint64 written_ = 0;   // sample frames written so far
};

qint64 framesIn(const QString& path)
{
    const std::unique_ptr<FrameSource> written = openFrameSource(path, nullptr, FrameSourceOptions{1});
    return written ? written->info().frameCount : 0;
}

// The files a write reads, which its target may not be unless it replaces its source.
QStringList readFiles(const TimelineRequest& request)
{
    QStringList files;
    if (!request.replacesSource)
        for (const TimelinePiece& piece : request.pieces)
            files << piece.source;
    return files;
}

TimelineResult ended(TimelineOutcome outcome, const QString& temporary, const QString& error = {},
                     qint64 written = 0)
{
    removeTemporary(temporary);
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

long wholeMsOfFrame(qint64 index, qint64 frameCount, qint64 durationMs)
{
    if (frameCount <= 0 || durationMs <= 0)
        return 0;
    // In integers: the division itself rounds down, with no error to carry a time past its frame.
    return long(std::clamp<qint64>(index, 0, frameCount) * durationMs / frameCount);
}

TimelineResult writeTimeline(const TimelineRequest& request, const std::atomic<bool>& cancel,
                             const TimelineProgressFn& progress)
{
    OpenSources sources;
    Plan plan;
    QString error;
    if (!planStretches(request, sources, &plan, &error))
        return {TimelineOutcome::Failed, error, 0, false};

    const QString temporary =
        createTemporaryBeside(request.target, &error, TemporaryUse::Replacement, readFiles(request));
    if (temporary.isEmpty())
        return {TimelineOutcome::Failed, error, 0, false};
    VideoWriter writer;
    writer.setOutputFileName(temporary);
    writer.setKeepsWhatWasWritten(false);   // a failure removes the temporary file whole
    const double rate = plan.frameRate;
    const int codec = codecIndexHoldingRate(request.target, request.compressorIndex, rate);
    writer.setFrameRate(rate);
    writer.setCompressorIndex(codec);
    SoundFeed sound(plan, rate);
    writer.setAudioFormat(sound.sampleRate(), AudioDecoder::kChannels);

    FrameQueue queue;
    QString readError;
    std::thread reader([&] { readStretches(plan.stretches, {}, cancel, queue, &readError); });
    qint64 written = 0;
    int reported = -1;
    QString writeError;
    size_t stretch = 0;
    qint64 stretchEnd = plan.stretches.front().last - plan.stretches.front().first + 1;
    while (std::optional<ReadFrame> frame = queue.pop()) {
        if (cancel)
            break;
        while (written >= stretchEnd && stretch + 1 < plan.stretches.size()) {
            ++stretch;
            stretchEnd += plan.stretches[stretch].last - plan.stretches[stretch].first + 1;
        }
        if (!writeFrame(writer, *frame) || !sound.feedFrame(writer, stretch, written)) {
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
    if (!problem.isEmpty()) {
        // The temporary file is gone: the message names the file it was to become.
        return ended(TimelineOutcome::Failed, temporary, QString(problem).replace(temporary, request.target), written);
    }
    if (framesIn(temporary) != written)
        return ended(TimelineOutcome::Failed, temporary, "the new file does not read back whole", written);
    if (!replaceFile(temporary, request.target, &error))
        return ended(TimelineOutcome::Failed, temporary, error, written);
    return {TimelineOutcome::Completed, {}, written, sound.sampleRate() > 0, codec};
}

} // namespace kestrova
