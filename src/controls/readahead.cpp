#include "controls/readahead_p.h"

#include <utility>

namespace kestrova::av {

ReadAhead::~ReadAhead()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void ReadAhead::request(int64_t index)
{
    {
        std::lock_guard lock(mutex_);
        wanted_ = index;
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void ReadAhead::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || wanted_; });
        if (quit_)
            return;
        const int64_t index = *std::exchange(wanted_, std::nullopt);
        lock.unlock();
        work_(index);
        lock.lock();
    }
}

} // namespace kestrova::av
