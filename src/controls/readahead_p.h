#pragma once
// Reading a file frame after frame, the caller converts (or encodes) the frame it got while the
// next one decodes: the work for the latest index asked runs on a read-ahead thread, one at a
// time. Private to the media layer.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

class QThreadPool;

namespace kestrova::av {

class ReadAhead {
public:
    // `work(index)` runs on a read-ahead thread; it must take whatever locks the data it touches
    // needs.
    explicit ReadAhead(std::function<void(int64_t index)> work);
    ~ReadAhead(); // waits for the work under way or queued; a request not started is dropped
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Replaces a request not started yet.
    void request(int64_t index);

private:
    void run();

    std::function<void(int64_t)> work_;
    QThreadPool* const pool_;
    std::mutex mutex_;
    std::condition_variable finished_;
    // Guarded by mutex_. `running_`: a task is queued or at work.
    std::optional<int64_t> wanted_;
    bool running_ = false;
    bool quit_ = false;
};

} // namespace kestrova::av
