#pragma once
// The play-rate ladder of the analysis players (ten levels 0.1 .. 1.0), the frame-step timer's
// interval at a rate, and what reversing the direction does to the players.
namespace kestrova {

// Rates are counted in whole tenths so that ten steps up from 0.1 give exactly 1.0 and
// "exactly 1.0" (native play) can be tested with ==. 0 is the rate before any video is open.
int rateTenths(double rate);             // nearest level, 0 .. 10
double rateFromTenths(int tenths);

// One level up, at most 1.0; one level down, never below 0.1 (a rate of 0 stays 0).
double increasedPlaybackRate(double rate);
double decreasedPlaybackRate(double rate);

// At exactly 1.0 forward the players play by themselves and the engine follows them;
// otherwise they are paused and stepped one frame per tick.
bool isNativePlay(double vcxRate, bool forwardMotion);

// ex_timer interval when playback starts: frameLenMS / rate rounded, 1 ms for frame lengths
// below 1 ms. A rate of 0 counts as 1.0.
int playStartInterval(double frameLenMS, double vcxRate);
// ex_timer interval after a rate step during playback: frameLenMS / rate rounded.
int rateChangeInterval(double frameLenMS, double vcxRate);

// Reversing the direction on the analysis panel.
struct DirectionChange {
    bool forwardMotion = true;
    bool pausePlayers = false;   // turning backward: the engine steps them from now on
    bool playPlayers = false;    // turning forward at 1.0 while playing: native play resumes
};
DirectionChange reverseDirection(bool forwardMotion, double vcxRate, bool playingOnAnalysisPanel);

// The monotonic clock timers run on, in ms.
double steadyClockMs();

// Keeps the engine's ticks at a period that need not be a whole number of milliseconds (240 fps
// at half speed ticks every 8.33 ms, where a whole-ms interval would play 125 frames a second):
// after every tick the timer is armed for the whole ms left until the next tick is due on an
// exact clock (the timer comes a little late by itself), so ticks keep the period on average and
// never run ahead of it by a ms or more. Ticks that fell behind catch up at once, for a quarter
// of a second at most: a step that waits for its frame costs no time, and a long stall (a file
// opening, the window dragged) brings no long burst.
class TickPacer {
public:
    static constexpr double kMostMakeUpMs = 250;

    // The first tick is due a period after `nowMs`.
    void start(double periodMs, double nowMs);
    // The interval to arm the timer with after a tick that ran at `nowMs`.
    int intervalAfterTick(double nowMs);

private:
    double periodMs_ = 0;
    double dueMs_ = 0; // when the tick armed last is due
};

} // namespace kestrova
