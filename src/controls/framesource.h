#pragma once
// Frame-exact reading of one video file: an index of every frame at open, then any frame by
// its index. Frame i lies at i x D / N ms. Internal to the controls layer.
// One caller at a time for frame() and the setters (the player serializes its window thread and
// its play worker); fillAhead() alone may run on another thread meanwhile.
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace kestrova {

struct DecodedFrame;

struct FrameSourceInfo {
    qint64 frameCount = 0;    // N: every frame of the video stream (doubled for a 60 fps script)
    qint64 durationMs = 0;    // D: the video stream's duration
    int width = 0;            // native picture size, pixels
    int height = 0;
    double frameRate = 0;     // N / D x 1000
    // The stream's own rate, num / den frames a second, when N frames at it last D (D being whole
    // milliseconds, N / D alone misses a rate such as 30000/1001); 0 / 0 when the stream states
    // none or another.
    int rateNum = 0;
    int rateDen = 0;
    bool hasAudio = false;
};

class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual const FrameSourceInfo& info() const = 0;
    // The decoded frame `index` (0 .. N-1) at native size, Format_RGB32; null on failure.
    // Sequential indexes decode forward without a seek; repeats and recent frames come from
    // the cache.
    virtual QImage frame(qint64 index) = 0;
    // The size the frames are shown at (empty, or not smaller than the frame: native). Pictures
    // made ahead while idle are made at this size for shownFrame().
    virtual void setShownSize(QSize) {}
    // Frame `index` converted straight to the shown size, as frame() otherwise: a large frame
    // shown small is never converted at full size first.
    virtual QImage shownFrame(qint64 index) { return frame(index); }
    // Frame `index` as decoded, before any conversion to a picture, for writers that encode it
    // again. False when the source gives no such frames or it cannot be read (frame() then says).
    virtual bool decoded(qint64 /*index*/, DecodedFrame* /*out*/) { return false; }
    // Deinterlaces interlaced frames (progressive frames untouched); empties the cache.
    virtual void setDeinterlace(bool on) = 0;
    // Upper bound of the decoded-frame cache, bytes.
    virtual void setCacheBudget(qint64 bytes) = 0;
    // Frames are about to be read forward at `stride` (a film strip load): the cache holds only
    // what that needs, the frames up to the pictures made ahead. 0 gives it back its budget.
    virtual void setReadStride(int) {}
    virtual qint64 cacheBytes() const = 0;
    // Pictures kept for their memory that no one holds any more are freed (a play queue's, once
    // play stops); those still held are no longer followed.
    virtual void releaseSparePictures() {}
    // One small unit of idle work on the frames around the last one asked for, towards the
    // direction of travel: decodes one frame into the cache, or converts the next frame to its
    // picture. False when there is nothing more to do within the cache budget, or when a frame()
    // call waits for the decoder (a unit under way delays it by at most one frame's decode).
    virtual bool fillAhead() { return false; }
};

// The frame shown for a time: round(ms x N / D) clamped to [0, N-1]; 0 for an empty video.
qint64 frameIndexAtMs(double ms, qint64 frameCount, qint64 durationMs);
// The time of a frame: i x D / N, ms.
double msOfFrame(qint64 index, qint64 frameCount, qint64 durationMs);

struct FrameSourceOptions {
    int decoderThreads = 0; // 0 = one per core; 1 = decode on the calling thread only
};

// Opens a regular local video or picture file, or a two-line 60 fps script (opened as its
// source with a field-rate deinterlace). Null with `error` set when it cannot be opened.
std::unique_ptr<FrameSource> openFrameSource(const QString& path, QString* error = nullptr);
std::unique_ptr<FrameSource> openFrameSource(const QString& path, QString* error,
                                             const FrameSourceOptions& options);

// The file whose frames and sound `path` shows: a 60 fps script's source video, else `path`.
QString mediaPathOf(const QString& path);

// How the players open a file as a frame source; tests hand in their own.
using FrameSourceFactory = std::function<std::unique_ptr<FrameSource>(const QString& path, QString* error)>;
// openFrameSource with the default options.
FrameSourceFactory defaultFrameSourceFactory();

} // namespace kestrova
