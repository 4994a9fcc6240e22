#include "lessons/lessonschedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace kestrova {
namespace {

TEST(LessonRate, ClampsAndRoundsTheRateAndItsInterval)
{
    const struct { double typed; long fps; long interval; } cases[] = {
        {8, 8, 125}, {6, 6, 167}, {16, 16, 62}, {60, 60, 17}, {0, 1, 1000}, {-3, 1, 1000},
        {75, 60, 17}, {7.5, 8, 125}, {8.5, 8, 125}, {NAN, 1, 1000}};
    for (const auto& c : cases) {
        EXPECT_EQ(clampLessonFps(c.typed), c.fps) << c.typed;
        EXPECT_EQ(lessonFrameInterval(c.fps), c.interval) << c.typed;
    }
}

// A lesson loop on a fake clock: waits move the clock; a script of clock times clicks Record,
// Pause and End; each written frame notes the time it was written at.
struct FakeLesson {
    qint64 clock = 0;
    bool active = true, recording = false;
    std::vector<qint64> written;
    int yields = 0;
    qint64 composeCost = 0;          // ms one compose takes
    std::vector<std::pair<qint64, std::function<void()>>> script;
    LessonSchedule schedule;

    explicit FakeLesson(long fps) : schedule(fps) {}

    void runScript()
    {
        for (auto& [at, act] : script) {
            if (act && clock >= at) {
                act();
                act = nullptr;
            }
        }
    }
    void run()
    {
        LessonLoopHooks h;
        h.now = [this] { return clock; };
        h.active = [this] { return active; };
        h.recording = [this] { return recording; };
        h.compose = [this] { clock += composeCost; };
        h.writeFrame = [this] { written.push_back(clock); };
        h.yield = [this] { ++yields; runScript(); };
        h.wait = [this](int ms) { clock += ms; runScript(); };
        h.preview = [] {};
        h.redraw = [] {};
        runLessonLoop(schedule, h, 1000);
    }
    void recordAt(qint64 t) { script.push_back({t, [this] { recording = true; schedule.record(clock); }}); }
    void pauseAt(qint64 t) { script.push_back({t, [this] { recording = false; }}); }
    void endAt(qint64 t) { script.push_back({t, [this] { active = false; }}); }
};

class LessonScheduleRates : public ::testing::TestWithParam<long> {};

TEST_P(LessonScheduleRates, FrameNFallsAtRecordTimePlusNFrames)
{
    const long fps = GetParam();
    FakeLesson lesson(fps);
    lesson.recordAt(1000);
    lesson.pauseAt(4000);
    lesson.recordAt(9000);
    lesson.endAt(11000);
    lesson.run();

    std::vector<qint64> expected;
    auto stretch = [&](qint64 from, qint64 to) {
        for (long n = 1; from + std::nearbyint(n * 1000.0 / fps) < to; ++n)
            expected.push_back(from + qint64(std::nearbyint(n * 1000.0 / fps)));
    };
    // Each Record lands on the first pass at or after its script time.
    stretch(1000, 4000);
    stretch(9000, 11000);
    ASSERT_EQ(lesson.written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lesson.written[i], expected[i]) << "frame " << i << " at " << fps << " fps";
}

INSTANTIATE_TEST_SUITE_P(Lesson, LessonScheduleRates, ::testing::Values(8L, 16L, 60L));

TEST(LessonSchedule, ALatePassWritesEveryFrameDueAndServesTheWindowInALongRun)
{
    FakeLesson lesson(8);
    lesson.recordAt(1000);
    lesson.endAt(1000 + 2600);
    // The pass after the Record finds the compose takes 2.5 s: 20 frames fall due at once.
    lesson.script.push_back({1001, [&] { lesson.composeCost = 2500; }});
    lesson.script.push_back({3000, [&] { lesson.composeCost = 0; }});
    lesson.run();
    std::map<qint64, int> perTime;
    for (qint64 t : lesson.written)
        ++perTime[t];
    const auto largest = std::max_element(perTime.begin(), perTime.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_GE(largest->second, 17);   // one run of the catch-up, one composite repeated
    EXPECT_EQ(lesson.written.size(), 20u);   // 2.6 s at 8 fps: 20 frames due, none dropped
}

TEST(LessonSchedule, EndDuringACatchUpRunStopsBeforeItsNextFrame)
{
    FakeLesson ending(8);
    ending.recordAt(1000);
    ending.script.push_back({1001, [&] { ending.composeCost = 5000; }});
    ending.endAt(2000);
    ending.run();
    EXPECT_EQ(ending.written.size(), 17u);
}

} // namespace
} // namespace kestrova
