#include "controls/readahead_p.h"

#include <QThreadPool>

#include <algorithm>
#include <array>

namespace kestrova::av {

namespace {
// A file's read-ahead always runs on the same thread: a decoder moved to another core at every
// frame starts each one with cold caches (a tenth slower on 1080p H.264). Two threads, shared by
// every open file, serve two players side by side; each file takes the one fewer files use.
class AheadThreads {
public:
    static AheadThreads& instance()
    {
        static AheadThreads* const threads = new AheadThreads; // never destroyed: files may close at exit
        return *threads;
    }

    QThreadPool* take()
    {
        std::lock_guard lock(mutex_);
        const auto least = std::min_element(users_.begin(), users_.end()) - users_.begin();
        ++users_[size_t(least)];
        return pools_[size_t(least)];
    }

    void give(QThreadPool* pool)
    {
        std::lock_guard lock(mutex_);
        --users_[size_t(std::find(pools_.begin(), pools_.end(), pool) - pools_.begin())];
    }

private:
    AheadThreads()
    {
        for (QThreadPool*& pool : pools_) {
            pool = new QThreadPool;
            pool->setMaxThreadCount(1);
        }
    }

    std::mutex mutex_;
    std::array<QThreadPool*, 2> pools_{};
    std::array<int, 2> users_{};
};
} // namespace

ReadAhead::ReadAhead(std::function<void(int64_t index)> work)
    : work_(std::move(work)), pool_(AheadThreads::instance().take())
{
}

ReadAhead::~ReadAhead()
{
    {
        std::unique_lock lock(mutex_);
        quit_ = true;
        finished_.wait(lock, [this] { return !running_; });
    }
    AheadThreads::instance().give(pool_);
}

void ReadAhead::request(int64_t index)
{
    std::lock_guard lock(mutex_);
    wanted_ = index;
    if (running_)
        return;
    running_ = true;
    pool_->start([this] { run(); });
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
