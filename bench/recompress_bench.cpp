// Direct recompression of a 1000-frame 720x480 clip to MJPEG AVI with a drawing laid over every
// frame, against the ffmpeg program doing the same transcode with its overlay filter, in the same
// run. Then the merge of a lesson video with its voice (MJPEG AVI with PCM sound) and its final
// compression to WMV with WMA2 sound, against the ffmpeg program doing the same two jobs.
// "--lesson-minutes M" sets the lesson's length (default 10; 0 skips it). Prints the times and
// their ratios; never fails.
#include "benchclip.h"
#include "controls/recompressor.h"
#include "controls/videowriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <cstdio>

using namespace kestrova;

namespace {

QString mediaDir()
{
    QDir().mkpath(bench::benchMediaDir());
    return bench::benchMediaDir();
}


QString makeClip()
{
    return bench::benchClip("recompress_720x480_1000.avi", {"-f", "lavfi", "-i", "testsrc2=size=720x480:rate=30000/1001",
                                                             "-frames:v", "1000", "-c:v", "mpeg4", "-q:v", "3"});
}

// The drawing: a few lines and a box on white, as the drawing tools leave it.
QImage drawing()
{
    QImage picture(720, 480, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(0, 255, 0), 3));
    painter.drawLine(40, 400, 680, 80);
    painter.setPen(QPen(QColor(255, 0, 0), 2));
    painter.drawRect(200, 150, 200, 120);
    painter.drawLine(360, 40, 360, 440);
    return picture;
}

// The same drawing with white made transparent, as the overlay filter wants it.
QString writeOverlayPng(const QImage& picture)
{
    QImage alpha = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < alpha.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(alpha.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x) {
            if ((line[x] & 0xFFFFFFu) == 0xFFFFFFu)
                line[x] = 0;
        }
    }
    const QString path = mediaDir() + "/recompress_overlay.png";
    alpha.save(path);
    return path;
}

double seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

int lessonMinutes(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf("--lesson-minutes");
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : 10;
}

// Times one recompression; prints a line for it.
double timeRecompression(const RecompressRequest& request, const char* label)
{
    std::atomic<bool> cancel{false};
    QElapsedTimer timer;
    timer.start();
    const RecompressResult result = recompress(request, cancel);
    const double taken = seconds(timer);
    std::printf("  kestrova %-14s: %7.3f s  (%lld frames%s%s)\n", label, taken,
                static_cast<long long>(result.framesWritten),
                result.outcome == RecompressOutcome::Completed ? "" : ", failed: ", qPrintable(result.error));
    return taken;
}

double timeFfmpeg(const QStringList& arguments, const char* label)
{
    QElapsedTimer timer;
    timer.start();
    const bool done = bench::runFfmpeg(arguments);
    const double taken = seconds(timer);
    std::printf("  ffmpeg   %-14s: %7.3f s%s\n", label, taken, done ? "" : "  (failed)");
    return taken;
}

// A lesson as the lesson recorder leaves it: 720x480 MJPEG video at 30 fps and a mono voice WAV.
void benchLesson(int minutes)
{
    const QString length = QString::number(minutes * 60);
    const QString video = bench::benchClip(QString("lesson_%1min.avi").arg(minutes),
        {"-f", "lavfi", "-i", "testsrc2=size=720x480:rate=30", "-t", length, "-c:v", "mjpeg", "-q:v", "3"});
    const QString voice = bench::benchClip(QString("lesson_%1min.wav").arg(minutes),
        {"-f", "lavfi", "-i", "sine=frequency=300:sample_rate=44100", "-t", length, "-c:a", "pcm_s16le"});
    if (video.isEmpty() || voice.isEmpty()) {
        std::printf("recompress_bench: the ffmpeg program could not make the lesson\n");
        return;
    }
    const int mjpeg = int(videoCompressorNames().indexOf("MJPEG Compressor"));
    std::printf("lesson of %d minutes: merge (MJPEG + PCM AVI), then final compression (WMV 8 + WMA2)\n", minutes);

    RecompressRequest merge;
    merge.source = video;
    merge.audioFile = voice;
    merge.target = mediaDir() + "/lesson_merged_ours.avi";
    merge.compressorIndex = mjpeg;
    RecompressRequest compress;
    compress.source = merge.target;
    compress.target = mediaDir() + "/lesson_final_ours.wmv";
    const double oursMerge = timeRecompression(merge, "merge");
    const double oursCompress = timeRecompression(compress, "compression");

    const QString peerMerged = mediaDir() + "/lesson_merged_ffmpeg.avi";
    const double peerMerge = timeFfmpeg({"-i", video, "-i", voice, "-map", "0:v", "-map", "1:a", "-c:v", "mjpeg",
                                         "-q:v", "3", "-c:a", "pcm_s16le", "-ac", "2", peerMerged}, "merge");
    const double peerCompress = timeFfmpeg({"-i", peerMerged, "-c:v", "wmv2", "-q:v", "3", "-c:a", "wmav2",
                                            "-b:a", "128k", mediaDir() + "/lesson_final_ffmpeg.wmv"}, "compression");
    std::printf("  ratio merge             : %7.2f  (target <= 1.2)\n", peerMerge > 0 ? oursMerge / peerMerge : 0.0);
    std::printf("  ratio compression       : %7.2f  (target <= 1.2)\n",
                peerCompress > 0 ? oursCompress / peerCompress : 0.0);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString clip = makeClip();
    if (clip.isEmpty()) {
        std::printf("recompress_bench: the ffmpeg program could not make the clip\n");
        return 0;
    }
    const QImage overlay = drawing();
    const QString png = writeOverlayPng(overlay);
    const int mjpeg = int(videoCompressorNames().indexOf("MJPEG Compressor"));

    RecompressRequest request;
    request.source = clip;
    request.target = mediaDir() + "/recompress_ours.avi";
    request.compressorIndex = mjpeg;
    request.overlay = overlay;
    const QStringList peerArgs{"-i", clip, "-i", png, "-filter_complex", "[0:v][1:v]overlay=0:0", "-c:v", "mjpeg",
                               "-q:v", "3", "-an", mediaDir() + "/recompress_ffmpeg.avi"};

    // Each side runs three times, alternating; the best run of each counts (the least disturbed
    // by whatever else the machine does).
    double ours = 1e9, peer = 1e9;
    RecompressResult result;
    bool peerDone = true;
    for (int run = 0; run < 3; ++run) {
        std::atomic<bool> cancel{false};
        QElapsedTimer timer;
        timer.start();
        result = recompress(request, cancel);
        ours = std::min(ours, seconds(timer));
        timer.restart();
        peerDone = bench::runFfmpeg(peerArgs) && peerDone;
        peer = std::min(peer, seconds(timer));
    }

    std::printf("recompress 1000 frames 720x480 mpeg4 -> MJPEG AVI with an overlay (best of 3)\n");
    std::printf("  kestrova recompression  : %7.3f s  (%lld frames%s%s)\n", ours,
                static_cast<long long>(result.framesWritten),
                result.outcome == RecompressOutcome::Completed ? "" : ", failed: ", qPrintable(result.error));
    std::printf("  ffmpeg program          : %7.3f s%s\n", peer, peerDone ? "" : "  (failed)");
    std::printf("  ratio kestrova / ffmpeg : %7.2f  (target <= 1.2)\n", peer > 0 ? ours / peer : 0.0);
    std::fflush(stdout);

    const int minutes = lessonMinutes(app.arguments());
    if (minutes > 0)
        benchLesson(minutes);
    return 0;
}
