// The window's own video export with the stopwatch on, against the same export without it:
// marks 30..90 of a 91-frame 30 fps clip at 640x480, 1280x720 and 1920x1080 written as MJPEG AVI
// through form1::SaveVideo_Click (offscreen), by the direct road and by the frame-by-frame road
// at the window's own pace. Runs alternate with and without the stopwatch; the median of each
// counts (the machine may be busy). Prints the times and the ratios; never fails.
#include "benchclip.h"
#include "app/form1.h"
#include "app/services.h"
#include "export/bmporjpg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kestrova;

namespace {

constexpr int kFrames = 91;

QString makeClip(QSize size)
{
    const QString dimensions = QString("%1x%2").arg(size.width()).arg(size.height());
    return bench::benchClip(QString("stopwatch_%1_%2.avi").arg(dimensions).arg(kFrames),
                            {"-f", "lavfi", "-i", "testsrc2=size=" + dimensions + ":rate=30", "-frames:v",
                             QString::number(kFrames), "-c:v", "mjpeg", "-q:v", "3"});
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One export of the marks as a new AVI through the window; seconds, or -1 when nothing was written.
double timeExport(form1& w, ServiceHooks& hooks, const QString& target, bool frameByFrame)
{
    QFile::remove(target);
    w.markin = 30;
    w.markout = 90;
    w.FilmSkip->setText("1");
    hooks.fileAnswers = {target};
    hooks.messageAnswers = {vbNo, vbNo, vbNo};   // the source stays open
    QTimer::singleShot(0, [frameByFrame] {
        bmporjpg* options = bmporjpg::instance();
        if (!options->AVI->isChecked())
            options->AVI->click();
        options->ExportWithSkip->setChecked(frameByFrame);
        options->OKButton->click();
    });
    QElapsedTimer timer;
    timer.start();
    w.SaveVideo_Click();
    const double s = double(timer.nsecsElapsed()) / 1e9;
    return QFileInfo(target).size() > 0 ? s : -1;
}

void benchSize(ServiceHooks& hooks, const QString& out, QSize video, int runs)
{
    const QString clip = makeClip(video);
    if (clip.isEmpty()) {
        std::printf("stopwatch_bench: the ffmpeg program could not make the clip\n");
        return;
    }
    form1 w;
    w.Form_Load();
    w.show();   // the window on the screen, as the coach has it: its players repaint
    if (w.AutoZoomMenu->isChecked())
        w.AutoZoomMenu_Click();   // the canvas at the video's own size
    w.UserCodec = "MJPEG Compressor";
    w.dlg.FileName = clip;
    w.loadNewFile();
    std::printf("%dx%d, marks 30..90 of %d frames, MJPEG AVI (median of %d)\n", video.width(), video.height(),
                kFrames, runs);
    for (const bool frameByFrame : {false, true}) {
        std::vector<double> times[2];   // without, with the stopwatch
        for (int run = 0; run < runs; ++run)
            for (int with = 0; with < 2; ++with) {
                w.StopWatch->setChecked(with == 1);
                times[with].push_back(timeExport(w, hooks, out + "/stopwatch.avi", frameByFrame));
            }
        w.StopWatch->setChecked(false);
        const double without = median(times[0]), with = median(times[1]);
        std::printf("  %-15s: without %7.3f s  with %7.3f s  ratio %5.2f%s\n",
                    frameByFrame ? "frame by frame" : "direct", without, with, with / without,
                    without < 0 || with < 0 ? "  (an export failed)" : "");
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const bench::Sandbox sandbox;
    QDir(sandbox.path()).mkpath("drive");
    QDir(sandbox.path()).mkpath("config");
    QDir(sandbox.path()).mkpath("out");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    ServiceHooks& hooks = installServiceHooks();
    std::printf("the window's export: with the stopwatch against without it (target ratio <= 1.3)\n");
    for (const QSize size : {QSize(640, 480), QSize(1280, 720), QSize(1920, 1080)})
        benchSize(hooks, sandbox.path() + "/out", size, runs);
    removeServiceHooks();
    return 0;
}
