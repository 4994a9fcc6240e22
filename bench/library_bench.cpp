// The video library with one name folder of 100 short 1080p H.264 videos, then one of 20 long
// recordings (5 minutes at 1080p each): how long until the window is usable, until every
// thumbnail shows (cold, warm, from the thumbnail cache), and peak memory.
#include "benchclip.h"

#include "controls/thumbnailer.h"
#include "export/mithumbnail.h"
#include "export/videoexplorer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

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

// 20 recordings of 5 minutes at 1080p H.264 (10 Mbit/s), each its own file so that reading one
// never warms another. A 10 s piece is encoded once and repeated into the long file.
QStringList longRecordings()
{
    const QString piece = bench::benchClip("library_long_piece.mp4",
        {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=10", "-c:v", "libx264", "-preset",
         "ultrafast", "-b:v", "10M", "-maxrate", "10M", "-bufsize", "20M", "-g", "60", "-pix_fmt", "yuv420p"});
    const QString whole = piece.isEmpty() ? QString()
        : bench::benchClip("library_long_5min.mp4", {"-stream_loop", "29", "-i", piece, "-c", "copy"});
    if (whole.isEmpty())
        return {};
    QStringList copies;
    for (int i = 0; i < 20; ++i) {
        const QString copy = bench::benchMediaDir() + QString("/library_long_5min_%1.mp4").arg(i, 2, 10, QChar('0'));
        if (!QFileInfo::exists(copy) && !QFile::copy(whole, copy))
            return {};
        copies << copy;
    }
    return copies;
}

// Drops the files' pages from the page cache, so the next read comes from the disk.
void evict(const QStringList& files)
{
    for (const QString& file : files) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
}

void printFigures(const char* what, const Figures& f)
{
    std::printf("  %-12s window usable %.1f ms, all thumbnails %.1f ms\n", what, f.usableMs, f.allShownMs);
}

// The long recordings in a library of their own: cold (not in the page cache, no thumbnails
// kept), warm (in the page cache, no thumbnails kept), then from the thumbnail cache.
void benchLongRecordings(const QString& sandbox)
{
    const QStringList files = longRecordings();
    if (files.isEmpty())
        return;
    const QString root = sandbox + "/long";
    const QString view = root + "/Students/Long/Down The Line";
    QDir().mkpath(view);
    for (const QString& file : files)
        QFile::link(file, view + "/" + QFileInfo(file).fileName());
    VideoExplorer::instance().rootdir = root;
    const QString thumbnails = defaultThumbnailCacheFolder();

    QDir(thumbnails).removeRecursively();
    evict(files);
    const Figures cold = showOnce(int(files.size()));
    ThumbnailLoader::waitForDone();
    QDir(thumbnails).removeRecursively();
    const Figures warm = showOnce(int(files.size()));
    const Figures cached = showOnce(int(files.size()));
    std::printf("library, %d recordings 1920x1080 H.264 of 5 minutes (%.0f MB each)\n", int(files.size()),
                QFileInfo(files.first()).size() / 1e6);
    printFigures("cold:", cold);
    printFigures("warm:", warm);
    printFigures("from cache:", cached);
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
    std::printf("library, %d videos 1920x1080 H.264 (2 s each), thumbnail pool of %d threads\n", videos,
                std::max(2, QThread::idealThreadCount()));
    printFigures("cold:", cold);
    printFigures("from cache:", cached);
    ThumbnailLoader::waitForDone();
    benchLongRecordings(sandbox.path());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
