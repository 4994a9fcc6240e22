/*
 * Works out the next canister frame, the speed steps and the range stages purely as changes to one
 * shared CanisterPlayState. The speed steps write interval, framerate and superSkip; stepSize
 * turns the last two into a number of frames, and tick moves kitetailindex by it within the range
 * that rangeButton marks. Callers copy their fields into state before a call and back after it,
 * then apply the returned change to their controls. The free functions at the end do slider
 * arithmetic and the speed text without that state.
 */
#include "player/canistersequencer.h"

#include "app/vbcompat.h"

#include <algorithm>

namespace kestrova {

namespace {

// The widest stride: one that still moves within a canister of 100 frames.
constexpr int kMaxSuperSkip = 99;

QString ordinalSuffix(int n)
{
    return n > 3 ? QStringLiteral("th frame") : n == 3 ? QStringLiteral("rd frame") : QStringLiteral("nd frame");
}

QString skippingCaption(int period)
{
    return "Skipping every " + numericText(period) + ordinalSuffix(period);
}

QString playingCaption(int stride)
{
    return "Playing every " + numericText(stride) + ordinalSuffix(stride);
}

} // namespace

// With framerate N, frameSkip counts up from 1 and the tick that reaches N moves two frames. At N
// = 5 the steps are 1, 1, 1, 2, so four ticks cover five frames; at N = 2 every running tick moves
// two. The test is for equality, so frameSkip must restart at 1 when framerate changes, as faster
// and slower see to.
int CanisterSequencer::stepSize(bool running)
{
    if (running && state.framerate > 1 && state.superSkip == 0) {
        ++state.frameSkip;
        if (state.frameSkip == state.framerate) {
            state.frameSkip = 1;
            return 2;
        }
        return 1;
    }
    if (running && state.superSkip > 0)
        return state.superSkip;
    return 1;
}

int CanisterSequencer::tick(bool running)
{
    const int s = stepSize(running);
    int& i = state.kitetailindex;
    // An empty canister has lastFrame() at -1. This must come before the clamps, since std::clamp
    // needs a lower bound no higher than the upper one.
    if (lastFrame() < 0)
        return i;
    // The range never reaches past the last frame (the slider's maximum).
    const int stop = std::clamp(state.autoreverseStop, 0, lastFrame());
    const int start = std::clamp(state.autoreverseStart, 0, stop);

    if (state.DoAutoReverse == 3) {
        // Back and forth: turn at the end the run is heading for and land exactly on it, so a
        // run never leaves the range, whatever the stride or the frame it starts on.
        i = std::clamp(i, start, stop);
        if (state.forwardMotion && i >= stop)
            state.forwardMotion = false;
        else if (!state.forwardMotion && i <= start)
            state.forwardMotion = true;
        // In a range of 10 to 20 with a step of 3, frame 19 going forward lands on 20, and the
        // next tick turns and shows 17.
        i = state.forwardMotion ? std::min(i + s, stop) : std::max(i - s, start);
        return i;
    }

    if (state.forwardMotion) {
        if (i + s <= stop) {
            if (state.canisterHoldStep)
                state.canisterHoldStep = false;
            else
                i += s;
        } else if (running) {
            // A step that would pass the end is not shortened: with stop at 99 and a stride of 3,
            // frame 97 goes straight to start.
            i = start;
        }
    } else {
        if (i - s >= start)
            i -= s;
        else if (running)
            i = stop;
    }
    // Each direction tests only the end it is heading for, so an index that came in beyond the
    // other end is caught here.
    i = std::clamp(i, 0, lastFrame());
    return i;
}

CanisterSpeedChange CanisterSequencer::faster()
{
    CanisterSpeedChange change;
    if (state.interval >= 2) {
        state.interval = int(roundHalfEven(state.interval / 2.0));
    } else {
        // In back-and-forth mode the ladder ends at 1 ms; changed stays false, so the caller
        // leaves its controls alone.
        if (state.DoAutoReverse == 3)
            return change;
        state.allowAutoReverse = false;
        change.skipping = true;
        if (state.framerate == 1.0 && state.superSkip == 0) {
            state.framerate = 5;
            change.frameSkippingCaption = QStringLiteral("Skipping every  5th frame");
        } else if (state.framerate > 2) {
            state.framerate -= 1;
            change.frameSkippingCaption = skippingCaption(int(state.framerate));
        } else {
            if (state.superSkip == 0) {
                // Skipping ends as the stride begins, so framerate above 1 and superSkip above 0
                // do not overlap; slower relies on this to tell the rungs apart.
                state.framerate = 1;
                state.superSkip = 3;
            } else {
                state.superSkip = std::min(state.superSkip + 1, kMaxSuperSkip);
            }
            change.frameSkippingCaption = playingCaption(state.superSkip);
        }
    }
    state.frameSkip = 1;
    change.changed = true;
    return change;
}

// Takes the rungs of faster in reverse: stride 4, stride 3, then framerate 2, 3, 4, 5 and back to
// 1. The press that ends skipping leaves interval alone; only the next one doubles it. Doubling
// stops at 1000 or more, so 512 still becomes 1024.
CanisterSpeedChange CanisterSequencer::slower()
{
    CanisterSpeedChange change;
    if (state.superSkip > 3) {
        state.superSkip -= 1;
        change.frameSkippingCaption = playingCaption(state.superSkip);
    } else if (state.superSkip >= 1) {
        state.framerate = 2;
        state.superSkip = 0;
        change.frameSkippingCaption = QStringLiteral("Skipping every 2nd frame");
    } else if (state.framerate > 1 && state.framerate < 5) {
        state.framerate += 1;
        change.frameSkippingCaption = skippingCaption(int(state.framerate));
    } else {
        if (state.framerate == 5)
            state.framerate = 1;
        else if (state.interval < 1000)
            state.interval *= 2;
        state.allowAutoReverse = true;
        change.skipping = false;
    }
    state.frameSkip = 1;
    change.changed = true;
    return change;
}

int CanisterSequencer::stepForwardByHand()
{
    return tick(false);
}

int CanisterSequencer::stepBackwardByHand()
{
    // Here tick may turn forwardMotion itself, and flipping it back afterwards would undo that
    // turn. In the other modes tick leaves it alone, so the second flip restores it.
    if (state.DoAutoReverse == 3)
        return tick(false);
    state.forwardMotion = !state.forwardMotion;
    const int frame = tick(false);
    state.forwardMotion = !state.forwardMotion;
    return frame;
}

CanisterRangeStep CanisterSequencer::rangeButton(int hscrollValue, int hscrollMax, RangeButtonImage picture)
{
    CanisterRangeStep step;
    const bool reset = state.superSkip > 0 || hscrollMax < 2 || !state.allowAutoReverse || state.framerate > 1
        || picture == RangeButtonImage::MarkAllImage;
    if (!reset && state.DoAutoReverse == 0) {
        state.autoreverseStart = hscrollValue;
        state.autoreverseStop = hscrollMax;
        step.selStart = hscrollValue;
        step.picture = RangeButtonImage::MarkOutImage;
        state.DoAutoReverse = 1;
    } else if (!reset && state.DoAutoReverse == 1 && hscrollValue == state.autoreverseStart) {
        state.DoAutoReverse = 0;
        step.selStart = 0;
        step.selLength = hscrollMax;
        step.picture = RangeButtonImage::MarkInImage;
    } else if (!reset && state.DoAutoReverse == 1) {
        if (hscrollValue < state.autoreverseStart) {
            // The old start has to move to stop before it is overwritten: a start of 40 and a
            // press at 10 give the range 10 to 40, length 30.
            state.autoreverseStop = state.autoreverseStart;
            state.autoreverseStart = hscrollValue;
            step.selStart = hscrollValue;
            step.fasterClick = true;
        } else {
            state.autoreverseStop = hscrollValue;
        }
        step.selLength = state.autoreverseStop - state.autoreverseStart;
        step.picture = RangeButtonImage::AutoReverseImage;
        state.DoAutoReverse = 2;
    } else if (!reset && state.DoAutoReverse == 2) {
        step.picture = RangeButtonImage::MarkAllImage;
        state.DoAutoReverse = 3;
    } else {
        // Stage 3 has no branch of its own and lands here as well.
        state.DoAutoReverse = 0;
        state.autoreverseStart = 0;
        state.autoreverseStop = hscrollMax;
        step.selStart = 0;
        step.selLength = hscrollMax;
        step.picture = RangeButtonImage::MarkInImage;
        // Back and forth may have left the run going backward.
        state.forwardMotion = true;
    }
    return step;
}

// Leaves frameSkip and allowAutoReverse as they are; faster restarts the counter when skipping
// begins.
void CanisterSequencer::resetSpeed()
{
    state.interval = kNormalInterval;
    state.framerate = 1;
    state.superSkip = 0;
}

QString canisterSpeedText(bool frameSkippingShown, const QString& frameSkippingCaption, int interval)
{
    if (frameSkippingShown)
        return frameSkippingCaption;
    return "Player speed = ~" + formatPattern(1000.0 / std::max(interval, 1), "00.00") + "fps";
}

int filmStripForwardValue(int hscrollValue, int hscrollMax)
{
    // With a maximum of 10, 7 moves to 8 and 8 stays. That is the last value filmStripFirstFor
    // accepts when the count is the maximum plus one.
    return hscrollValue < hscrollMax - 2 ? hscrollValue + 1 : hscrollValue;
}

int filmStripBackwardValue(int hscrollValue)
{
    return hscrollValue > 0 ? hscrollValue - 1 : hscrollValue;
}

std::optional<int> filmStripFirstFor(int hscrollValue, int filmStripCount)
{
    if (hscrollValue < filmStripCount - 2)
        return hscrollValue;
    return std::nullopt;
}

} // namespace kestrova
