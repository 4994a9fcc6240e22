#pragma once
// The Film Canister's player: the tick of its 32 ms timer (which frame to show next, looping or
// back and forth within the loop range, with frame skipping or a stride), its speed ladder,
// single steps by hand and its range button. Window-free: the state carries the main window's
// field names; handlers copy them in, call, and copy them back.
#include "player/marks.h"

#include <QString>

#include <optional>

namespace kestrova {

struct CanisterPlayState {
    int kitetailindex = 0;      // current canister frame
    int fsnumframes = 0;        // frames in the canister
    int DoAutoReverse = 0;      // 0 whole canister, 1 start marked, 2 loop range, 3 back and forth
    int autoreverseStart = 0;   // loop range, canister frames
    int autoreverseStop = 0;
    bool forwardMotion = true;
    double framerate = 1.0;     // skip period N (1 .. 5): one frame in N left out; 1 = none
    int superSkip = 0;          // stride: frames per tick when above 0
    int frameSkip = 0;          // tick counter of the skipping
    bool canisterHoldStep = false; // the next forward tick inside the range stays put
    int interval = 32;          // Timer1.Interval, ms
    bool allowAutoReverse = true;
};

// What a speed step asks of the window's controls. Empty fields leave a control as it is.
struct CanisterSpeedChange {
    bool changed = false;                    // false: nothing at all happened
    std::optional<bool> skipping;            // true: FrameSkipping shown, AutoReverse disabled;
                                             // false: FrameSkipping hidden, AutoReverse enabled
    std::optional<QString> frameSkippingCaption;
};

// What the range button asks of the canister slider HScroll1 (selection display on when set).
struct CanisterRangeStep {
    RangeButtonImage picture = RangeButtonImage::MarkInImage;
    std::optional<int> selStart;
    std::optional<int> selLength;
    bool fasterClick = false;   // run Faster_Click once after applying (the start moved back)
};

class CanisterSequencer {
public:
    static constexpr int kNormalInterval = 32; // ms
    static constexpr int kSlowestInterval = 1024;

    CanisterPlayState state;

    // One tick: moves kitetailindex and returns the frame to show. `running` is false when the
    // tick is called by hand (a single step), which never wraps at a range end.
    int tick(bool running);

    // Faster and Slower while the canister plays: the interval halves down to 1 ms, then frame
    // skipping (every 5th .. 2nd frame left out), then a stride of 3, 4 ... frames a tick.
    CanisterSpeedChange faster();
    CanisterSpeedChange slower();

    // Faster and Slower on a stopped image sequencer: one frame on, one frame back (the
    // direction reversed for that one tick; in back-and-forth mode the tick goes its own way).
    int stepForwardByHand();
    int stepBackwardByHand();

    // The range button on the canister panel: Mark In (start at the shown frame) -> Mark Out
    // (loop range) -> back and forth -> whole canister. Any press while skipping or striding,
    // with fewer than 3 frames, or while the button shows Mark All, returns to the whole canister.
    CanisterRangeStep rangeButton(int hscrollValue, int hscrollMax, RangeButtonImage picture);

    // Back to normal speed (the image sequencer display).
    void resetSpeed();

private:
    int stepSize(bool running);
    int lastFrame() const { return state.fsnumframes - 1; }
};

// The speed label on the canister panel: the FrameSkipping caption while it is shown, else
// "Player speed = ~31.25fps" at 32 ms.
QString canisterSpeedText(bool frameSkippingShown, const QString& frameSkippingCaption, int interval);

// The film strip's slider on a stopped canister: Faster moves on unless within the last two
// frames, Slower moves back unless at 0.
int filmStripForwardValue(int hscrollValue, int hscrollMax);
int filmStripBackwardValue(int hscrollValue);
// The strip's first frame for a slider move, or nullopt on the last two frames, where the strip
// stays where it is and the picture follows instead.
std::optional<int> filmStripFirstFor(int hscrollValue, int filmStripCount);

} // namespace kestrova
