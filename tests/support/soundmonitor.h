#pragma once
// What a sound server really plays, heard the way a person would: a null sink of the test's own
// (so other tests' sound never mixes in) whose monitor a plain `parecord` records. A plain
// recorder asks the server for no latency, so the server may hold seconds of sound before it
// plays it, as it does on a desktop; a recorder that asks for little latency would shorten that
// queue and hide what it does to the sound.
#include "controls/cameradevices.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <cstdlib>

namespace kestrova::test {

// A null sink loaded on the sound server while it lives; `module` is empty when none was loaded
// (no server answers, or no pactl). The program's device lists are read again as it comes and goes.
struct OwnNullSink {
    QString name;
    QString module;

    explicit OwnNullSink(const QString& purpose)
        : name(QString("kestrova_%1_%2").arg(purpose).arg(QCoreApplication::applicationPid()))
    {
        if (QStandardPaths::findExecutable("pactl").isEmpty())
            return;
        QProcess load;
        load.start("pactl", {"load-module", "module-null-sink", "sink_name=" + name});
        if (load.waitForFinished(60000) && load.exitStatus() == QProcess::NormalExit && load.exitCode() == 0)
            module = QString::fromUtf8(load.readAllStandardOutput()).trimmed();
        rereadDevicesForTests();
    }
    ~OwnNullSink()
    {
        if (!module.isEmpty())
            QProcess::execute("pactl", {"unload-module", module});
        rereadDevicesForTests();
    }
    OwnNullSink(const OwnNullSink&) = delete;
    OwnNullSink& operator=(const OwnNullSink&) = delete;
};

// `parecord` recording a sink's monitor as 16-bit mono at kRate while it lives.
class MonitorRecording {
public:
    static constexpr int kRate = 44100;

    explicit MonitorRecording(const QString& sink)
    {
        QObject::connect(&recorder_, &QProcess::readyReadStandardOutput,
                         [this] { samples_ += recorder_.readAllStandardOutput(); });
        recorder_.start("parecord", {"--device=" + sink + ".monitor", "--raw", "--format=s16le",
                                     "--rate=" + QString::number(kRate), "--channels=1"});
    }
    ~MonitorRecording()
    {
        recorder_.terminate();
        if (!recorder_.waitForFinished(10000))
            recorder_.kill();
        recorder_.waitForFinished();
    }
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    static bool available() { return !QStandardPaths::findExecutable("parecord").isEmpty(); }
    bool failed() const { return recorder_.state() == QProcess::NotRunning; }
    double seconds() const { return double(samples_.size() / 2) / kRate; }

    // Where the recording rises out of at least 50 ms of quiet into a loud sound, in seconds.
    QList<double> onsets() const
    {
        const auto* samples = reinterpret_cast<const qint16*>(samples_.constData());
        const qsizetype count = samples_.size() / 2;
        const qsizetype quietBefore = kRate / 20;
        QList<double> found;
        qsizetype quiet = quietBefore;
        for (qsizetype i = 0; i < count; ++i) {
            if (std::abs(int(samples[i])) < 3000) {
                ++quiet;
                continue;
            }
            if (quiet >= quietBefore)
                found << double(i) / kRate;
            quiet = 0;
        }
        return found;
    }

private:
    QProcess recorder_;
    QByteArray samples_;
};

} // namespace kestrova::test
