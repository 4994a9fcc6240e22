/*
 * Translates the time heard from the sink into a time of the file. The feeding thread records the
 * byte count at which each pass begins, passAt() finds the pass heard from those counts, and
 * fileMsAt() compares it with nextPass_, which turnToNextPass() moves on. begin() resets all of it
 * for a new sound.
 */
#include "controls/looppasses.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

void LoopPasses::begin(double fromMs, std::optional<SoundLoop> loop, int sampleRate, int frameBytes)
{
    fromMs_ = fromMs;
    loop_ = loop && fromMs < loop->toMs ? loop : std::nullopt;
    sampleRate_ = std::max(1, sampleRate);
    frameBytes_ = std::max(1, frameBytes);
    std::lock_guard lock(mutex_);
    passStarts_.assign(1, 0);
    nextPass_ = 0;
}

qint64 LoopPasses::bytesOf(double ms) const
{
    // Rounded to whole frames before scaling, so a pass never ends inside a frame: 10 ms at 44100
    // Hz with 4-byte frames is 441 frames, 1764 bytes.
    return std::llround(ms * sampleRate_ / 1000.0) * frameBytes_;
}

void LoopPasses::passBegins(qint64 bytes)
{
    std::lock_guard lock(mutex_);
    passStarts_.push_back(bytes);
}

LoopPasses::Pass LoopPasses::passAt(qint64 heardUs)
{
    std::lock_guard lock(mutex_);
    Pass pass;
    while (pass.index + 1 < passStarts_.size() && usOf(passStarts_[pass.index + 1]) <= heardUs)
        ++pass.index;
    const qint64 begin = passStarts_[pass.index];
    pass.beginUs = usOf(begin);
    // Computed from the loop, not read from the next start, which may not have been fed yet.
    pass.endUs = usOf(pass.index == 0 ? firstPassBytes() : begin + passBytes());
    return pass;
}

double LoopPasses::fileMsAt(qint64 heardUs)
{
    if (!loop_)
        return fromMs_ + double(heardUs) / 1000.0;
    const Pass pass = passAt(heardUs);
    if (pass.index < nextPass_)
        return loop_->fromMs;
    if (pass.index > nextPass_)
        return loop_->toMs;
    return (pass.index == 0 ? fromMs_ : loop_->fromMs) + double(heardUs - pass.beginUs) / 1000.0;
}

bool LoopPasses::turnToNextPass(qint64 heardUs, qint64 nearUs)
{
    if (!loop_)
        return false;
    const Pass pass = passAt(heardUs);
    if (pass.index > nextPass_) {
        nextPass_ = pass.index;
        return true;
    }
    if (pass.index == nextPass_ && pass.endUs - heardUs <= nearUs) {
        nextPass_ = pass.index + 1;
        return true;
    }
    return false;
}

} // namespace kestrova
