#include "player/stepengine.h"

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

EngineTrack track(int value, double markin, double markout, int max = 300, bool useStep = false)
{
    return {value, markin, markout, max, useStep};
}

struct TrackCase {
    EngineTrack in;
    int value;
    bool wrapped;
    PlayerMove move;
};

void expectStep(const TrackStep& s, const TrackCase& c)
{
    SCOPED_TRACE(testing::Message() << "from " << c.in.value << " in " << c.in.markin << ".." << c.in.markout
                                    << " max " << c.in.max << (c.in.useStep ? " step mode" : ""));
    EXPECT_EQ(s.value, c.value);
    EXPECT_EQ(s.wrapped, c.wrapped);
    EXPECT_EQ(s.move, c.move);
}

// Runs forward ticks and applies them, as the tick handler does.
void runForward(EngineState& state, int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        const StepTick t = forwardStepTick(state);
        state.left.value = t.left.value;
        if (t.right)
            state.right->value = t.right->value;
    }
}

} // namespace

TEST(StepEngine, ModeByDirectionAndRate)
{
    EXPECT_EQ(engineMode(true, 1.0), EngineMode::NativeFollow);
    EXPECT_EQ(engineMode(true, 0.9), EngineMode::StepForward);
    EXPECT_EQ(engineMode(false, 1.0), EngineMode::StepBackward);
    EXPECT_EQ(engineMode(false, 0.1), EngineMode::StepBackward);
}

TEST(StepEngine, ForwardCountsUpAndWrapsAtMarkOut)
{
    const TrackCase cases[] = {
        {track(10, 0, 100), 11, false, PlayerMove::Seek},
        {track(100, 20, 100), 20, true, PlayerMove::Seek},
        {track(10, 0, 100, 300, true), 11, false, PlayerMove::Step},
        {track(100, 20, 100, 300, true), 20, true, PlayerMove::SeekThenStep},
        {track(5, 20, 100), 6, false, PlayerMove::Seek},        // below Mark In: counts up
        {track(150, 20, 100), 20, true, PlayerMove::Seek},      // past Mark Out: wraps at once
        {track(99, 20.5, 99.5), 100, false, PlayerMove::Seek},
        {track(100, 20.5, 99.5), 20, true, PlayerMove::Seek},   // marks rounded halves to even
        {track(300, 20, 400), 20, true, PlayerMove::Seek},      // never past the slider's end
    };
    for (const TrackCase& c : cases)
        expectStep(forwardStepTick({c.in, std::nullopt, false}).left, c);
}

TEST(StepEngine, BackwardCountsDownAndWrapsAtMarkIn)
{
    const TrackCase cases[] = {
        {track(50, 20, 100), 49, false, PlayerMove::Seek},
        {track(20, 20, 100), 100, true, PlayerMove::Seek},
        {track(10, 20, 100), 100, true, PlayerMove::Seek},      // below Mark In: wraps at once
        {track(150, 20, 100), 149, false, PlayerMove::Seek},    // past Mark Out: counts down
        {track(50, 20, 100, 300, true), 49, false, PlayerMove::Seek},  // never stepped
        {track(0, -5, 100), 100, true, PlayerMove::Seek},       // never below frame 0
        {track(20, 20, 400), 300, true, PlayerMove::Seek},
    };
    for (const TrackCase& c : cases)
        expectStep(backwardStepTick({c.in, std::nullopt, false}).left, c);
}

TEST(StepEngine, LockedRightWaitsAtItsMarkOutAndRestartsWithLeft)
{
    EngineState state{track(0, 0, 50), track(100, 100, 120), true};
    runForward(state, 20);
    EXPECT_EQ(state.left.value, 20);
    EXPECT_EQ(state.right->value, 120);
    runForward(state, 30);
    EXPECT_EQ(state.left.value, 50);
    EXPECT_EQ(state.right->value, 120);   // waited

    const StepTick wrap = forwardStepTick(state);
    EXPECT_TRUE(wrap.left.wrapped);
    EXPECT_EQ(wrap.left.value, 0);
    EXPECT_TRUE(wrap.right->wrapped);
    EXPECT_EQ(wrap.right->value, 100);
}

TEST(StepEngine, UnlockedRightWrapsOnItsOwn)
{
    EngineState state{track(0, 0, 50), track(100, 100, 120), false};
    runForward(state, 21);
    EXPECT_EQ(state.left.value, 21);
    EXPECT_EQ(state.right->value, 100);
    runForward(state, 29);
    EXPECT_EQ(state.left.value, 50);
    EXPECT_EQ(state.right->value, 108);
}

TEST(StepEngine, RightPlayerMovesInItsOwnStepMode)
{
    // Locked and wrapping with the left one: sought to its mark, then stepped.
    StepTick t = forwardStepTick({track(50, 0, 50), track(120, 100, 120, 300, true), true});
    EXPECT_EQ(t.right->move, PlayerMove::SeekThenStep);
    // Unlocked, it wraps without being sought to its mark first.
    t = forwardStepTick({track(10, 0, 50), track(120, 100, 120, 300, true), false});
    EXPECT_TRUE(t.right->wrapped);
    EXPECT_EQ(t.right->move, PlayerMove::Step);
    // Locked and waiting at Mark Out, the player is still stepped as the slider stands.
    t = forwardStepTick({track(10, 0, 50), track(120, 100, 120, 300, true), true});
    EXPECT_EQ(t.right->value, 120);
    EXPECT_EQ(t.right->move, PlayerMove::Step);

    t = backwardStepTick({track(0, 0, 50), track(100, 100, 120), true});
    EXPECT_EQ(t.left.value, 50);
    EXPECT_EQ(t.right->value, 120);
    EXPECT_FALSE(forwardStepTick({track(0, 0, 50), std::nullopt, true}).right);
}

TEST(StepEngine, NativeFollowCopiesPositionsAndRestartsAtMarks)
{
    PlayerPositions at{1000, 33.362, 0, 40, false, 400};
    NativeFollow f = nativeFollowTick({track(0, 0, 100), std::nullopt, false}, at);
    EXPECT_EQ(f.slider1, 30);
    EXPECT_FALSE(f.restartLeft);
    EXPECT_FALSE(f.slider3);

    // Left reaches Mark Out: sought back; a locked right player restarts with it.
    at = {4000, 40, 2000, 40, true, 400};
    f = nativeFollowTick({track(0, 0, 100), track(0, 10, 200, 400), true}, at);
    EXPECT_EQ(f.slider1, 100);
    EXPECT_TRUE(f.restartLeft);
    EXPECT_TRUE(f.restartRight);
    EXPECT_FALSE(f.pauseRight);
    EXPECT_EQ(f.slider3, 10);

    // Right at its Mark Out: locked it waits, unlocked it restarts by itself.
    at = {400, 40, 2000, 40, true, 400};
    f = nativeFollowTick({track(0, 0, 100), track(0, 10, 50, 400), true}, at);
    EXPECT_EQ(f.slider3, 50);
    EXPECT_TRUE(f.pauseRight);
    EXPECT_FALSE(f.restartRight);
    f = nativeFollowTick({track(0, 0, 100), track(0, 10, 50, 400), false}, at);
    EXPECT_TRUE(f.restartRight);
    EXPECT_FALSE(f.pauseRight);

    // A right slider that is hidden does not follow its player.
    at.slider3Visible = false;
    f = nativeFollowTick({track(0, 0, 100), track(7, 10, 50, 400), false}, at);
    EXPECT_FALSE(f.slider3);
    EXPECT_FALSE(f.restartRight);
}

TEST(StepEngine, AutoCoachStopsOneFrameBeforeMarkOut)
{
    EXPECT_FALSE(autoCoachStops(98 * 40, 40, 100));
    EXPECT_TRUE(autoCoachStops(99 * 40, 40, 100));
    EXPECT_TRUE(autoCoachStops(120 * 40, 40, 100));
}
