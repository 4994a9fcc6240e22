#pragma once
// Reading a file frame after frame, the caller converts (or encodes) the frame it got while the
// next one decodes: a thread of its own runs the work for the latest index asked, one at a time.
// Private to the media layer.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace kestrova::av {

class ReadAhead {
public:
    // `work(index)` runs on the thread; it must take whatever locks the data it touches needs.
    explicit ReadAhead(std::function<void(int64_t index)> work) : work_(std::move(work)) {}
    ~ReadAhead(); // joins after the work under way, if any; a request not started is dropped
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Replaces a request not started yet. The thread starts at the first request.
    void request(int64_t index);

private:
    void run();

    std::function<void(int64_t)> work_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<int64_t> wanted_; // guarded by mutex_, as is quit_
    bool quit_ = false;
    std::thread thread_;
};

} // namespace kestrova::av
