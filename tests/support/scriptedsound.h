#pragma once
// A microphone played by a script, listed among the sound inputs while it lives: 44,100 Hz
// stereo silence in blocks of 10 ms, each given when its last sample is due by the steady clock
// as a real device gives it. The test marks instants (a 20 ms burst of a loud 1 kHz square wave
// starts at each), unplugs the device (its reads end) or stalls it (a read that never returns
// until the test lets it go, as a server input that stopped answering) or holds its reads for
// a while (the reader falls behind, as on a busy machine: the device goes on capturing, and the
// held sound comes at once when the test lets the reads go). A device may also start slowly, as
// server inputs do: silent for a while after it opens, or until the test lets it start, and then
// either capturing from there on or handing over at once sound it captured before. A device may
// hand some blocks over twice, as a driver that delivers a buffer again.
#include "controls/scriptedsound_p.h"
#include "controls/soundinput_p.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kestrova::test {

// How long a stop may take with the device held in a read. The promise is about a second; three
// leave room for a loaded two-core machine, and a stop that waits on the device for several
// seconds still fails. A figure of its own, so that it does not move with the reader's patience.
constexpr qint64 kStalledStopBoundMs = 3000;

class ScriptedMicrophone {
public:
    using Clock = std::chrono::steady_clock;

private:
    // Shared with the sources made, which a reader left behind may hold after the test.
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::vector<Clock::time_point> marks;
        bool opens = true, unplugged = false, stall = false, released = false;
        bool inStalledRead = false, stalledReadReturned = false;
        bool hold = false;
        bool startHeld = false;
        int repeatEvery = 0;   // every so many blocks one is handed over twice; 0: none
        std::chrono::milliseconds silentAtStart{0}, earlierSound{0};
        std::optional<Clock::time_point> heldSince;   // a read is being held since
        int opened = 0;
        long blocks = 0;
    };

    template <typename F>
    auto locked(F f) const
    {
        std::lock_guard lock(state_->mutex);
        return f(*state_);
    }

public:
    static constexpr int kRate = 44100;
    static constexpr int kBlockFrames = kRate / 100;
    static constexpr int kBurstFrames = kRate / 50;
    static constexpr qint16 kBurstLevel = 20000;

    explicit ScriptedMicrophone(const QString& name) : name_(name), state_(std::make_shared<State>())
    {
        setScriptedSoundInputForTests(name, [state = state_]() -> std::shared_ptr<ScriptedSoundSource> {
            std::lock_guard lock(state->mutex);
            if (!state->opens)
                return nullptr;
            ++state->opened;
            return std::make_shared<Source>(state);
        });
    }
    ~ScriptedMicrophone()
    {
        setScriptedSoundInputForTests(name_, {});
        release();   // a stalled reader ends
    }

    void mark(Clock::time_point at = Clock::now()) { locked([&](State& s) { s.marks.push_back(at); }); }
    void refuseToOpen() { locked([](State& s) { s.opens = false; }); }
    void unplug() { locked([](State& s) { s.unplugged = true; }); }
    void stall() { locked([](State& s) { s.stall = true; }); }
    void release()
    {
        locked([](State& s) { s.released = true; });
        state_->wake.notify_all();
    }
    bool stalled() const { return locked([](State& s) { return s.inStalledRead; }); }
    // Each opening of the device delivers nothing for `silent`; its first delivery then brings
    // the `earlier` sound it captured before that instant, at once, and it goes on as it captures.
    void startAfter(std::chrono::milliseconds silent, std::chrono::milliseconds earlier = {})
    {
        locked([&](State& s) {
            s.silentAtStart = silent;
            s.earlierSound = earlier;
        });
    }
    // Each opening of the device delivers nothing until letStart(), and captures from then on.
    void holdStart() { locked([](State& s) { s.startHeld = true; }); }
    void letStart()
    {
        locked([](State& s) { s.startHeld = false; });
        state_->wake.notify_all();
    }
    // Every `every`-th block is handed over a second time right after it: the same sound, for the
    // same moment.
    void repeatBlocks(int every) { locked([every](State& s) { s.repeatEvery = every; }); }
    void holdReads() { locked([](State& s) { s.hold = true; }); }
    void letReadsGo()
    {
        locked([](State& s) { s.hold = false; });
        state_->wake.notify_all();
    }
    // Since when a read is being held: the sound from then on has not been delivered.
    std::optional<Clock::time_point> readHeldSince() const { return locked([](State& s) { return s.heldSince; }); }
    // Whether a read held in the stalled device has returned since release().
    bool stalledReadReturned() const { return locked([](State& s) { return s.stalledReadReturned; }); }
    int opened() const { return locked([](State& s) { return s.opened; }); }
    long blocksRead() const { return locked([](State& s) { return s.blocks; }); }

private:
    class Source : public ScriptedSoundSource {
    public:
        // Made under the state's lock.
        explicit Source(std::shared_ptr<State> state)
            : state_(std::move(state)), firstDelivery_(Clock::now() + state_->silentAtStart),
              start_(firstDelivery_ - state_->earlierSound)
        {
        }
        int sampleRate() const override { return kRate; }
        int channels() const override { return 2; }
        bool read(std::vector<qint16>& samples) override
        {
            if (!waitWhileStalled() || !waitForStart())
                return false;
            if (!repeated_.empty()) {
                samples = std::move(repeated_);
                repeated_.clear();
                return true;
            }
            waitWhileHeld();
            std::this_thread::sleep_until(std::max(firstDelivery_, start_ + std::chrono::milliseconds(10 * (block_ + 1))));
            samples.assign(size_t(kBlockFrames) * 2, 0);
            std::vector<Clock::time_point> marks;
            int repeatEvery = 0;
            {
                std::lock_guard lock(state_->mutex);
                marks = state_->marks;
                repeatEvery = state_->repeatEvery;
                ++state_->blocks;
            }
            for (int i = 0; i < kBlockFrames; ++i) {
                const Clock::time_point at = start_ + std::chrono::nanoseconds(
                                                          (qint64(block_) * kBlockFrames + i) * 1000000000LL / kRate);
                for (const Clock::time_point mark : marks) {
                    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(at - mark).count();
                    if (since >= 0 && since < qint64(kBurstFrames) * 1000000000LL / kRate) {
                        const qint16 level = (since / 500000) % 2 ? -kBurstLevel : kBurstLevel;   // 1 kHz
                        samples[size_t(i) * 2] = samples[size_t(i) * 2 + 1] = level;
                    }
                }
            }
            ++block_;
            if (repeatEvery > 0 && block_ % repeatEvery == 0)
                repeated_ = samples;
            return true;
        }

    private:
        // False when the device was unplugged; a stalled device holds the read until released.
        bool waitWhileStalled()
        {
            std::unique_lock lock(state_->mutex);
            if (state_->unplugged)
                return false;
            if (!state_->stall)
                return true;
            state_->inStalledRead = true;
            state_->wake.wait(lock, [this] { return state_->released; });
            state_->stalledReadReturned = true;
            return false;
        }

        // False when the microphone went before it was let start.
        bool waitForStart()
        {
            std::unique_lock lock(state_->mutex);
            if (!started_ && state_->startHeld) {
                state_->wake.wait(lock, [this] { return !state_->startHeld || state_->released; });
                if (state_->startHeld)
                    return false;
                start_ = firstDelivery_ = Clock::now();   // it captures from here on
            }
            started_ = true;
            return true;
        }

        void waitWhileHeld()
        {
            std::unique_lock lock(state_->mutex);
            if (!state_->hold)
                return;
            state_->heldSince = Clock::now();
            state_->wake.wait(lock, [this] { return !state_->hold; });
            state_->heldSince.reset();
        }

        std::shared_ptr<State> state_;
        Clock::time_point firstDelivery_;
        Clock::time_point start_;   // when its first sample was captured
        long block_ = 0;
        bool started_ = false;
        std::vector<qint16> repeated_;   // a block to hand over again
    };

    QString name_;
    std::shared_ptr<State> state_;
};

} // namespace kestrova::test
