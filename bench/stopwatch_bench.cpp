// The direct export road with the stopwatch on, against the same export without it: 301 frames
// of a clip at 720x480, 1280x720 and 1920x1080 recompressed to MJPEG AVI with the coach's
// drawings over every frame, and with them the stopwatch reading each frame's own time. A third
// run redraws and lays the whole overlay for every frame, as the road did before it redrew only
// the texts. Prints the times and the ratios to the export without the stopwatch; never fails.
#include "benchclip.h"
#include "controls/recompressor.h"
#include "controls/videowriter.h"
#include "drawing/stopwatch.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <cstdio>

using namespace kestrova;

namespace {

constexpr int kFrames = 301;
constexpr double kFrameLenMS = 1000.0 / 30;

QString makeClip(QSize size)
{
    const QString dimensions = QString("%1x%2").arg(size.width()).arg(size.height());
    return bench::benchClip(QString("stopwatch_%1_%2.avi").arg(dimensions).arg(kFrames),
                            {"-f", "lavfi", "-i", "testsrc2=size=" + dimensions + ":rate=30", "-frames:v",
                             QString::number(kFrames), "-c:v", "mpeg4", "-q:v", "3"});
}

LineItem line(float x1, float y1, float x2, float y2, long colour)
{
    LineItem item;
    item.Visible = true;
    item.X1 = x1, item.Y1 = y1, item.X2 = x2, item.Y2 = y2;
    item.BorderColor = colour;
    return item;
}

// A line, an angle's lines and a circle, as a coach leaves them, twips over the video.
DrawingModel drawings(QSize video)
{
    DrawingModel model;
    model.resizeCanvas(video.width(), video.height());
    const float w = float(video.width() * 15), h = float(video.height() * 15);
    model.Lines[0] = line(w * 0.1f, h * 0.9f, w * 0.9f, h * 0.2f, 0x00FF00);
    model.Lines[1] = line(w * 0.5f, h * 0.1f, w * 0.5f, h * 0.9f, 0x0000FF);
    model.Lines[2] = line(w * 0.5f, h * 0.1f, w * 0.8f, h * 0.6f, 0x0000FF);
    model.Shape1[0] = {true, w * 0.3f, h * 0.3f, h * 0.3f, h * 0.3f, 2, 0xFFFF00};
    return model;
}

double timed(const RecompressRequest& request, RecompressResult* result)
{
    std::atomic<bool> cancel{false};
    QElapsedTimer timer;
    timer.start();
    *result = recompress(request, cancel);
    return double(timer.nsecsElapsed()) / 1e9;
}

// The whole overlay as each frame's patch: what laying a full redraw per frame costs.
std::function<OverlayPatch(qint64)> wholeRedraws(DrawingModel model, OverlayTexts texts, const OverlayStyle& style,
                                                 QSize video)
{
    return [model = std::move(model), texts = std::move(texts), style, video](qint64 frame) mutable {
        texts.TimerText = stopwatchText(double(frame), 0, kFrameLenMS);
        paintOverlay(model, texts, style);
        return OverlayPatch{leftVideoOverlay(model.Picture1, video), QPoint()};
    };
}

void benchSize(QSize video, int runs)
{
    const QString clip = makeClip(video);
    if (clip.isEmpty()) {
        std::printf("stopwatch_bench: the ffmpeg program could not make the clip\n");
        return;
    }
    const DrawingModel model = drawings(video);
    OverlayStyle style;
    style.origVidHeight = video.height();
    OverlayTexts texts;   // the stopwatch alone, as the window shows it
    DrawingModel shown = model;
    paintOverlay(shown, texts, style);

    RecompressRequest without;
    without.source = clip;
    without.target = bench::benchMediaDir() + "/stopwatch_export.avi";
    without.compressorIndex = int(videoCompressorNames().indexOf("MJPEG Compressor"));
    without.overlay = leftVideoOverlay(shown.Picture1, video);

    RecompressRequest with = without;
    StopwatchOverlay stopwatch = stopwatchOverlays(model, texts, style, video, 0, kFrameLenMS);
    with.overlay = stopwatch.base;
    with.overlayPatchOfFrame = stopwatch.patchOfFrame;

    RecompressRequest whole = with;

    // Alternating runs; the best of each counts (the least disturbed by other work).
    double best[3] = {1e9, 1e9, 1e9};
    RecompressResult results[3];
    for (int run = 0; run < runs; ++run) {
        with.overlayPatchOfFrame = stopwatchOverlays(model, texts, style, video, 0, kFrameLenMS).patchOfFrame;
        whole.overlayPatchOfFrame = wholeRedraws(model, texts, style, video);
        best[0] = std::min(best[0], timed(without, &results[0]));
        best[1] = std::min(best[1], timed(with, &results[1]));
        best[2] = std::min(best[2], timed(whole, &results[2]));
    }
    std::printf("%dx%d, %d frames, MJPEG AVI (best of %d)\n", video.width(), video.height(), kFrames, runs);
    const char* labels[3] = {"without the stopwatch", "with the stopwatch", "whole redraw per frame"};
    for (int i = 0; i < 3; ++i) {
        const bool done = results[i].outcome == RecompressOutcome::Completed;
        std::printf("  %-24s: %7.3f s  ratio %5.2f%s%s\n", labels[i], best[i], best[i] / best[0],
                    done ? "" : "  failed: ", qPrintable(results[i].error));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);   // the stopwatch is drawn with the system's fonts
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    std::printf("direct export: with the stopwatch against without it (target ratio <= 1.3)\n");
    for (const QSize size : {QSize(720, 480), QSize(1280, 720), QSize(1920, 1080)})
        benchSize(size, runs);
    return 0;
}
