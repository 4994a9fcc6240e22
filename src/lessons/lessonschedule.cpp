#include "lessons/lessonschedule.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

long clampLessonFps(double framesPerSecond)
{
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
    return qint64(std::nearbyint(double(lessonFrames) * writerRate / double(std::max(1L, fps))));
}

void LessonSchedule::record(qint64 nowMs)
{
    recordMs_ = nowMs;
    sinceRecord_ = 0;
}

qint64 LessonSchedule::nextDue() const
{
    return recordMs_ + qint64(std::nearbyint(double(sinceRecord_ + 1) * 1000.0 / double(fps_)));
}

namespace {

// Writes every frame due by now; in a long run the window is served every 2 x fps + 1 frames.
void writeDueFrames(LessonSchedule& schedule, const LessonLoopHooks& h)
{
    qint64 now = h.now();
    long run = 0;
    while (now >= schedule.nextDue() && h.active()) {
        h.writeFrame();
        schedule.frameWritten();
        if (++run > 2 * schedule.fps()) {
            h.yield();
            run = 0;
        }
        now = h.now();
    }
}

} // namespace

void runLessonLoop(LessonSchedule& schedule, const LessonLoopHooks& h, qint64 previewDue)
{
    while (h.active()) {
        qint64 now = h.now();
        if (h.recording() || previewDue <= now)
            h.compose();
        if (h.recording())
            writeDueFrames(schedule, h);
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
        if (!h.recording() || untilDue > 50)
            h.wait(50);
        else
            h.wait(int(std::clamp<qint64>(untilDue, 1, 10)));
    }
}

} // namespace kestrova
