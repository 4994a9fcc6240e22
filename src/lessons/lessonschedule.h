#pragma once
// When lesson frames are written, and the recording loop that writes them. Times are ms of
// one steady clock. After each Record, frame n of that stretch falls due at the Record time +
// round(n x 1000 / fps), so the video keeps in step with the voice over a long lesson; the
// time spent paused adds no frames.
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
    // A Record click at `nowMs`: the next frame falls due one frame later.
    void record(qint64 nowMs);
    qint64 nextDue() const;
    void frameWritten() { ++sinceRecord_; }

private:
    long fps_;
    qint64 recordMs_ = 0;
    qint64 sinceRecord_ = 0;  // frames written since the last Record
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
// composite and the preview are refreshed once a second. `previewDue` is the first refresh.
void runLessonLoop(LessonSchedule& schedule, const LessonLoopHooks& hooks, qint64 previewDue);

} // namespace kestrova
