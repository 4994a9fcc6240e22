// Frame reader figures on a 1080p H.264 clip (B-frames, a key frame every 250 frames) and a DV
// clip: forward steps, backward steps, random seeks, against the ffmpeg program decoding the same
// file in the same run. Prints figures only; never fails.
#include "benchclip.h"
#include "controls/framesource.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <sys/resource.h>

using namespace kestrova;

namespace {

struct Clip {
    const char* name;
    QStringList makeArgs; // ffmpeg arguments before the output name
};

const Clip kClips[] = {
    {"h264_1080p_gop250.mp4",
     {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25", "-frames:v", "300", "-c:v", "libx264", "-bf", "3",
      "-g", "250", "-keyint_min", "250", "-sc_threshold", "0", "-crf", "20", "-pix_fmt", "yuv420p"}},
    {"dv_480.avi",
     {"-f", "lavfi", "-i", "testsrc2=size=720x480:rate=30000/1001", "-frames:v", "300", "-c:v", "dvvideo",
      "-pix_fmt", "yuv411p"}},
};

QString makeClip(const Clip& clip)
{
    return bench::benchClip(clip.name, clip.makeArgs);
}

// Wall-clock ms per frame of the ffmpeg program decoding the whole file.
double ffmpegDecodeMs(const QString& path, int threads, qint64 frames)
{
    QElapsedTimer timer;
    timer.start();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-loglevel", "error", "-threads", QString::number(threads), "-i", path, "-f", "null", "-"});
    ffmpeg.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e6 / double(frames);
}

struct Timing {
    std::vector<double> ms; // one entry per call
    double mean() const { return ms.empty() ? 0 : std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size()); }
    double p95() const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[size_t(double(sorted.size() - 1) * 0.95)];
    }
};

qint64 peakCacheBytes = 0;

Timing timeFrames(FrameSource& source, const std::vector<qint64>& order)
{
    Timing timing;
    for (qint64 i : order) {
        QElapsedTimer timer;
        timer.start();
        const QImage picture = source.frame(i);
        timing.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        peakCacheBytes = std::max(peakCacheBytes, source.cacheBytes());
        if (picture.isNull())
            std::printf("  frame %lld could not be read\n", static_cast<long long>(i));
    }
    return timing;
}

std::vector<qint64> range(qint64 from, qint64 to) // inclusive, either direction
{
    std::vector<qint64> order;
    for (qint64 i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1)
        order.push_back(i);
    return order;
}

// Random targets and what decoding each from its key frame costs at the forward-step rate.
void measureRandomSeeks(const QString& path, const FrameSourceOptions& options, double forwardMs, qint64 keyInterval)
{
    auto source = openFrameSource(path, nullptr, options);
    source->setCacheBudget(1); // only the shown frame: every seek decodes
    std::mt19937 random(11);
    std::vector<qint64> targets;
    double fromKeyMs = 0;
    const qint64 n = source->info().frameCount;
    for (int k = 0; k < 40; ++k) {
        targets.push_back(qint64(random() % quint64(n)));
        fromKeyMs += double(targets.back() % keyInterval + 1) * forwardMs;
    }
    const Timing seeks = timeFrames(*source, targets);
    fromKeyMs /= double(targets.size());
    std::printf("  random seek: mean %.2f ms, p95 %.2f ms; decoding from the key frame before: %.2f ms"
                " -> seek / that = %.2f\n", seeks.mean(), seeks.p95(), fromKeyMs, seeks.mean() / fromKeyMs);
}

void measure(const QString& path, int threads, qint64 keyInterval)
{
    FrameSourceOptions options;
    options.decoderThreads = threads;
    auto source = openFrameSource(path, nullptr, options);
    if (!source) {
        std::printf("  cannot open %s\n", qPrintable(path));
        return;
    }
    const qint64 n = source->info().frameCount;
    const double ffmpegMs = ffmpegDecodeMs(path, threads, n);
    source->frame(0);
    const Timing forward = timeFrames(*source, range(1, n - 1));
    const Timing backward = timeFrames(*source, range(n - 2, n - 101));
    std::printf(" decoder threads %s:\n", threads == 1 ? "1" : "auto");
    std::printf("  forward step %.2f ms, ffmpeg decode %.2f ms -> forward_step / ffmpeg_decode = %.2f\n",
                forward.mean(), ffmpegMs, forward.mean() / ffmpegMs);
    std::printf("  backward step (100 from the end) %.2f ms, p95 %.2f ms -> backward_step / forward_step = %.2f\n",
                backward.mean(), backward.p95(), backward.mean() / forward.mean());
    measureRandomSeeks(path, options, forward.mean(), keyInterval);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const qint64 keyIntervals[] = {250, 1};
    for (size_t c = 0; c < std::size(kClips); ++c) {
        const QString path = makeClip(kClips[c]);
        std::printf("%s\n", kClips[c].name);
        if (path.isEmpty()) {
            std::printf("  ffmpeg could not make the clip\n");
            continue;
        }
        for (int threads : {1, 0})
            measure(path, threads, keyIntervals[c]);
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS %.0f MB, cache peak %.0f MB (budget %d MB)\n", double(usage.ru_maxrss) / 1024.0,
                double(peakCacheBytes) / 1048576.0, 256);
    return 0;
}
