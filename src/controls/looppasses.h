#pragma once
// A sound that loops in one sink: where each pass begins in what the sink was given, and which
// pass the pictures have been turned to. What is heard of a pass the pictures have not reached
// yet is held at the loop's end, so the pictures end their pass and are turned to the next one,
// which then follows with no gap. Passes are added on the thread that feeds the sink; the rest
// is asked on the window thread.
#include <QtGlobal>

#include <mutex>
#include <optional>
#include <vector>

namespace kestrova {

// The part of a file a sound loops over, ms: from its start up to its end.
struct SoundLoop {
    double fromMs = 0;
    double toMs = 0;
    bool operator==(const SoundLoop&) const = default;
};

class LoopPasses {
public:
    // The sound starts at `fromMs` of the file and, with a loop reaching past it, goes on over
    // the loop pass after pass; the sink is given frames of `frameBytes` at `sampleRate`.
    void begin(double fromMs, std::optional<SoundLoop> loop, int sampleRate, int frameBytes);
    const std::optional<SoundLoop>& loop() const { return loop_; }
    // Bytes of the first pass (from the start to the loop's end) and of every later one.
    qint64 firstPassBytes() const { return loop_ ? bytesOf(loop_->toMs - fromMs_) : 0; }
    qint64 passBytes() const { return loop_ ? bytesOf(loop_->toMs - loop_->fromMs) : 0; }
    // The feeding thread has given the sink `bytes` in all when the next pass begins.
    void passBegins(qint64 bytes);
    // The time of the file heard `heardUs` into the sound.
    double fileMsAt(qint64 heardUs);
    // A start at the loop's start: true, and the pictures turn to the next pass, when it comes
    // no more than `nearUs` before the end of the pass heard `heardUs` into the sound, or after.
    bool turnToNextPass(qint64 heardUs, qint64 nearUs);

private:
    struct Pass {
        size_t index = 0;
        qint64 beginUs = 0;
        qint64 endUs = 0;
    };
    Pass passAt(qint64 heardUs);
    qint64 bytesOf(double ms) const;
    qint64 usOf(qint64 bytes) const { return bytes * 1000000 / (qint64(sampleRate_) * frameBytes_); }

    double fromMs_ = 0;
    std::optional<SoundLoop> loop_;
    int sampleRate_ = 1;
    int frameBytes_ = 1;
    std::mutex mutex_;
    std::vector<qint64> passStarts_;   // bytes given before each pass begins; fed so far
    size_t nextPass_ = 0;              // the pass the pictures are turned to: what is heard of a
                                       // later one is held at the loop's end, of an earlier one at its start
};

} // namespace kestrova
