#include "controls/cachefiller.h"

#include "controls/framesource.h"

#include <pthread.h>
#include <sched.h>

namespace kestrova {

CacheFiller::CacheFiller(FrameSource& source) : source_(source), thread_([this] { run(); })
{
}

CacheFiller::~CacheFiller()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void CacheFiller::resume()
{
    {
        std::lock_guard lock(mutex_);
        paused_ = false;
        due_ = true;
    }
    wake_.notify_all();
}

void CacheFiller::pause()
{
    std::lock_guard lock(mutex_);
    paused_ = true;
}

bool CacheFiller::busy() const
{
    std::lock_guard lock(mutex_);
    return working_ || (due_ && !paused_);
}

void CacheFiller::run()
{
#ifdef __linux__
    // Background work: as a batch thread the filler, woken by a step, never takes the core of
    // the step that woke it, which would then wait a few ms for another one.
    const sched_param batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
#endif
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || (due_ && !paused_); });
        if (quit_)
            return;
        working_ = true;
        fill(lock);
        working_ = false;
    }
}

// Units until the source has nothing more to do; a resume() meanwhile starts the count afresh.
void CacheFiller::fill(std::unique_lock<std::mutex>& lock)
{
    int units = 0;
    for (;;) {
        if (due_) {
            due_ = false;
            units = 0;
        }
        if (quit_ || paused_ || units++ >= kMaxUnits)
            return;
        lock.unlock(); // the source is never asked while holding the filler's lock
        const bool more = source_.fillAhead();
        lock.lock();
        if (!more && !due_)
            return;
    }
}

} // namespace kestrova
