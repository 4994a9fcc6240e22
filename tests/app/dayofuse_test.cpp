// A coach's lesson cycle run again and again on the real window, players and virtual devices:
// whatever threads and files a cycle starts and opens, it ends and closes.
#include "app/formfixture.h"
#include "support/testvideo.h"

#include "../../bench/lessoncycle.h"

#include <QTemporaryDir>

using namespace kestrova;

namespace {

using DayOfUse = test::VirtualDevicesForm;

// Waits (serving events) until the threads and file descriptors are back to `before`; worker
// threads and devices may end a moment after the step that stopped them.
bool backTo(const bench::ProcessFigures& before, bench::ProcessFigures& now)
{
    return bench::serveUntil(
        [&] {
            now = bench::processFigures();
            return now.threads <= before.threads && now.fileDescriptors <= before.fileDescriptors;
        },
        90000);
}

} // namespace

TEST_F(DayOfUse, EachLessonCycleEndsItsThreadsAndClosesItsFiles)
{
    const QString clip = test::makeTestClip({"cycle_640x360", "mp4", 640, 360, "30000/1001", 90,
                                             {"-c:v", "libx264", "-preset", "veryfast", "-g", "30", "-pix_fmt", "yuv420p"}});
    ASSERT_FALSE(clip.isEmpty());
    form1& w = start();
    chooseCameras("Test Camera A");
    w.Option1[2]->click();
    ASSERT_EQ(cameraShown(0), "Test Camera A");
    QTemporaryDir folder;
    bench::LessonCycle cycle{w, *hooks, clip, folder.path() + "/cycle", 1};

    cycle.run();   // the first cycle starts what stays for the program's life
    ASSERT_EQ(cycle.failures, QStringList());
    const bench::ProcessFigures first = bench::processFigures();
    for (int c = 2; c <= 3; ++c) {
        SCOPED_TRACE(c);
        cycle.run();
        EXPECT_EQ(cycle.failures, QStringList());
        bench::ProcessFigures now;
        EXPECT_TRUE(backTo(first, now)) << "threads " << now.threads << " (after the first cycle " << first.threads
                                        << "), file descriptors " << now.fileDescriptors << " ("
                                        << first.fileDescriptors << ")";
    }
}
