// Ten 3 s clips of a 1080p H.264 video written with MJPEG, each to its own file and all ten
// joined into one movie, against the ffmpeg program making the same cuts with the same codec in
// the same run. Prints both times and their ratios; never fails.
#include "benchclip.h"
#include "controls/timeline.h"
#include "controls/videowriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace kestrova;

namespace {

constexpr int kClips = 10;
constexpr double kClipMs = 3000;

// 40 s at 25 fps with B-frames and a key frame every 2 s, so most cuts start between key frames.
QString makeClip()
{
    return bench::benchClip("clips_1920x1080_h264.mp4",
                            {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25", "-frames:v", "1000", "-c:v",
                             "libx264", "-preset", "veryfast", "-bf", "3", "-g", "50", "-pix_fmt", "yuv420p"});
}

// Clip k starts 4 s x k + 0.52 s in: 13 frames past a key frame.
double clipStart(int k) { return 4000.0 * k + 520; }

QStringList mjpegArgs() { return {"-c:v", "mjpeg", "-q:v", "3", "-an"}; }

QString ms(double value) { return QString::number(value / 1000, 'f', 3); }

bool peerSingly(const QString& clip, const QString& dir)
{
    bool done = true;
    for (int k = 0; k < kClips; ++k) {
        done = bench::runFfmpeg(QStringList{"-ss", ms(clipStart(k)), "-t", ms(kClipMs), "-i", clip} + mjpegArgs() +
                                QStringList{QString("%1/ffmpeg_clip%2.avi").arg(dir).arg(k)}) && done;
    }
    return done;
}

bool peerMovie(const QString& clip, const QString& dir)
{
    QStringList args;
    QString graph;
    for (int k = 0; k < kClips; ++k) {
        args << "-ss" << ms(clipStart(k)) << "-t" << ms(kClipMs) << "-i" << clip;
        graph += QString("[%1:v]").arg(k);
    }
    graph += QString("concat=n=%1:v=1:a=0[v]").arg(kClips);
    return bench::runFfmpeg(args + QStringList{"-filter_complex", graph, "-map", "[v]"} + mjpegArgs() +
                            QStringList{dir + "/ffmpeg_movie.avi"});
}

struct Ours {
    qint64 frames = 0;
    QString error;
};

Ours oursSingly(const QString& clip, const QString& dir, int codec)
{
    Ours result;
    for (int k = 0; k < kClips; ++k) {
        const std::atomic<bool> cancel{false};
        const TimelineRequest request{{{clip, clipStart(k), clipStart(k) + kClipMs}},
                                      QString("%1/ours_clip%2.avi").arg(dir).arg(k), codec};
        const TimelineResult written = writeTimeline(request, cancel);
        result.frames += written.framesWritten;
        if (written.outcome != TimelineOutcome::Completed)
            result.error = written.error;
    }
    return result;
}

Ours oursMovie(const QString& clip, const QString& dir, int codec)
{
    TimelineRequest request{{}, dir + "/ours_movie.avi", codec};
    for (int k = 0; k < kClips; ++k)
        request.pieces.append({clip, clipStart(k), clipStart(k) + kClipMs});
    const std::atomic<bool> cancel{false};
    const TimelineResult written = writeTimeline(request, cancel);
    return {written.framesWritten, written.error};
}

double timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

void report(const char* what, double ours, const Ours& result, double peer, bool peerDone)
{
    std::printf("%s\n", what);
    std::printf("  kestrova timeline       : %7.3f s  (%lld frames%s%s)\n", ours, static_cast<long long>(result.frames),
                result.error.isEmpty() ? "" : ", failed: ", qPrintable(result.error));
    std::printf("  ffmpeg program          : %7.3f s%s\n", peer, peerDone ? "" : "  (failed)");
    std::printf("  ratio kestrova / ffmpeg : %7.2f  (target <= 1.2)\n", peer > 0 ? ours / peer : 0.0);
}

} // namespace

int main(int argc, char* argv[])
{
    bench::Sandbox sandbox;
    QCoreApplication app(argc, argv);
    const QString clip = makeClip();
    if (clip.isEmpty()) {
        std::printf("clips_bench: the ffmpeg program could not make the video\n");
        return 0;
    }
    const int mjpeg = int(videoCompressorNames().indexOf("MJPEG Compressor"));
    const QString dir = sandbox.path();

    // Each side runs three times, alternating; the best run of each counts (the least disturbed
    // by whatever else the machine does).
    double singly = 1e9, movie = 1e9, peerSinglyTime = 1e9, peerMovieTime = 1e9;
    Ours singlyResult, movieResult;
    bool singlyDone = true, movieDone = true;
    for (int run = 0; run < 3; ++run) {
        singly = std::min(singly, timed([&] { singlyResult = oursSingly(clip, dir, mjpeg); }));
        peerSinglyTime = std::min(peerSinglyTime, timed([&] { singlyDone = peerSingly(clip, dir) && singlyDone; }));
        movie = std::min(movie, timed([&] { movieResult = oursMovie(clip, dir, mjpeg); }));
        peerMovieTime = std::min(peerMovieTime, timed([&] { movieDone = peerMovie(clip, dir) && movieDone; }));
    }
    report("ten 3 s clips of 1920x1080 H.264 -> MJPEG AVI, one file each (best of 3)", singly, singlyResult,
           peerSinglyTime, singlyDone);
    report("the same ten clips joined into one MJPEG AVI movie (best of 3)", movie, movieResult, peerMovieTime,
           movieDone);
    return 0;
}
