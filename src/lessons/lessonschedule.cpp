/*
 * Decides when lesson frames fall due and drives the loop that writes them. LessonSchedule keeps
 * the recorded time and the count of written frames; writeOwedFrames uses them to catch up, and
 * runLessonLoop calls it between composing and serving events. Everything outside the arithmetic
 * goes through the hooks.
 */
#include "lessons/lessonschedule.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

long clampLessonFps(double framesPerSecond)
{
    // NaN and infinity have no whole number to convert to, so they become 1.
    if (!std::isfinite(framesPerSecond))
        return 1;
    return long(std::clamp(std::nearbyint(framesPerSecond), 1.0, 60.0));
}

long lessonFrameInterval(long fps)
{
    return long(std::nearbyint(1000.0 / double(std::max(1L, fps))));
}

qint64 writerFramesFor(qint64 lessonFrames, long fps, double writerRate)
{
    // 80 frames at 8 fps last 10 s; at 29.97 that is 299.7, so 300 pictures.
    return qint64(std::nearbyint(double(lessonFrames) * writerRate / double(std::max(1L, fps))));
}

void LessonSchedule::record(qint64 nowMs)
{
    // A second Record must not move the start, or the time since the first would be lost.
    if (recording_)
        return;
    recording_ = true;
    recordMs_ = nowMs;
}

void LessonSchedule::pause(qint64 nowMs)
{
    if (!recording_)
        return;
    recording_ = false;
    recordedMs_ += std::max<qint64>(0, nowMs - recordMs_);
}

qint64 LessonSchedule::frameDue(qint64 frame) const
{
    // At 8 fps frame 0 is due at 62.5, rounded to 62 ms, and frame 1 at 187.5, rounded to 188 ms.
    return qint64(std::nearbyint((double(frame) + 0.5) * 1000.0 / double(fps_)));
}

qint64 LessonSchedule::nextDue() const
{
    // Turns recorded time into clock time: Record at 10000 with 500 ms already recorded puts frame
    // 4, due at 562, at 10062.
    return recordMs_ + frameDue(written_) - recordedMs_;
}

bool LessonSchedule::owes(qint64 nowMs) const
{
    return recording_ ? nowMs >= nextDue() : frameDue(written_) <= recordedMs_;
}

void writeOwedFrames(LessonSchedule& schedule, const LessonLoopHooks& h)
{
    qint64 now = h.now();
    long run = 0;
    // Serving events below can end the lesson, so active is asked before every frame.
    while (schedule.owes(now) && h.active()) {
        h.writeFrame();
        schedule.frameWritten();
        if (++run > 2 * schedule.fps()) {
            h.yield();
            run = 0;
        }
        now = h.now();
    }
}

void runLessonLoop(LessonSchedule& schedule, const LessonLoopHooks& h, qint64 previewDue)
{
    while (h.active()) {
        qint64 now = h.now();
        // Taken before composing, so frames left over from a pause get a fresh composite too.
        const bool owed = schedule.owes(now);
        if (h.recording() || owed || previewDue <= now)
            h.compose();
        if (h.recording() || owed)
            writeOwedFrames(schedule, h);
        h.yield();
        now = h.now();
        if (previewDue <= now) {
            h.preview();
            previewDue = now + 1000;
        }
        h.redraw();
        if (!h.active())
            break;
        now = h.now();
        // Paused, or the next frame far off: a long wait; otherwise wake at the due time.
        const qint64 untilDue = schedule.nextDue() - now;
        // A frame 30 ms away gives a wait of 10 and another pass; an overdue one still waits 1 ms.
        if (!h.recording() || untilDue > 50)
            h.wait(50);
        else
            h.wait(int(std::clamp<qint64>(untilDue, 1, 10)));
    }
}

} // namespace kestrova
