#pragma once
// Capture of the mix: a worker thread encodes the pictures the window thread hands it, so
// encoding never holds up play. The writer belongs to the worker from construction on.
#include <QImage>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace kestrova {

class VideoWriter;

class MixCapture {
public:
    // Pictures waiting to be encoded; when the queue is full, add() waits for room.
    static constexpr std::size_t kCapacity = 30;

    explicit MixCapture(std::unique_ptr<VideoWriter> writer);
    ~MixCapture(); // finishes the file, as finish() does

    void add(const QImage& picture);
    // Encodes what is queued, completes the file and ends the worker. Callable twice; the
    // result is whether every frame was written and the file completed.
    bool finish();

private:
    void run();

    std::unique_ptr<VideoWriter> writer_; // used by the worker only until it ends

    // Guarded by mutex_: the queue, the stop flag and whether a frame failed.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QImage> queue_;
    bool stopping_ = false;
    bool failed_ = false;
    bool finished_ = false; // window thread only: finish() has run
    bool result_ = false;   // window thread only: finish()'s result

    std::thread thread_; // last member: starts after the state above exists
};

} // namespace kestrova
