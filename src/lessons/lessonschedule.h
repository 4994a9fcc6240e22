#pragma once
// When lesson frames are written, and the recording loop that writes them. Times are ms of
// one steady clock. The recorded time runs from each Record to the next Pause, as the voice's
// does; frame k stands for the recorded time from k to k + 1 frame intervals and falls due when
// the recorded time reaches the middle of it, round((k + 1/2) x 1000 / fps). A pause owes the
// frames that fell due before it, so the video never lags the voice by more than half a frame
// and never drifts from it, however many pauses a lesson has; the time spent paused adds no
// frames.
#include <QtGlobal>

#include <functional>

namespace kestrova {

// A lesson frame rate as typed: the nearest whole number (a half to the even one), 1 .. 60.
long clampLessonFps(double framesPerSecond);
// The frame interval, ms: 1000 / fps to the nearest whole number (a half to the even one).
long lessonFrameInterval(long fps);

// Pictures a writer running at `writerRate` must hold after `lessonFrames` frames at `fps`, so
// that the file lasts as long as the lesson when the codec fixes its own rate (DV: 29.97 or 25).
qint64 writerFramesFor(qint64 lessonFrames, long fps, double writerRate);

class LessonSchedule {
public:
    explicit LessonSchedule(long fps = 8) : fps_(fps) {}
    long fps() const { return fps_; }
    // A Record click at `nowMs`: the recorded time runs again from that instant.
    void record(qint64 nowMs);
    // A Pause click at `nowMs`: the recorded time stops there.
    void pause(qint64 nowMs);
    // Whether a frame is owed: one due by `nowMs` while recording, one due before the pause
    // while paused.
    bool owes(qint64 nowMs) const;
    // The clock time the next frame falls due at while recording.
    qint64 nextDue() const;
    void frameWritten() { ++written_; }

private:
    qint64 frameDue(qint64 frame) const;   // recorded ms

    long fps_;
    bool recording_ = false;
    qint64 recordMs_ = 0;     // clock at the last Record
    qint64 recordedMs_ = 0;   // recorded before the last Record, or in all while paused
    qint64 written_ = 0;      // frames written in the lesson
};

// What the loop does to the window; every hook is needed.
struct LessonLoopHooks {
    std::function<qint64()> now;        // the clock, ms
    std::function<bool()> active;       // the lesson has not ended
    std::function<bool()> recording;    // Record is on
    std::function<void()> compose;      // builds the composite
    std::function<void()> writeFrame;   // writes the composite as the next frame
    std::function<void()> yield;        // serves the pending events once
    std::function<void(int ms)> wait;   // waits, serving events meanwhile
    std::function<void()> preview;      // shows the composite in the preview
    std::function<void()> redraw;       // carries out a pending redraw of the drawings
};

// Runs until `active` turns false. While recording every pass composes and writes every frame
// that fell due (a late pass repeats the composite, so no frame is dropped); while paused the
// frames still owed are written and the composite and the preview are refreshed once a second.
// `previewDue` is the first refresh.
void runLessonLoop(LessonSchedule& schedule, const LessonLoopHooks& hooks, qint64 previewDue);
// Writes every frame owed now with the current composite; in a long run the window is served
// every 2 x fps + 1 frames. Stops when the lesson ends.
void writeOwedFrames(LessonSchedule& schedule, const LessonLoopHooks& hooks);

} // namespace kestrova
