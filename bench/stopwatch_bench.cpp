// The window's own video export with the stopwatch on, against the same export without it:
// marks 30..90 of a 91-frame 30 fps clip at 640x480, 1280x720 and 1920x1080 written as MJPEG AVI
// through form1::SaveVideo_Click, by the direct road and by the frame-by-frame road at the
// window's own pace. Runs alternate with and without the stopwatch; the median of each counts
// (the machine may be busy). Prints the times, the ratios and how often the left player composed
// its picture per frame written; never fails.
// "stopwatch_bench [RUNS] [--screen] [--size WxH]": offscreen, with the canvas at the video's own
// size; --screen shows the window on the display the environment names (an X server, e.g. under
// xvfb-run -s '-screen 0 1920x1080x24') as the coach has it, AutoZoom as the program starts, so
// its players paint the picture scaled for the screen; --size runs only that size.
#include "benchclip.h"
#include "app/form1.h"
#include "app/services.h"
#include "controls/videocapxplayer.h"
#include "export/bmporjpg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kestrova;

namespace {

constexpr int kFrames = 91;

struct Options {
    int runs = 3;
    bool screen = false;
    QSize size;   // empty: every size
};

struct Run {
    double seconds = -1;      // -1: nothing was written
    double compositions = 0;  // of the left player, per frame written
};

// One export of the marks as a new AVI through the window.
Run timeExport(form1& w, ServiceHooks& hooks, const QString& target, bool frameByFrame)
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
    const auto* player = dynamic_cast<const VideoCapXPlayer*>(w.VideoCapX1);
    const qint64 composedBefore = player ? player->compositions() : 0;
    QElapsedTimer timer;
    timer.start();
    w.SaveVideo_Click();
    Run run;
    run.seconds = QFileInfo(target).size() > 0 ? double(timer.nsecsElapsed()) / 1e9 : -1;
    run.compositions = player ? double(player->compositions() - composedBefore) / (w.markout - w.markin + 1) : 0;
    return run;
}

// On a real display the window paints only once the server has mapped it.
void waitForExposure(QWidget& window)
{
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

void benchSize(ServiceHooks& hooks, const QString& out, QSize video, const Options& options)
{
    const QString clip = bench::testPictureClip("stopwatch", video, kFrames);
    if (clip.isEmpty()) {
        std::printf("stopwatch_bench: the ffmpeg program could not make the clip\n");
        return;
    }
    form1 w;
    w.Form_Load();
    w.show();   // the window on the screen, as the coach has it: its players repaint
    waitForExposure(w);
    if (!options.screen && w.AutoZoomMenu->isChecked())
        w.AutoZoomMenu_Click();   // the canvas at the video's own size
    w.UserCodec = "MJPEG Compressor";
    w.dlg.FileName = clip;
    w.loadNewFile();
    std::printf("%dx%d, marks 30..90 of %d frames, MJPEG AVI (median of %d)\n", video.width(), video.height(),
                kFrames, options.runs);
    for (const bool frameByFrame : {false, true}) {
        std::vector<double> times[2];   // without, with the stopwatch
        double composed[2] = {0, 0};
        for (int run = 0; run < options.runs; ++run)
            for (int with = 0; with < 2; ++with) {
                w.StopWatch->setChecked(with == 1);
                const Run r = timeExport(w, hooks, out + "/stopwatch.avi", frameByFrame);
                times[with].push_back(r.seconds);
                composed[with] = std::max(composed[with], r.compositions);
            }
        w.StopWatch->setChecked(false);
        const double without = bench::median(times[0]), with = bench::median(times[1]);
        std::printf("  %-15s: without %7.3f s  with %7.3f s  ratio %5.2f  composed %.1f / %.1f a frame%s\n",
                    frameByFrame ? "frame by frame" : "direct", without, with, with / without, composed[0],
                    composed[1], without < 0 || with < 0 ? "  (an export failed)" : "");
        std::fflush(stdout);
    }
}

Options optionsOf(int argc, char* argv[])
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == "--screen") {
            options.screen = true;
        } else if (arg == "--size" && i + 1 < argc) {
            const QStringList sides = QString::fromLocal8Bit(argv[++i]).split('x');
            if (sides.size() == 2)
                options.size = QSize(sides[0].toInt(), sides[1].toInt());
        } else {
            options.runs = std::max(1, arg.toInt());
        }
    }
    return options;
}

} // namespace

int main(int argc, char* argv[])
{
    const bench::Sandbox sandbox;
    QDir(sandbox.path()).mkpath("drive");
    QDir(sandbox.path()).mkpath("config");
    QDir(sandbox.path()).mkpath("out");
    const Options options = optionsOf(argc, argv);
    if (options.screen)
        qunsetenv("QT_QPA_PLATFORM");   // the display the environment names
    QApplication app(argc, argv);
    ServiceHooks& hooks = installServiceHooks();
    std::printf("the window's export (%s): with the stopwatch against without it (target ratio <= 1.3)\n",
                qPrintable(QGuiApplication::platformName()));
    for (const QSize size : {QSize(640, 480), QSize(1280, 720), QSize(1920, 1080)}) {
        if (options.size.isEmpty() || options.size == size)
            benchSize(hooks, sandbox.path() + "/out", size, options);
    }
    removeServiceHooks();
    return 0;
}
