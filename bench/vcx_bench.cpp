// Frame reader figures on a 1080p H.264 clip (B-frames, a key frame every 250 frames), a DV clip
// and two phone clips (4K HEVC 10-bit at 60 fps, 1080p at 240 fps; on every core only):
// forward steps, backward steps, random seeks, against the ffmpeg program decoding the same
// file in the same run; then the player stepping at a coach's pace (one step every 100 ms) while
// it fills its cache in between, and seeks made while that filling runs. Prints figures only;
// never fails.
#include "benchclip.h"
#include "controls/largeblocks.h"
#include "controls/framesource.h"
#include "controls/videocapxplayer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <random>
#include <sys/resource.h>

using namespace kestrova;

namespace {

struct Clip {
    const char* name;
    QStringList makeArgs; // ffmpeg arguments before the output name
    qint64 keyInterval;
    bool allCoresOnly;    // too heavy to read on one core in a benchmark run
};

const Clip kClips[] = {
    {"h264_1080p_gop250.mp4",
     {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25", "-frames:v", "300", "-c:v", "libx264", "-bf", "3",
      "-g", "250", "-keyint_min", "250", "-sc_threshold", "0", "-crf", "20", "-pix_fmt", "yuv420p"},
     250, false},
    {"dv_480.avi",
     {"-f", "lavfi", "-i", "testsrc2=size=720x480:rate=30000/1001", "-frames:v", "300", "-c:v", "dvvideo",
      "-pix_fmt", "yuv411p"},
     1, false},
    {bench::kPhoneHevc4kName, bench::phoneHevc4kArgs(), 60, true},
    {bench::kPhoneSlowMotionName, bench::phoneSlowMotionArgs(), 240, true},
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

// --- The player at a coach's pace -------------------------------------------------------------

const QElapsedTimer& benchClock()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock;
}

// The real frame source, noting when each unit of cache filling ran (ns on benchClock()).
class LoggedSource : public FrameSource {
public:
    explicit LoggedSource(std::unique_ptr<FrameSource> source) : source_(std::move(source)) {}
    const FrameSourceInfo& info() const override { return source_->info(); }
    QImage frame(qint64 index) override { return source_->frame(index); }
    void setDeinterlace(bool on) override { source_->setDeinterlace(on); }
    void setCacheBudget(qint64 bytes) override { source_->setCacheBudget(bytes); }
    qint64 cacheBytes() const override { return source_->cacheBytes(); }
    bool fillAhead() override
    {
        const qint64 start = benchClock().nsecsElapsed();
        const bool more = source_->fillAhead();
        const qint64 end = benchClock().nsecsElapsed();
        std::lock_guard lock(mutex_);
        units_.push_back({start, end});
        return more;
    }
    // How much of a unit under way when a call ran from `startNs` to `endNs` was left: the
    // longest that call could wait for the filler. A unit that ended after the call waited for
    // the call, not the other way round.
    double unitLeftMs(qint64 startNs, qint64 endNs) const
    {
        std::lock_guard lock(mutex_);
        for (const Unit& unit : units_) {
            if (unit.start <= startNs && startNs < unit.end)
                return unit.end < endNs ? double(unit.end - startNs) / 1e6 : 0.0;
        }
        return 0;
    }
    Timing unitTimes() const
    {
        std::lock_guard lock(mutex_);
        Timing timing;
        for (const Unit& unit : units_)
            timing.ms.push_back(double(unit.end - unit.start) / 1e6);
        return timing;
    }

private:
    struct Unit {
        qint64 start, end;
    };
    std::unique_ptr<FrameSource> source_;
    mutable std::mutex mutex_; // guards units_: written by the filler, read by the window thread
    std::vector<Unit> units_;
};

// Serves the window thread's events until `ms` after `clock` started.
void serveEventsUntil(const QElapsedTimer& clock, qint64 ms)
{
    const qint64 left = ms - clock.elapsed();
    if (left <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(int(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

constexpr int kPacedSteps = 200;
constexpr qint64 kStepIntervalMs = 100;

// One step every 100 ms, each timed up to the composed picture; `by` is +1 (StepFrame) or -1
// (a seek to the frame before, as the program steps back).
Timing pacedSteps(VideoCapXPlayer& player, int by)
{
    const qint64 n = qint64(player.FrameCount());
    const qint64 d = player.DurationMs();
    Timing timing;
    QElapsedTimer pace;
    pace.start();
    for (int k = 1; k <= kPacedSteps; ++k) {
        serveEventsUntil(pace, k * kStepIntervalMs);
        const qint64 from = qint64(player.CurrentFrame());
        QElapsedTimer timer;
        timer.start();
        if (by > 0)
            player.StepFrame();
        else
            player.SeekToMs(msOfFrame(from - 1, n, d));
        const QImage picture = player.CurrentPicture();
        timing.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (picture.isNull() || qint64(player.CurrentFrame()) != from + by)
            std::printf("  step from frame %lld went wrong\n", static_cast<long long>(from));
    }
    return timing;
}

// Seeks to random frames 20-50 ms after another seek, while the cache fills around that one.
void measureSeeksWhileFilling(VideoCapXPlayer& player, const LoggedSource& log)
{
    const qint64 n = qint64(player.FrameCount());
    const qint64 d = player.DurationMs();
    std::mt19937 random(5);
    Timing seeks;
    std::vector<double> waits;
    int filling = 0;
    for (int k = 0; k < 30; ++k) {
        player.SeekToMs(msOfFrame(qint64(random() % quint64(n)), n, d));
        QElapsedTimer pause;
        pause.start();
        serveEventsUntil(pause, 20 + qint64(random() % 30));
        filling += player.isFillingCache() ? 1 : 0;
        const qint64 at = benchClock().nsecsElapsed();
        QElapsedTimer timer;
        timer.start();
        player.SeekToMs(msOfFrame(qint64(random() % quint64(n)), n, d));
        player.CurrentPicture();
        seeks.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        waits.push_back(log.unitLeftMs(at, benchClock().nsecsElapsed()));
    }
    const Timing units = log.unitTimes();
    std::printf("  seek while the cache fills (%d of %zu found it filling): mean %.2f ms, p95 %.2f ms;"
                " waited for fill work: mean %.2f ms, max %.2f ms (a fill unit: mean %.2f ms, p95 %.2f ms)\n",
                filling, seeks.ms.size(), seeks.mean(), seeks.p95(),
                std::accumulate(waits.begin(), waits.end(), 0.0) / double(waits.size()),
                *std::max_element(waits.begin(), waits.end()), units.mean(), units.p95());
}

void measurePaced(const QString& path, int threads, double ffmpegMs)
{
    LoggedSource* logged = nullptr;
    VideoCapXPlayer player(nullptr, [&](const QString& file, QString* error) -> std::unique_ptr<FrameSource> {
        FrameSourceOptions options;
        options.decoderThreads = threads;
        auto source = openFrameSource(file, error, options);
        if (!source)
            return nullptr;
        auto wrapped = std::make_unique<LoggedSource>(std::move(source));
        logged = wrapped.get();
        return wrapped;
    });
    if (player.OpenFile(path) != 0)
        return;
    const Timing forward = pacedSteps(player, +1);
    std::printf("  paced forward step (one every %lld ms, %d steps): mean %.2f ms, p95 %.2f ms"
                " -> paced_forward_step / ffmpeg_decode = %.2f\n", static_cast<long long>(kStepIntervalMs),
                kPacedSteps, forward.mean(), forward.p95(), forward.mean() / ffmpegMs);
    player.SeekToMs(player.DurationMs());
    const Timing backward = pacedSteps(player, -1);
    std::printf("  paced backward step (from the end): mean %.2f ms, p95 %.2f ms"
                " -> paced_backward_step / ffmpeg_decode = %.2f\n", backward.mean(), backward.p95(),
                backward.mean() / ffmpegMs);
    measureSeeksWhileFilling(player, *logged);
}

// Steps back from the last frame of a freshly opened source: every group is met with nothing of
// it decoded yet.
Timing coldBackward(const QString& path, const FrameSourceOptions& options, qint64 steps)
{
    auto source = openFrameSource(path, nullptr, options);
    const qint64 n = source->info().frameCount;
    source->frame(n - 1);
    return timeFrames(*source, range(n - 2, std::max<qint64>(0, n - 1 - steps)));
}

void measure(const QString& path, int threads, qint64 keyInterval)
{
    FrameSourceOptions options;
    options.decoderThreads = threads;
    double forwardMs = 0;
    double ffmpegMs = 0;
    {
        // Closed before the next source opens: one file open at a time, as in one player.
        auto source = openFrameSource(path, nullptr, options);
        if (!source) {
            std::printf("  cannot open %s\n", qPrintable(path));
            return;
        }
        const qint64 n = source->info().frameCount;
        ffmpegMs = ffmpegDecodeMs(path, threads, n);
        source->frame(0);
        const Timing forward = timeFrames(*source, range(1, n - 1));
        const Timing backward = timeFrames(*source, range(n - 2, n - 101));
        forwardMs = forward.mean();
        std::printf(" decoder threads %s:\n", threads == 1 ? "1" : "auto");
        std::printf("  forward step %.2f ms, ffmpeg decode %.2f ms -> forward_step / ffmpeg_decode = %.2f\n",
                    forward.mean(), ffmpegMs, forward.mean() / ffmpegMs);
        std::printf("  backward step (100 from the end) %.2f ms, p95 %.2f ms -> backward_step / forward_step = %.2f\n",
                    backward.mean(), backward.p95(), backward.mean() / forward.mean());
    }
    const Timing cold = coldBackward(path, options, 100);
    std::printf("  backward step from a fresh open (100 from the end) %.2f ms, p95 %.2f ms -> / forward_step = %.2f\n",
                cold.mean(), cold.p95(), cold.mean() / forwardMs);
    measureRandomSeeks(path, options, forwardMs, keyInterval);
    measurePaced(path, threads, ffmpegMs);
}

} // namespace

int main(int argc, char* argv[])
{
    returnLargeBlocksWhenFreed(); // as the programs run
    const bench::Sandbox sandbox;
    QApplication app(argc, argv);
    // An argument keeps the clips whose names contain it.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const Clip& clip : kClips) {
        if (!QString(clip.name).contains(only))
            continue;
        const QString path = makeClip(clip);
        std::printf("%s\n", clip.name);
        std::fflush(stdout);
        if (path.isEmpty()) {
            std::printf("  ffmpeg could not make the clip\n");
            continue;
        }
        for (int threads : {1, 0}) {
            if (threads == 0 || !clip.allCoresOnly)
                measure(path, threads, clip.keyInterval);
        }
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS %.0f MB, cache peak %.0f MB\n", double(usage.ru_maxrss) / 1024.0,
                double(peakCacheBytes) / 1048576.0);
    return 0;
}
