#include "controls/readahead_p.h"

#include <QThreadPool>

namespace kestrova::av {

ReadAhead::~ReadAhead()
{
    std::unique_lock lock(mutex_);
    quit_ = true;
    finished_.wait(lock, [this] { return !running_; });
}

void ReadAhead::request(int64_t index)
{
    std::lock_guard lock(mutex_);
    wanted_ = index;
    if (running_)
        return;
    running_ = true;
    // A pool thread rather than one of its own: no thread (and allocator arena) more per file.
    QThreadPool::globalInstance()->start([this] { run(); });
}

void ReadAhead::run()
{
    std::unique_lock lock(mutex_);
    while (wanted_ && !quit_) {
        const int64_t index = *std::exchange(wanted_, std::nullopt);
        lock.unlock();
        work_(index);
        lock.lock();
    }
    running_ = false;
    finished_.notify_all();
}

} // namespace kestrova::av
