#pragma once
// Cutting and joining: pieces of videos, each a time range [start, end) on the frame model of
// the video layer (frame i lies at i x D / N ms), written one after the other into a new file
// with a codec of the writers' table, their sound along where the writer can carry it. Every
// frame is decoded exactly and encoded again, so the result holds exactly the frames of the
// ranges whatever the sources' key frames. The file is written under a temporary name beside
// the target, checked (it opens and holds the frames written) and only then renamed over it.
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <utility>

namespace kestrova {

struct TimelinePiece {
    TimelinePiece() = default;
    TimelinePiece(QString source, double startMs, double endMs)
        : source(std::move(source)), startMs(startMs), endMs(endMs) {}
    // Frames first .. end - 1 of a source by index.
    static TimelinePiece byFrames(QString source, qint64 first, qint64 end)
    {
        TimelinePiece piece(std::move(source), 0, 0);
        piece.frames = std::pair(first, end);
        return piece;
    }

    QString source;
    double startMs = 0;   // the first frame at or after this time is the first of the piece
    double endMs = 0;     // frames before this time belong to the piece; end <= start: none
    // When set, the piece is frames first .. end - 1 by index instead of the times.
    std::optional<std::pair<qint64, qint64>> frames;
};

// The frames of [startMs, endMs) of a video of N frames and D ms: every i with i x D / N in
// the range. count 0 when none.
struct FrameSpan {
    qint64 first = 0;
    qint64 count = 0;
};
FrameSpan framesInRange(double startMs, double endMs, qint64 frameCount, qint64 durationMs);

// Frame `index`'s own time (index x D / N) rounded down to whole ms; index is held to 0 .. N.
// For frames longer than a millisecond, [wholeMsOfFrame(first), wholeMsOfFrame(last + 1)) holds
// exactly frames first .. last, the last frame of the video included.
long wholeMsOfFrame(qint64 index, qint64 frameCount, qint64 durationMs);

struct TimelineRequest {
    QList<TimelinePiece> pieces;
    QString target;
    // Position in videoCompressorNames(); -1 uncompressed. A codec that cannot hold the first
    // source's frame rate (DV) is replaced by one that can, so no frame changes its time.
    int compressorIndex = -1;
    // A trim writes over the video it shortens: the target may then be a source. Any other
    // write refuses a target that is one of its sources before it starts.
    bool replacesSource = false;
};

enum class TimelineOutcome { Completed, Cancelled, Failed };

struct TimelineResult {
    TimelineOutcome outcome = TimelineOutcome::Failed;
    QString error;              // why it failed; empty otherwise
    qint64 framesWritten = 0;
    bool withSound = false;     // the file carries the sources' sound
    int compressorIndex = -1;   // the codec the file was written with
};

// Called on the writing thread with a whole percentage, only when it changes.
using TimelineProgressFn = std::function<void(int percent)>;

// Writes the pieces on the calling thread (decoding runs on a second one). A cancel or a
// failure leaves the target as it was and no temporary file behind.
TimelineResult writeTimeline(const TimelineRequest& request, const std::atomic<bool>& cancel,
                             const TimelineProgressFn& progress = {});

} // namespace kestrova
