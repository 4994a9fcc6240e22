#pragma once
// One tick of the frame-step engine while the players play: which slider values come next,
// where they wrap at the marks, and how each player is moved there. The tick handler applies
// the result to the sliders and the players.
#include <optional>

namespace kestrova {

// One player as the engine sees it: its position slider and its marks, in frames.
struct EngineTrack {
    int value = 0;          // slider value
    double markin = 0;
    double markout = 0;
    int max = 0;            // slider maximum; the engine never moves a slider past it
    bool useStep = false;   // advanced with StepFrame instead of being sought by time
};

struct EngineState {
    EngineTrack left;
    std::optional<EngineTrack> right;   // set while the right player is shown
    bool dualLock = false;              // the right slider is locked to the left one
};

enum class EngineMode {
    NativeFollow,   // rate exactly 1.0 forward: the players play, the sliders follow them
    StepForward,    // one frame forward per tick
    StepBackward,   // one frame back per tick, at any rate
};
EngineMode engineMode(bool forwardMotion, double vcxRate);

// How a player is brought to its new slider value.
enum class PlayerMove {
    Seek,           // seek to value x frame length
    Step,           // StepFrame
    SeekThenStep,   // step mode after a wrap: seek to the mark first, then StepFrame once
};

struct TrackStep {
    int value = 0;
    bool wrapped = false;
    PlayerMove move = PlayerMove::Seek;
};

struct StepTick {
    TrackStep left;
    std::optional<TrackStep> right;     // set while the right player is shown
};

// Forward: up to Mark Out, then back to Mark In. Locked, the right slider waits at its own
// Mark Out and restarts at Mark In together with the left one; unlocked it wraps by itself.
StepTick forwardStepTick(const EngineState& state);
// Backward: down to Mark In, then to Mark Out; always by seeking, each player on its own.
StepTick backwardStepTick(const EngineState& state);

// Native following: the players' reported positions.
struct PlayerPositions {
    long leftMs = 0;
    double frameLenMS = 0;
    long rightMs = 0;
    double frameLenMS3 = 0;
    bool slider3Visible = false;   // the right slider follows its player only while visible
    int slider3Max = 0;
};

struct NativeFollow {
    int slider1 = 0;
    bool restartLeft = false;       // seek the left player to Mark In; it goes on playing
    std::optional<int> slider3;     // new right slider value, when it changes
    bool restartRight = false;      // seek the right player to its Mark In and Play it
    bool pauseRight = false;        // (after any restart) the locked right player waits
};
NativeFollow nativeFollowTick(const EngineState& state, const PlayerPositions& positions);

// While AutoCoach plays back a recording, playback stops once the left player reaches one
// frame before Mark Out.
bool autoCoachStops(long positionMs, double frameLenMS, double markout);

} // namespace kestrova
