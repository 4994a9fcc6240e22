#pragma once
// Native play: a worker thread decodes the frames ahead of the playhead into a small queue
// that the window thread takes from at each frame's time, and the play clock that times them.
#include <QElapsedTimer>
#include <QImage>
#include <QObject>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace kestrova {

class FrameSource;

class PlaybackWorker : public QObject {
    Q_OBJECT
public:
    struct Frame {
        qint64 index = 0;
        QImage image; // at native size, or at the source's shown size; null when it could not be decoded
    };

    // Frames held ahead of the playhead; when the queue is full the worker waits.
    static constexpr std::size_t kCapacity = 6;

    // `source` is shared with the window thread: every call on it holds `sourceMutex`.
    // Both outlive the worker. Starts idle.
    PlaybackWorker(FrameSource& source, std::mutex& sourceMutex, qint64 frameCount);
    ~PlaybackWorker() override; // joins after the frame being decoded, if any

    // Drops the queue and decodes from `firstIndex` on.
    void restart(qint64 firstIndex);
    // Takes every queued frame up to `lastIndex` and returns the latest of them.
    std::optional<Frame> takeLatestUpTo(qint64 lastIndex);

signals:
    // Emitted on the worker thread after each queued frame; receivers get it queued.
    void frameQueued();

private:
    void run();

    FrameSource& source_;
    std::mutex& sourceMutex_;
    const qint64 frameCount_;

    // Guarded by mutex_: the queue, the next index to decode and the stop flag. `generation_`
    // changes at every restart, so a frame decoded for an old position is dropped.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Frame> queue_;
    qint64 next_;
    quint64 generation_ = 0;
    bool quit_ = false;

    std::thread thread_; // last member: starts after the state above exists
};

// Media time while playing: the start time plus the wall time since, times the rate (ms).
class PlayClock {
public:
    void start(double mediaMs, double rate);
    double nowMs() const;
    double rate() const { return rate_; }

private:
    double startMs_ = 0;
    double rate_ = 1.0;
    QElapsedTimer wall_;
};

} // namespace kestrova
