// Lists the capture devices the camera views offer, in their order, and records sound.
//   vcxcapture --list      one line per device: "video K NAME", then "audio K NAME" (K from 0)
//   vcxcapture --audio A --seconds S --out FILE.wav
//                          records audio device A for S seconds through the audio recorder and
//                          prints "ms=M peak=P": the file's length and the highest peak level
// With KESTROVA_TEST_DEVICES=1 the virtual test devices follow the real ones.
#include "controls/audiorecorder.h"
#include "controls/cameradevices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QThread>
#include <QtEndian>

#include <optional>

using namespace kestrova;

namespace {

int listDevices(QTextStream& out)
{
    const QList<CameraDevice> cameras = cameraDevices();
    for (qsizetype k = 0; k < cameras.size(); ++k)
        out << "video " << k << ' ' << cameras[k].name << '\n';
    const QList<AudioInputDevice> microphones = audioInputDevices();
    for (qsizetype k = 0; k < microphones.size(); ++k)
        out << "audio " << k << ' ' << microphones[k].name << '\n';
    return 0;
}

// The value after `option`, when given.
std::optional<QString> optionValue(const QStringList& args, const QString& option)
{
    const qsizetype at = args.indexOf(option);
    if (at < 0 || at + 1 >= args.size())
        return std::nullopt;
    return args[at + 1];
}

// The sound length of a PCM WAV file from its header, ms; -1 when it is not one.
qint64 wavLengthMs(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = file.read(44);
    if (header.size() < 44 || !header.startsWith("RIFF") || header.mid(36, 4) != "data")
        return -1;
    const quint32 bytesPerSecond = qFromLittleEndian<quint32>(header.constData() + 28);
    const quint32 dataBytes = qFromLittleEndian<quint32>(header.constData() + 40);
    return bytesPerSecond ? qint64(dataBytes) * 1000 / bytesPerSecond : -1;
}

int recordAudio(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const std::optional<QString> device = optionValue(args, "--audio");
    const std::optional<QString> seconds = optionValue(args, "--seconds");
    const std::optional<QString> file = optionValue(args, "--out");
    bool numbers = device && seconds && file;
    const long index = numbers ? device->toLong(&numbers) : -1;
    bool secondsOk = false;
    const double duration = seconds ? seconds->toDouble(&secondsOk) : 0;
    if (!numbers || !secondsOk || duration <= 0) {
        err << "usage: vcxcapture --audio A --seconds S --out FILE.wav\n";
        return 2;
    }
    std::unique_ptr<AudioRecorder> recorder = createAudioRecorderComponent();
    if (!recorder->SetDevice(index)) {
        err << "no audio device " << index << '\n';
        return 1;
    }
    recorder->SetFileType(0);
    recorder->SetFormat(15);
    recorder->SetFileName(*file);
    if (!recorder->Start(2, 17640)) {
        err << "cannot record: " << recorder->lastError() << '\n';
        return 1;
    }
    long highest = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qint64(duration * 1000)) {
        long level = 0;
        recorder->GetPeakLevel(level);
        highest = std::max(highest, level);
        QThread::msleep(5);
    }
    if (!recorder->Stop()) {
        err << "the file could not be completed\n";
        return 1;
    }
    out << "ms=" << wavLengthMs(*file) << " peak=" << highest << '\n';
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args == QStringList{"--list"})
        return listDevices(out);
    if (args.contains("--audio") && !args.contains("--video"))
        return recordAudio(args, out, err);
    err << "usage: vcxcapture --list | --audio A --seconds S --out FILE.wav\n";
    return 2;
}
