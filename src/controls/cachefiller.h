#pragma once
// While a player is paused, a worker thread fills its frame source's cache around the playhead,
// one small unit at a time (FrameSource::fillAhead), so that the next steps find their frames
// decoded and converted. A frame() call that needs the decoder takes it after the unit under way.
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kestrova {

class FrameSource;

class CacheFiller {
public:
    // Units of work after one resume() at most, should the source never say it is done.
    static constexpr int kMaxUnits = 2000;

    explicit CacheFiller(FrameSource& source); // `source` outlives the filler; starts idle
    ~CacheFiller();                            // joins after the unit under way, if any
    CacheFiller(const CacheFiller&) = delete;
    CacheFiller& operator=(const CacheFiller&) = delete;

    // The playhead moved, or play stopped: fill again from where it is now.
    void resume();
    // Play decodes on its own: no new unit starts until resume().
    void pause();
    // Work is under way or due.
    bool busy() const;

private:
    void run();
    void fill(std::unique_lock<std::mutex>& lock);

    FrameSource& source_;

    // Guarded by mutex_. `due_`: resume() asked for work since the last look; `working_`: the
    // worker is between its looks at the source.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool working_ = false;
    bool paused_ = false;
    bool quit_ = false;

    std::thread thread_; // last member: starts after the state above exists
};

} // namespace kestrova
