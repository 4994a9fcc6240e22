// A day of use in miniature: the main window (offscreen, on the virtual devices) runs one cycle
// of a coach's lesson N times: open a 1080p clip, step 30 frames both ways, play a second, open
// and close a comparison, load the Film Canister, draw and undo, export the marked range to AVI
// and JPG, record 5 s from a virtual camera and save it, open and close the library and the clip
// cutter, record a 5 s lesson and discard it. Prints the resident size after each cycle; at the
// end the size after cycle 10 and after the last, the growth per cycle over the second half, and
// the open file descriptors and threads at both points.
// Usage: soak_bench [cycles]   (default 50)
#include "app/idlememory.h"
#include "controls/largeblocks.h"
#include "benchclip.h"
#include "lessoncycle.h"

#include <QApplication>

#include <cstdio>

using namespace kestrova;

namespace {

double mb(qint64 bytes) { return double(bytes) / 1048576.0; }

void printPoint(const char* name, int cycle, const bench::ProcessFigures& f)
{
    std::printf("%s (cycle %d): resident %.1f MB, %d file descriptors, %d threads\n", name, cycle, mb(f.residentBytes),
                f.fileDescriptors, f.threads);
}

} // namespace

int main(int argc, char** argv)
{
    returnLargeBlocksWhenFreed(); // as the program runs
    const int cycles = argc > 1 ? std::max(2, atoi(argv[1])) : 50;
    const bench::Sandbox sandbox;
    QDir(sandbox.path()).mkpath("drive");
    QDir(sandbox.path()).mkpath("config");
    qputenv("KESTROVA_TEST_DEVICES", "1");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Kestrova");
    QApplication::setApplicationName("Kestrova");
    const QString clip = bench::benchClip("soak_1080p.mp4",
        {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30000/1001:duration=10", "-c:v", "libx264", "-preset",
         "veryfast", "-g", "30", "-pix_fmt", "yuv420p"});
    if (clip.isEmpty())
        return 0;

    ServiceHooks& hooks = installServiceHooks();
    std::vector<bench::ProcessFigures> after;
    {
        form1 w;
        w.Form_Load();
        const bench::ProcessFigures start = bench::processFigures();
        printPoint("started", 0, start);
        bench::LessonCycle cycle{w, hooks, clip, sandbox.path() + "/cycle"};
        for (int c = 1; c <= cycles; ++c) {
            cycle.run();
            // The coach looks at the result: the window is idle long enough to give back memory.
            bench::serveFor(kIdleMemoryCheckMs + 1000);
            after.push_back(bench::processFigures());
            const bench::ProcessFigures& f = after.back();
            std::printf("cycle %3d: resident %7.1f MB, %3d fds, %3d threads%s%s\n", c, mb(f.residentBytes),
                        f.fileDescriptors, f.threads, cycle.failures.isEmpty() ? "" : "  failed: ",
                        qPrintable(cycle.failures.join(", ")));
            std::fflush(stdout);
            cycle.failures.clear();
        }
    }
    removeServiceHooks();

    const int tenth = std::min(10, cycles) - 1, last = cycles - 1, half = cycles / 2 - 1;
    printPoint("after cycle 10", tenth + 1, after[size_t(tenth)]);
    printPoint("after the last cycle", last + 1, after[size_t(last)]);
    std::printf("growth per cycle over the second half (cycles %d..%d): %.2f MB\n", half + 1, last + 1,
                mb(after[size_t(last)].residentBytes - after[size_t(half)].residentBytes) / double(last - half));
    return 0;
}
