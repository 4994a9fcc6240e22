// Measures the audio recorder on the virtual microphones (KESTROVA_TEST_DEVICES is set here):
//  - trigger latency: "Test Trigger" is silent for 2 s from its start, then loud; the time from
//    that onset (the recorder's start + 2 s; the source starts with the recorder's first read)
//    to the recorder reporting a loud peak, polled every millisecond;
//  - length: a WAV recorded from "Test Tone" against the wall time between Start and Stop.
//   audiorecorder_bench [SECONDS] [RUNS]      default 60 s, 5 trigger runs
#include "controls/audiorecorder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kestrova;

namespace {

long deviceNamed(const AudioRecorder& recorder, const QString& name)
{
    for (long i = 0; i < recorder.GetDeviceCount(); ++i)
        if (recorder.GetDeviceName(i) == name)
            return i;
    return -1;
}

// ms from the loud onset to a peak above half scale; -1 when none came within 5 s.
double triggerLatencyMs(AudioRecorder& recorder)
{
    recorder.SetFileName({});
    QElapsedTimer clock;
    if (!recorder.Start(2, 44100))
        return -1;
    clock.start();
    long level = 0;
    while (level < 16384 && clock.elapsed() < 5000) {
        QThread::usleep(500);
        recorder.GetPeakLevel(level);
    }
    const double seenMs = clock.nsecsElapsed() / 1e6;
    recorder.Stop();
    return level >= 16384 ? seenMs - 2000.0 : -1;
}

double wavLengthMs(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray h = file.read(44);
    if (h.size() < 44)
        return -1;
    const double bytesPerSecond = qFromLittleEndian<quint32>(h.constData() + 28);
    return qFromLittleEndian<quint32>(h.constData() + 40) * 1000.0 / bytesPerSecond;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("KESTROVA_TEST_DEVICES", "1");
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int seconds = args.size() > 1 ? args[1].toInt() : 60;
    const int runs = args.size() > 2 ? args[2].toInt() : 5;
    std::unique_ptr<AudioRecorder> recorder = createAudioRecorderComponent();

    recorder->SetDevice(deviceNamed(*recorder, "Test Trigger"));
    recorder->SetFormat(0); // the trigger monitor's format
    std::vector<double> latencies;
    for (int run = 0; run < runs; ++run)
        latencies.push_back(triggerLatencyMs(*recorder));
    std::sort(latencies.begin(), latencies.end());
    std::printf("trigger latency ms: min %.1f median %.1f max %.1f (%d runs)\n", latencies.front(),
                latencies[latencies.size() / 2], latencies.back(), runs);

    QTemporaryDir folder;
    const QString file = folder.filePath("length.wav");
    recorder->SetDevice(deviceNamed(*recorder, "Test Tone"));
    recorder->SetFormat(15);
    recorder->SetFileName(file);
    QElapsedTimer wall;
    if (!recorder->Start(2, 17640))
        return 1;
    wall.start();
    while (wall.elapsed() < seconds * 1000)
        QThread::msleep(10);
    const double wallMs = wall.nsecsElapsed() / 1e6;
    recorder->Stop();
    const double fileMs = wavLengthMs(file);
    std::printf("wav length over %d s: file %.1f ms, wall %.1f ms, difference %+.1f ms\n", seconds, fileMs,
                wallMs, fileMs - wallMs);
    return 0;
}
