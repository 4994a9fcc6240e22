// The video library with one name folder of 100 1080p H.264 videos: how long until the window
// is usable, until every thumbnail shows (cold, then from the thumbnail cache), and peak memory.
#include "benchclip.h"

#include "export/mithumbnail.h"
#include "export/videoexplorer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

using namespace kestrova;

namespace {

struct Figures {
    double usableMs = 0;
    double allShownMs = 0;
};

Figures showOnce(int videos)
{
    QElapsedTimer clock;
    clock.start();
    VideoExplorerWindow* window = VideoExplorer::instance().window(nullptr);
    window->show();
    QCoreApplication::processEvents();
    Figures f;
    f.usableMs = clock.nsecsElapsed() / 1e6;
    MIThumbnail* strip = window->MT[0];
    while (strip->PendingPictures() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    f.allShownMs = clock.nsecsElapsed() / 1e6;
    if (strip->ClipCount() != videos)
        std::printf("warning: %d thumbnails, expected %d\n", strip->ClipCount(), videos);
    window->close();
    QCoreApplication::processEvents();
    return f;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir sandbox;
    qputenv("XDG_CACHE_HOME", (sandbox.path() + "/cache").toUtf8());
    QApplication app(argc, argv);
    QApplication::setApplicationName("Kestrova");

    const QString clip = bench::benchClip("library_1080p_h264.mp4",
        {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
    if (clip.isEmpty())
        return 1;
    const int videos = 100;
    const QString root = sandbox.path() + "/lib";
    const QString view = root + "/Students/Bench/Down The Line";
    QDir().mkpath(view);
    for (int i = 0; i < videos; ++i)
        QFile::copy(clip, view + QString("/swing%1.mp4").arg(i, 3, 10, QChar('0')));
    VideoExplorer::instance().rootdir = root;

    const Figures cold = showOnce(videos);
    const Figures cached = showOnce(videos);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("library, %d videos 1920x1080 H.264 (2 s each), thumbnail pool of %d threads\n", videos,
                std::max(2, QThread::idealThreadCount()));
    std::printf("  cold:        window usable %.1f ms, all thumbnails %.1f ms\n", cold.usableMs, cold.allShownMs);
    std::printf("  from cache:  window usable %.1f ms, all thumbnails %.1f ms\n", cached.usableMs, cached.allShownMs);
    std::printf("  peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
