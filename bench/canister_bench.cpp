// Film Canister figures on a 1080p H.264 clip (B-frames, a key frame every 250 frames, 1100
// frames): loading 100 frames with skip 1 and skip 10 (time and peak memory, each load in its
// own process, best of 3), read from a source of its own and through the left player as the window does
// (a drawn line, a text slot and a stopwatch per frame laid over), against the ffmpeg program
// decoding the same frames; and the cost of one frame change while the canister plays. Prints
// figures only; never fails.
#include "benchclip.h"
#include "controls/largeblocks.h"
#include "controls/framesource.h"
#include "controls/videocapxplayer.h"
#include "player/canisterload.h"
#include "player/canistersequencer.h"
#include "app/twips.h"
#include "drawing/drawingmodel.h"
#include "drawing/overlayrenderer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <memory>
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

// The frames' pictures as the window takes them from the left player: per frame the seek, then
// the stopwatch's two redraws (its text's change and its own), each painting the overlay anew
// with the window's renderer (a drawn line, the stopwatch text), handing it over as the window does and
// seeking it again, then the shown picture.
struct PlayerRoad {
    VideoCapXPlayer player;
    QSize size;
    double frameLenMS = 0;
    DrawingModel drawing;

    void setUp()
    {
        drawing.resizeCanvas(size.width(), size.height());
        LineItem& line = drawing.Lines[0];
        line = {true, float(toTwips(100)), float(toTwips(size.height() / 2)), float(toTwips(size.width() - 100)),
                float(toTwips(size.height() / 2)), 0x00FF00, 1, QString()};
        redraw(QString());
    }

    void redraw(const QString& time)
    {
        OverlayTexts texts;
        texts.TimerText = time;
        OverlayStyle style;
        style.origVidHeight = size.height();
        const bool drawn = paintOverlay(drawing, texts, style);
        const OverlayViews views{&player, nullptr, false, nullptr, size.width(), size.height(), 0, 0, 0, {}, {}};
        handOverOverlay(drawing.Picture1, drawing.Picture1Drawn, drawn, 1, views);
    }

    QImage picture(qint64 frame)
    {
        const double ms = double(frame) * frameLenMS;
        player.SeekToMs(ms);
        const QString time = QString::number(ms / 1000.0, 'f', 3) + "s";
        for (int pass = 0; pass < 2; ++pass) {
            redraw(time);
            player.SeekToMs(ms);
        }
        return player.CurrentPicture();
    }
};

// One load in this process: open, load 100 frames, report.
int loadOnce(const QString& path, int skip, bool throughPlayer)
{
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<FrameSource> source;
    std::unique_ptr<PlayerRoad> road;
    FrameSourceInfo info;
    if (throughPlayer) {
        road = std::make_unique<PlayerRoad>();
        if (road->player.OpenFile(path) < 0) {
            std::printf("  cannot open %s\n", qPrintable(path));
            return 1;
        }
        long width = 0, height = 0;
        road->player.GetVideoSize(width, height);
        info.frameCount = qint64(road->player.FrameCount());
        road->frameLenMS = double(road->player.DurationMs()) / double(info.frameCount);
        road->size = QSize(int(width), int(height));
        road->setUp();
        road->player.SetTextOverlay(17, "SPEED IN MPH = 103.1", 10, int(height) - 60, "Arial", 16, 0x0000FF, 1);
    } else {
        source = openFrameSource(path);
        if (!source) {
            std::printf("  cannot open %s\n", qPrintable(path));
            return 1;
        }
        // Reading forward needs no cache beyond the frames between two slots.
        source->setCacheBudget(64LL * 1024 * 1024);
        info = source->info();
    }
    const double openMs = msSince(timer);
    const auto frames = canisterVideoFrames(0, kClipFrames - 1, skip, info.frameCount);
    if (road)
        road->player.setReadStride(skip); // as the window's load does

    timer.restart();
    FilmCanister canister;
    CanisterPictureReader reader = throughPlayer
        ? framePictureReader(frames.items, [&road](qint64 frame) { return road->picture(frame); })
        : videoPictureReader(*source, frames.items, FlipMode::None);
    CanisterLoader loader(canister, reader, int(frames.items.size()), frames.more, CanisterPlacement{9600, 12000},
                          CanisterStorage{kDisplayBox});
    const CanisterLoadResult r = loader.run();
    const double loadMs = msSince(timer);
    const QImage& stored = canister.picture(0);
    std::printf("  skip %2d, %s: %d frames (%lld .. %lld) loaded in %.0f ms (+ open %.0f ms); stored %dx%d,"
                " %.0f MB in the canister; peak RSS %.0f MB\n",
                skip, throughPlayer ? "through the player" : "own source", r.fsnumframes,
                static_cast<long long>(frames.items.front()), static_cast<long long>(frames.items.back()), loadMs,
                openMs, stored.width(), stored.height(), double(canister.storedBytes()) / 1048576.0, peakRssMb());

    if (skip != 1 || throughPlayer)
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

// The ffmpeg program decoding the same 100 frames (every frame up to the last slot), ms.
double ffmpegPeerMs(const QString& path, int skip)
{
    QElapsedTimer timer;
    timer.start();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-loglevel", "error", "-i", path, "-vf", QString("select='not(mod(n\\,%1))'").arg(skip),
                            "-frames:v", "100", "-f", "null", "-"});
    ffmpeg.waitForFinished(-1);
    return msSince(timer);
}

constexpr int kRuns = 3;

// Runs one load `kRuns` times, each in a process of its own so that its peak memory is its own,
// and prints the fastest run's line with every run's time and the highest peak.
void loadBestOf(const QString& self, const QString& path, int skip, const char* road)
{
    static const QRegularExpression loaded("loaded in (\\d+) ms"), peak("peak RSS (\\d+) MB");
    QStringList lines;
    QList<int> times;
    int highestPeak = 0;
    for (int run = 0; run < kRuns; ++run) {
        QProcess child;
        child.start(self, {"--load", path, QString::number(skip), road});
        child.waitForFinished(-1);
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        const auto ms = loaded.match(out), mb = peak.match(out);
        if (!ms.hasMatch()) {
            std::printf("%s", qPrintable(out));
            return;
        }
        times << ms.captured(1).toInt();
        lines << out;
        highestPeak = std::max(highestPeak, mb.captured(1).toInt());
    }
    const auto best = std::min_element(times.begin(), times.end()) - times.begin();
    QStringList all;
    for (int t : times)
        all << QString::number(t);
    QString text = lines[best];
    text.replace(peak, QString("peak RSS %1 MB (highest of %2)").arg(highestPeak).arg(kRuns));
    text.replace(loaded, QString("loaded in %1 ms (best of %2: %3)").arg(times[best]).arg(kRuns).arg(all.join(", ")));
    std::printf("%s", qPrintable(text));
}

} // namespace

int main(int argc, char** argv)
{
    returnLargeBlocksWhenFreed(); // as the programs run
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == "--load")
        return loadOnce(args[2], args[3].toInt(), args[4] == "player");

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
        for (const char* road : {"source", "player"})
            loadBestOf(app.applicationFilePath(), path, skip, road);
        std::vector<double> peer;
        for (int run = 0; run < kRuns; ++run)
            peer.push_back(ffmpegPeerMs(path, skip));
        std::printf("  ffmpeg program, the same 100 frames (skip %d): best of %d %.0f ms\n", skip, kRuns,
                    *std::min_element(peer.begin(), peer.end()));
        std::fflush(stdout);
    }
    return 0;
}
