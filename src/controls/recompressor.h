#pragma once
// Recompression of a video, or of a stretch of it, into a new file: every frame read exactly,
// an overlay laid over it, and written at the source's own rate and size by the chosen codec (by
// MJPEG when the chosen one cannot keep that rate), with a sound track cut to the same stretch
// (the source's own, or a given sound file laid under the video). The result is written under a
// temporary name beside the target, checked (it opens, has the frames written and the sound
// expected) and only then renamed over the target.
#include "controls/picturecomposer.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace kestrova {

struct RecompressRequest {
    QString source;
    QString target;
    // The frame shown at fromMs is the first written and the frame shown at toMs the last
    // (frame i is shown from i x D / N ms); toMs <= 0 runs to the end of the video.
    double fromMs = 0;
    double toMs = 0;
    int compressorIndex = -1;          // position in videoCompressorNames(); -1 uncompressed
    // Sound laid under the video from its start, its time 0 at the video's time 0; empty keeps
    // the source's own sound track (none when the source has none). Either is cut to the
    // stretch written and padded with silence where it ends early.
    QString audioFile;
    int audioCompressorIndex = -1;     // position in audioCompressorNames(); -1 the container's default
    QImage overlay;                    // null = none; stretched to the frame size
    long transparentColour = 0xFFFFFF; // 0xBBGGRR: overlay pixels of exactly this colour are see-through
    // When set, each frame's overlay is `overlay` with the part under that frame's own patch
    // replaced by the patch (a part that changes from frame to frame, such as a running time),
    // asked for with the frame's number in the source on the reading thread, in frame order.
    std::function<OverlayPatch(qint64 frame)> overlayPatchOfFrame;
};

enum class RecompressOutcome { Completed, Cancelled, Failed };

struct RecompressResult {
    RecompressOutcome outcome = RecompressOutcome::Failed;
    QString error;                     // why it failed; empty otherwise
    qint64 framesWritten = 0;
    int compressorIndex = -1;          // the codec the file was written with
};

// Called on the worker thread with a whole percentage, only when it changes.
using RecompressProgressFn = std::function<void(int percent)>;

// Runs a recompression on the calling thread. A cancel stops it and removes its temporary file;
// the target is left as it was (outcome Cancelled). When *keepPartial is true at the time of the
// cancel, what was written so far replaces the target instead, if it is a readable video.
// Nothing replaces the target on failure.
RecompressResult recompress(const RecompressRequest& request, const std::atomic<bool>& cancel,
                            const RecompressProgressFn& progress = {},
                            const std::atomic<bool>* keepPartial = nullptr);

// A recompression running on a worker thread. Destroying the job stops it (keeping what was
// written so far) and waits for the thread; the callbacks run on the worker thread, `finished` exactly once as its last act.
class RecompressJob {
public:
    using FinishedFn = std::function<void(const RecompressResult&)>;
    RecompressJob(RecompressRequest request, RecompressProgressFn progress, FinishedFn finished);
    ~RecompressJob();
    RecompressJob(const RecompressJob&) = delete;
    RecompressJob& operator=(const RecompressJob&) = delete;

    // Stops the job; its temporary file is removed and the target left alone.
    void cancel();
    // Stops the job; what was written so far replaces the target. Destroying the job does this.
    void stopKeepingPartial();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrova
