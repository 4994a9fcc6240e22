/*
 * Passes pictures from add() to the worker's run() through a bounded queue. One condition variable
 * serves both directions: room for add(), work or the stop flag for run(). finish() sets the flag,
 * joins the worker and only then closes the writer.
 */
#include "controls/mixcapture.h"

#include "controls/videowriter.h"

namespace kestrova {

MixCapture::MixCapture(std::unique_ptr<VideoWriter> writer) : writer_(std::move(writer)), thread_([this] { run(); })
{
}

MixCapture::~MixCapture()
{
    finish();
}

void MixCapture::add(const QImage& picture)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.size() < kCapacity || stopping_; });
    if (stopping_)
        return;
    queue_.push_back(picture);
    lock.unlock();
    changed_.notify_all();
}

bool MixCapture::finish()
{
    if (finished_)
        return result_;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
    // With the worker joined, writer_ and failed_ can be used without the lock.
    const bool closed = writer_->close();
    finished_ = true;
    result_ = closed && !failed_;
    return result_;
}

void MixCapture::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return; // stopping with nothing left to write
        const QImage picture = std::move(queue_.front());
        queue_.pop_front();
        // Encoding runs unlocked, so add() can queue meanwhile.
        lock.unlock();
        changed_.notify_all();
        const bool written = writer_->addFrame(picture);
        lock.lock();
        failed_ = failed_ || !written;
    }
}

} // namespace kestrova
