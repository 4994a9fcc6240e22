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

// A lesson loop on a fake clock: waits move the clock (late by `waitLag`, as on a busy
// machine); a script of clock times clicks Record, Pause and End; each written frame notes the
// time it was written at, and each Record the frames written and the time recorded before it.
struct FakeLesson {
    qint64 clock = 0;
    bool active = true, recording = false;
    std::vector<qint64> written;
    int yields = 0;
    qint64 composeCost = 0;          // ms one compose takes
    qint64 waitLag = 0;              // ms a wait overruns
    qint64 recordedMs = 0, recordedFrom = 0;
    struct AtRecord { size_t frames; qint64 recordedMs; };
    std::vector<AtRecord> atRecords;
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
        h.wait = [this](int ms) { clock += ms + waitLag; runScript(); };
        h.preview = [] {};
        h.redraw = [] {};
        runLessonLoop(schedule, h, 1000);
    }
    void recordAt(qint64 t)
    {
        script.push_back({t, [this] {
                              atRecords.push_back({written.size(), recordedMs});
                              recording = true;
                              recordedFrom = clock;
                              schedule.record(clock);
                          }});
    }
    void pauseAt(qint64 t)
    {
        script.push_back({t, [this] {
                              recording = false;
                              recordedMs += clock - recordedFrom;
                              schedule.pause(clock);
                          }});
    }
    void endAt(qint64 t) { script.push_back({t, [this] { active = false; }}); }
};

// When frame k falls due, in recorded ms: the middle of the time it stands for.
qint64 dueMs(qint64 k, long fps) { return qint64(std::nearbyint((k + 0.5) * 1000.0 / fps)); }

class LessonScheduleRates : public ::testing::TestWithParam<long> {};

TEST_P(LessonScheduleRates, EachFrameFallsDueAtTheMiddleOfItsRecordedTimeAcrossPauses)
{
    const long fps = GetParam();
    FakeLesson lesson(fps);
    lesson.recordAt(1000);
    lesson.pauseAt(4000);
    lesson.recordAt(9000);
    lesson.pauseAt(10500);
    lesson.endAt(11000);
    lesson.run();

    // 3 s recorded, then 1.5 s more: a frame is written at its due time in the stretch it falls in.
    std::vector<qint64> expected;
    for (qint64 k = 0; dueMs(k, fps) <= 4500; ++k)
        expected.push_back(dueMs(k, fps) <= 3000 ? 1000 + dueMs(k, fps) : 9000 + dueMs(k, fps) - 3000);
    ASSERT_EQ(lesson.written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lesson.written[i], expected[i]) << "frame " << i << " at " << fps << " fps";
}

INSTANTIATE_TEST_SUITE_P(Lesson, LessonScheduleRates, ::testing::Values(8L, 16L, 60L));

// Waits that return late let Pause land after frames fell due and before the loop wrote them:
// those frames are still written, and the video's length stays within half a frame of the
// recorded time at every Record, however many pauses came before.
TEST(LessonSchedule, FramesDueBeforeALatePauseAreWrittenAndPausesAddNoDrift)
{
    for (const qint64 lag : {0, 40, 90, 300}) {
        FakeLesson lesson(8);
        lesson.waitLag = lag;
        for (qint64 cycle = 0; cycle < 6; ++cycle) {
            lesson.recordAt(1000 + 3000 * cycle);
            lesson.pauseAt(1000 + 3000 * cycle + 1337 + 29 * cycle);
        }
        lesson.recordAt(30000);
        lesson.endAt(30001);
        lesson.run();

        ASSERT_EQ(lesson.atRecords.size(), 7u);
        for (const auto& at : lesson.atRecords) {
            SCOPED_TRACE(testing::Message() << "wait lag " << lag << " ms, " << at.recordedMs << " ms recorded");
            EXPECT_LE(std::abs(double(at.frames) * 125.0 - double(at.recordedMs)), 62.5);
            qint64 due = 0;
            while (dueMs(due, 8) <= at.recordedMs)
                ++due;
            EXPECT_EQ(qint64(at.frames), due);
        }
    }
}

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
    EXPECT_EQ(lesson.written.size(), 21u);   // 2.6 s at 8 fps: 21 frame middles, none dropped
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
