/*
 * Works out what one engine tick does to the left and right tracks and returns it as plain values,
 * leaving sliders and players to the caller. engineMode tells which of the three tick functions
 * fits: stepping forward, stepping backward, or following players that run by themselves. In each
 * tick the left track is settled first, because a locked right track restarts with it.
 */
#include "player/stepengine.h"

#include "player/framemodel.h"
#include "player/marks.h"

#include <algorithm>

namespace kestrova {

namespace {

// A Mark Out beyond the slider's end counts as the end, so the slider still wraps there.
bool belowEnd(const EngineTrack& t)
{
    // With Mark Out 500 and a slider ending at 300, value 300 is already the end.
    return t.value < std::min(t.markout, static_cast<double>(t.max));
}

bool aboveStart(const EngineTrack& t)
{
    return t.value > std::max(t.markin, 0.0);
}

PlayerMove forwardMove(bool useStep, bool wrapped)
{
    if (!useStep)
        return PlayerMove::Seek;
    return wrapped ? PlayerMove::SeekThenStep : PlayerMove::Step;
}

// Mark Out itself is still shown: with Mark Out 20, value 19 moves to 20, and the next tick wraps
// to Mark In.
TrackStep stepForward(const EngineTrack& t)
{
    if (belowEnd(t))
        return {t.value + 1, false, forwardMove(t.useStep, false)};
    return {markToSlider(t.markin, t.max), true, forwardMove(t.useStep, true)};
}

// Going back is always a seek, whatever useStep says.
TrackStep stepBackward(const EngineTrack& t)
{
    if (aboveStart(t))
        return {t.value - 1, false, PlayerMove::Seek};
    return {markToSlider(t.markout, t.max), true, PlayerMove::Seek};
}

// The locked right slider: restarts with the left one, otherwise counts up to its Mark Out
// and waits there.
TrackStep lockedForward(const EngineTrack& t, bool leftWrapped)
{
    if (leftWrapped)
        return {markToSlider(t.markin, t.max), true, forwardMove(t.useStep, true)};
    const PlayerMove move = forwardMove(t.useStep, false);
    return {belowEnd(t) ? t.value + 1 : t.value, false, move};
}

} // namespace

EngineMode engineMode(bool forwardMotion, double vcxRate)
{
    if (!forwardMotion)
        return EngineMode::StepBackward;
    // The exact comparison relies on rates built as whole tenths divided by 10, where the top
    // level is exactly 1.0.
    return vcxRate == 1.0 ? EngineMode::NativeFollow : EngineMode::StepForward;
}

StepTick forwardStepTick(const EngineState& state)
{
    StepTick tick;
    tick.left = stepForward(state.left);
    if (state.right) {
        if (state.dualLock) {
            tick.right = lockedForward(*state.right, tick.left.wrapped);
        } else {
            // Unlocked, the right slider wraps by itself and is not sought to its mark first.
            TrackStep right = stepForward(*state.right);
            right.move = forwardMove(state.right->useStep, false);
            tick.right = right;
        }
    }
    return tick;
}

// dualLock plays no part here: each track wraps at its own marks.
StepTick backwardStepTick(const EngineState& state)
{
    StepTick tick;
    tick.left = stepBackward(state.left);
    if (state.right)
        tick.right = stepBackward(*state.right);
    return tick;
}

NativeFollow nativeFollowTick(const EngineState& state, const PlayerPositions& positions)
{
    NativeFollow follow;
    const EngineTrack& left = state.left;
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
    follow.slider1 = std::clamp(frameAtMs(positions.leftMs, positions.frameLenMS), 0, std::max(left.max, 0));

    const EngineTrack* right = state.right ? &*state.right : nullptr;
    // When the right slider is hidden, its track's stored value stands in for the Mark Out test
    // below.
    int slider3 = right ? right->value : 0;
    if (positions.slider3Visible) {
        slider3 = std::clamp(frameAtMs(positions.rightMs, positions.frameLenMS3), 0,
                             std::max(positions.slider3Max, 0));
        follow.slider3 = slider3;
    }

    if (follow.slider1 >= left.markout) {
        follow.restartLeft = true;
        if (right && state.dualLock) {
            follow.restartRight = true;
            // Moving slider3 back to Mark In here matters for the next test, which would otherwise
            // see the old position and could ask for a pause along with the restart.
            slider3 = markToSlider(right->markin, right->max);
            follow.slider3 = slider3;
        }
    }

    if (right && slider3 >= right->markout) {
        if (state.dualLock)
            follow.pauseRight = true;
        else
            follow.restartRight = true;
    }
    return follow;
}

bool autoCoachStops(long positionMs, double frameLenMS, double markout)
{
    // Stops one frame early: with Mark Out 100, frame 99 is enough.
    return markout - 1 <= frameAtMs(positionMs, frameLenMS);
}

} // namespace kestrova
