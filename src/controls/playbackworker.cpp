/*
 * Decodes frames in index order on one thread into a bounded queue. restart() sets the position,
 * run() fills the queue from there, and takeLatestUpTo() makes room for more. PlayClock separately
 * turns wall time into media time.
 */
#include "controls/playbackworker.h"

#include "controls/framesource.h"

namespace kestrova {

// next_ starts at frameCount, so run() finds nothing to decode and sleeps until restart().
PlaybackWorker::PlaybackWorker(FrameSource& source, std::mutex& sourceMutex, qint64 frameCount)
    : source_(source), sourceMutex_(sourceMutex), frameCount_(frameCount), next_(frameCount),
      thread_([this] { run(); })
{
}

PlaybackWorker::~PlaybackWorker()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void PlaybackWorker::restart(qint64 firstIndex)
{
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
        next_ = firstIndex;
        ++generation_;
    }
    wake_.notify_all();
}

std::optional<PlaybackWorker::Frame> PlaybackWorker::takeLatestUpTo(qint64 lastIndex)
{
    std::optional<Frame> latest;
    {
        std::lock_guard lock(mutex_);
        // With 3, 4 and 5 queued and lastIndex 4, frame 3 is dropped, 4 returned and 5 kept.
        while (!queue_.empty() && queue_.front().index <= lastIndex) {
            latest = std::move(queue_.front());
            queue_.pop_front();
        }
    }
    if (latest)
        wake_.notify_all();
    return latest;
}

void PlaybackWorker::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || (next_ < frameCount_ && queue_.size() < kCapacity); });
        if (quit_)
            return;
        const qint64 index = next_;
        const quint64 generation = generation_;
        lock.unlock(); // never hold both locks: the window thread takes the source lock alone
        QImage image;
        {
            std::lock_guard sourceLock(sourceMutex_);
            image = source_.shownFrame(index);
        }
        lock.lock();
        // A restart() during the decode has set a new next_, which index + 1 would overwrite.
        if (generation != generation_)
            continue;
        queue_.push_back({index, std::move(image)});
        next_ = index + 1;
        // Unlocked for the signal: a directly connected slot calling takeLatestUpTo() would lock
        // mutex_ again on this thread.
        lock.unlock();
        emit frameQueued();
        lock.lock();
    }
}

void PlayClock::start(double mediaMs, double rate)
{
    startMs_ = mediaMs;
    rate_ = rate;
    wall_.start();
}

double PlayClock::nowMs() const
{
    // From 1000 ms at rate 0.5, 2 s of wall time give 2000 ms.
    return startMs_ + double(wall_.nsecsElapsed()) / 1e6 * rate_;
}

} // namespace kestrova
