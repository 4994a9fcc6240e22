// Previews the two virtual cameras "Test Camera A" (640x480) and "Test Camera B" (720x480) in
// two camera views side by side (offscreen, 30 fps sources paced in real time) and prints:
// frames shown per second per view, the share of the window thread's time spent serving
// events (everything it does here is capture and painting), and the latency from a picture's
// capture to its hand-over to the screen and from the hand-over to the end of the paint.
//   capture_bench [SECONDS]      default 30
// With --record it records instead: the two virtual cameras (MJPEG, each with the test tone)
// for SECONDS, then one and then two virtual 1920x1080 30 fps cameras the same way, and prints
// per camera the frames written against 30 x SECONDS, the dropped frames (target 0), the frame
// places in the file, the sound's length against the
// video's, the time StopCapture took to leave a closed file (and all cameras' stops together,
// as long as the window waits when it stops them), and the window thread's share.
//   capture_bench --record [SECONDS]      default 60
#include "controls/cameraview.h"
#include "controls/videocapxplayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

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

// --- Recording -------------------------------------------------------------------------------

void serveEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

long indexOf(long count, const std::function<QString(long)>& name, const QString& wanted)
{
    for (long i = 0; i < count; ++i) {
        if (name(i) == wanted)
            return i;
    }
    return -1;
}

// Seconds of video (frames / 30) and of PCM sound (samples / rate) in the file, as ffprobe reads them.
std::pair<double, double> streamSeconds(const QString& file)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type,nb_frames,sample_rate", "-of", "json", file});
    ffprobe.waitForFinished(60000);
    double video = 0, audio = 0;
    for (const QJsonValue& value : QJsonDocument::fromJson(ffprobe.readAllStandardOutput())["streams"].toArray()) {
        const QJsonObject s = value.toObject();
        const double count = s["nb_frames"].toString().toDouble();
        if (s["codec_type"].toString() == "video")
            video = count / 30;
        else
            audio = count / s["sample_rate"].toString().toDouble();
    }
    return {video, audio};
}

// Records the named cameras for `seconds`, stops them with StopCapture and prints the figures.
void recordCameras(TimedApplication& app, const QStringList& cameras, int seconds, const QString& folder)
{
    std::vector<std::unique_ptr<VideoCapXPlayer>> views;
    for (const QString& name : cameras) {
        views.push_back(std::make_unique<VideoCapXPlayer>());
        VideoCapXPlayer& view = *views.back();
        view.setVideoDeviceIndex(indexOf(view.VideoDeviceCount(), [&](long i) { return view.VideoDeviceName(i); }, name));
        view.setAudioDeviceIndex(indexOf(view.AudioDeviceCount(), [&](long i) { return view.AudioDeviceName(i); }, "Test Tone"));
        view.setProcessingMode(0);
        view.setConnected(true);
        view.setVideoCompressorIndex(indexOf(view.VideoCompressorCount(), [&](long i) { return view.VideoCompressorName(i); },
                                             "MJPEG Compressor"));
        view.setOutputFileName(QString("%1/camera%2.avi").arg(folder).arg(views.size()));
        if (!view.Connected()) {
            std::fprintf(stderr, "%s did not connect\n", qPrintable(name));
            return;
        }
    }
    serveEvents(1000); // a second to settle
    app.busyNs = 0;
    QElapsedTimer measured;
    measured.start();
    for (auto& view : views) {
        if (!view->StartCapture())
            std::fprintf(stderr, "cannot record: %s\n", qPrintable(view->CaptureError()));
    }
    serveEvents(seconds * 1000);
    std::vector<double> stopMs;
    std::vector<CaptureStats> stats;
    for (auto& view : views) {
        QElapsedTimer stopping;
        stopping.start();
        view->StopCapture();
        stopMs.push_back(stopping.nsecsElapsed() / 1e6);
        long a = 0, b = 0, f = 0;
        CaptureStats s;
        view->GetCaptureStats(a, b, s.frames, s.dropped, s.elapsedMs, f);
        stats.push_back(s);
    }
    const double measuredS = measured.elapsed() / 1000.0;
    const double busy = app.busyNs / 1e7 / measuredS;
    for (size_t i = 0; i < views.size(); ++i) {
        const auto [video, audio] = streamSeconds(views[i]->OutputFileName());
        std::printf("  %s (%ldx%ld): %ld frames written (target %d), %ld dropped (target 0), %.0f frame places in the file,"
                    " %.1f s recorded\n",
                    qPrintable(cameras[int(i)]), views[i]->VideoWidthPixels(), views[i]->VideoHeightPixels(), stats[i].frames,
                    30 * seconds, stats[i].dropped, video * 30, stats[i].elapsedMs / 1000.0);
        std::printf("    sound %.3f s against video %.3f s: difference %.1f ms (target < 33.3 ms)\n", audio, video,
                    std::abs(audio - video) * 1000);
        std::printf("    StopCapture to a closed file: %.1f ms\n", stopMs[i]);
    }
    double allStopsMs = 0;
    for (double ms : stopMs)
        allStopsMs += ms;
    std::printf("  StopCapture of every camera, one after the other as the window stops them: %.1f ms"
                " (the window waits this long under the busy pointer)\n", allStopsMs);
    std::printf("  window thread busy: %.1f %% of one core\n", busy);
}

int recordBench(TimedApplication& app, int seconds)
{
    QTemporaryDir folder;
    std::printf("recording, two virtual cameras, MJPEG with sound, %d s\n", seconds);
    recordCameras(app, {"Test Camera A", "Test Camera B"}, seconds, folder.path());
    auto fullHd = [](const QString& name) {
        return CameraDevice{name, CameraKind::Virtual, {},
                            {{{1920, 1080, "30", "rgb24"}, "testsrc=size=1920x1080:rate=30,realtime"}}, {"Test Pattern"}, {}};
    };
    setVirtualCamerasForTests(QList<CameraDevice>{fullHd("Bench 1080p Camera"), fullHd("Bench 1080p Camera 2")});
    std::printf("recording, one virtual 1920x1080 30 fps camera, MJPEG with sound, %d s\n", seconds);
    recordCameras(app, {"Bench 1080p Camera"}, seconds, folder.path());
    std::printf("recording, two virtual 1920x1080 30 fps cameras, MJPEG with sound, %d s\n", seconds);
    recordCameras(app, {"Bench 1080p Camera", "Bench 1080p Camera 2"}, seconds, folder.path());
    setVirtualCamerasForTests(std::nullopt);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("KESTROVA_TEST_DEVICES", "1");
    TimedApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--record")
        return recordBench(app, argc > 2 ? std::max(1, atoi(argv[2])) : 60);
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
