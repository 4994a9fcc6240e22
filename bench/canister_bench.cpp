// Film Canister figures on a 1080p H.264 clip (B-frames, a key frame every 250 frames, 1100
// frames): loading 100 frames with skip 1 and skip 10 (time and peak memory, each load in its
// own process), against the ffmpeg program decoding the same frames; and the cost of one frame
// change while the canister plays. Prints figures only; never fails.
#include "benchclip.h"
#include "controls/framesource.h"
#include "player/canisterload.h"
#include "player/canistersequencer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <sys/resource.h>

using namespace kestrova;

namespace {

constexpr int kClipFrames = 1100;
// Frames are stored for a full-HD screen, within the default budget.
const QSize kDisplayBox(1920, 1080);

QString makeClip()
{
    return bench::benchClip("canister_1080p_gop250.mp4",
                            {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25", "-frames:v",
                             QString::number(kClipFrames), "-c:v", "libx264", "-preset", "veryfast", "-bf", "3",
                             "-g", "250", "-keyint_min", "250", "-sc_threshold", "0", "-crf", "20",
                             "-pix_fmt", "yuv420p"});
}

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// One load in this process: open, load 100 frames, report.
int loadOnce(const QString& path, int skip)
{
    QElapsedTimer timer;
    timer.start();
    auto source = openFrameSource(path);
    if (!source) {
        std::printf("  cannot open %s\n", qPrintable(path));
        return 1;
    }
    const double openMs = msSince(timer);
    // Reading forward needs no cache beyond the frames between two slots.
    source->setCacheBudget(64LL * 1024 * 1024);
    const auto frames = canisterVideoFrames(0, kClipFrames - 1, skip, source->info().frameCount);

    timer.restart();
    FilmCanister canister;
    CanisterLoader loader(canister, videoPictureReader(*source, frames.items, FlipMode::None),
                          int(frames.items.size()), frames.more, CanisterPlacement{9600, 12000},
                          CanisterStorage{kDisplayBox});
    const CanisterLoadResult r = loader.run();
    const double loadMs = msSince(timer);
    const QImage& stored = canister.picture(0);
    std::printf("  skip %2d: %d frames (%lld .. %lld) loaded in %.0f ms (+ open %.0f ms); stored %dx%d,"
                " %.0f MB in the canister; peak RSS %.0f MB\n",
                skip, r.fsnumframes, static_cast<long long>(frames.items.front()),
                static_cast<long long>(frames.items.back()), loadMs, openMs, stored.width(), stored.height(),
                double(canister.storedBytes()) / 1048576.0, peakRssMb());

    if (skip != 1)
        return 0;
    // Frame changes while playing: the tick, then the stored picture drawn 1:1 as the picture
    // control paints it.
    CanisterSequencer sequencer;
    sequencer.state.fsnumframes = r.fsnumframes;
    sequencer.state.autoreverseStop = r.fsnumframes - 1;
    sequencer.state.interval = 1;
    QImage screen(stored.size(), QImage::Format_RGB32);
    // Drawn as a QImage, and handed over as a QPixmap (as a picture label takes it).
    for (const bool viaPixmap : {false, true}) {
        std::vector<double> ms;
        for (int k = 0; k < 1000; ++k) {
            timer.restart();
            const int frame = sequencer.tick(true);
            QPainter painter(&screen);
            if (viaPixmap)
                painter.drawPixmap(0, 0, QPixmap::fromImage(canister.picture(frame)));
            else
                painter.drawImage(0, 0, canister.picture(frame));
            painter.end();
            ms.push_back(msSince(timer));
        }
        std::sort(ms.begin(), ms.end());
        std::printf("  frame change while playing (%s): mean %.3f ms, p95 %.3f ms, max %.3f ms\n",
                    viaPixmap ? "as QPixmap" : "as QImage",
                    std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size()), ms[950], ms.back());
    }
    return 0;
}

// The ffmpeg program decoding the same 100 frames (every frame up to the last slot).
void ffmpegPeer(const QString& path, int skip)
{
    QElapsedTimer timer;
    timer.start();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-loglevel", "error", "-i", path, "-vf", QString("select='not(mod(n\\,%1))'").arg(skip),
                            "-frames:v", "100", "-f", "null", "-"});
    ffmpeg.waitForFinished(-1);
    std::printf("  ffmpeg program, the same 100 frames (skip %d): %.0f ms\n", skip, msSince(timer));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == "--load")
        return loadOnce(args[2], args[3].toInt());

    const QString path = makeClip();
    if (path.isEmpty()) {
        std::printf("could not make the test clip (is the ffmpeg program installed?)\n");
        return 0;
    }
    std::printf("Film Canister on %s (1920x1080 H.264, B-frames, key frame every 250, %d frames)\n",
                qPrintable(QFileInfo(path).fileName()), kClipFrames);
    std::printf("targets: skip 1 < 1500 ms, skip 10 < 6000 ms, peak < 1024 MB, frame change < 2 ms\n");
    std::fflush(stdout);
    for (int skip : {1, 10}) {
        // Each load in a process of its own, so that its peak memory is its own.
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {"--load", path, QString::number(skip)});
        child.waitForFinished(-1);
        ffmpegPeer(path, skip);
        std::fflush(stdout);
    }
    return 0;
}
