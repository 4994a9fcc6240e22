// Previews the two virtual cameras "Test Camera A" (640x480) and "Test Camera B" (720x480) in
// two camera views side by side (offscreen, 30 fps sources paced in real time) and prints:
// frames shown per second per view, the share of the window thread's time spent serving
// events (everything it does here is capture and painting), and the latency from a picture's
// capture to its hand-over to the screen and from the hand-over to the end of the paint.
//   capture_bench [SECONDS]      default 30
#include "controls/cameraview.h"
#include "controls/videocapxplayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace kestrova;

namespace {

// Times every event the window thread serves (outermost only, so nested loops count once),
// and the time from a picture's hand-over to the end of the next paint of its view.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (depth_++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --depth_;
            if (event->type() == QEvent::Paint)
                notePaint(receiver);
            return handled;
        }
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        busyNs += timer.nsecsElapsed();
        --depth_;
        if (event->type() == QEvent::Paint)
            notePaint(receiver);
        return handled;
    }

    void watch(VideoCapXPlayer* view)
    {
        connect(view->cameraView(), &CameraView::pictureArrived, view, [this, view] { handedAt_[view] = clock_.nsecsElapsed(); });
    }

    qint64 busyNs = 0;
    QList<double> paintDelayMs;

private:
    void notePaint(QObject* receiver)
    {
        auto pending = handedAt_.find(receiver);
        if (pending == handedAt_.end() || pending.value() < 0)
            return;
        paintDelayMs << (clock_.nsecsElapsed() - pending.value()) / 1e6;
        pending.value() = -1;
    }

    int depth_ = 0;
    QElapsedTimer clock_ = [] { QElapsedTimer c; c.start(); return c; }();
    QHash<QObject*, qint64> handedAt_;
};

double percentile(QList<double> values, double fraction)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min<qsizetype>(values.size() - 1, qsizetype(fraction * values.size()))];
}

double mean(const QList<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.isEmpty() ? 0 : sum / values.size();
}

bool connectTo(VideoCapXPlayer& view, const QString& name)
{
    for (long i = 0; i < view.VideoDeviceCount(); ++i) {
        if (view.VideoDeviceName(i) == name)
            view.setVideoDeviceIndex(i);
    }
    view.setProcessingMode(1);
    view.setConnected(true);
    return view.Connected();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("KESTROVA_TEST_DEVICES", "1");
    TimedApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;

    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    VideoCapXPlayer camera1(&window);
    VideoCapXPlayer camera2(&window);
    camera1.setFixedSize(640, 480);
    camera2.setFixedSize(640, 480);
    layout->addWidget(&camera1);
    layout->addWidget(&camera2);
    window.show();
    if (!connectTo(camera1, "Test Camera A") || !connectTo(camera2, "Test Camera B")) {
        std::fprintf(stderr, "the virtual cameras did not connect\n");
        return 1;
    }
    app.watch(&camera1);
    app.watch(&camera2);

    QElapsedTimer measured;
    QTimer::singleShot(1000, &app, [&] { // a second to settle, then measure
        measured.start();
        camera1.cameraView()->takeStats();
        camera2.cameraView()->takeStats();
        app.busyNs = 0;
        app.paintDelayMs.clear();
        QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    });
    app.exec();
    const double measuredS = measured.elapsed() / 1000.0;

    const PreviewStats stats1 = camera1.cameraView()->takeStats();
    const PreviewStats stats2 = camera2.cameraView()->takeStats();
    const QList<double> latency = stats1.latencyMs + stats2.latencyMs;
    std::printf("capture preview, two virtual cameras, %.1f s\n", measuredS);
    std::printf("  view 1 (640x480): %.1f frames shown per second (target 30), %ld replaced in the slot\n",
                stats1.framesShown / measuredS, stats1.framesReplaced);
    std::printf("  view 2 (720x480): %.1f frames shown per second (target 30), %ld replaced in the slot\n",
                stats2.framesShown / measuredS, stats2.framesReplaced);
    std::printf("  window thread busy: %.1f %% of the time (target < 10 %%); of it handing pictures over: %.1f %%\n",
                app.busyNs / 1e7 / measuredS, (stats1.windowThreadMs + stats2.windowThreadMs) / 10.0 / measuredS);
    std::printf("  capture -> hand-over: mean %.2f ms, p95 %.2f ms\n", mean(latency), percentile(latency, 0.95));
    std::printf("  hand-over -> painted: mean %.2f ms, p95 %.2f ms\n", mean(app.paintDelayMs),
                percentile(app.paintDelayMs, 0.95));
    std::printf("  capture -> painted (sum of the two): mean %.2f ms, p95 <= %.2f ms (target p95 < 66.7 ms)\n",
                mean(latency) + mean(app.paintDelayMs), percentile(latency, 0.95) + percentile(app.paintDelayMs, 0.95));
    return 0;
}
