// Lists the capture devices the camera views offer, and records from them.
//   vcxcapture --list      one line per device: "video K NAME", then "audio K NAME" (K from 0)
//   vcxcapture --audio A --seconds S --out FILE.wav
//       records exactly S seconds of audio input A through the audio recorder and prints
//       "ms=M peak=P": the file's length and the highest peak level
//   vcxcapture --video K [--video2 K2] [--audio A] [--codec NAME] [--size WxH] [--rate R]
//              --seconds S --out FILE
//       records S seconds of camera K (and camera K2 into FILE with "-CAM2" before the
//       extension) with the sound of input A, through the camera views' own recording; prints
//       "frames=N dropped=D elapsed_ms=E", a line per camera. NAME as the codec table names it
//       (default: its MJPEG entry); R is asked of the camera (the slowest rate it announces
//       at or above R) and used when it announces none; without R the format's own rate.
// FFmpeg's own errors show on stderr; with --verbose (anywhere among the options) its warnings
// and notes too. With KESTROVA_TEST_DEVICES=1 the virtual test devices follow the real ones. Any failure: a
// message on stderr and exit code 2. A recording that cannot keep room on its disk beside the
// program's other processes records as ever and says so once on stderr, before its own messages.
#include "controls/audiorecorder.h"
#include "controls/cameradevices.h"
#include "controls/ffmpegmessages.h"
#include "controls/roomsharing.h"
#include "controls/temporaryfile.h"
#include "controls/timedrecording.h"
#include "controls/videocapxplayer.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QtEndian>
#include <QTimer>

#include <memory>
#include <optional>

using namespace kestrova;

namespace {

constexpr int kFailure = 2;

int listDevices()
{
    QTextStream out(stdout);
    const QList<CameraDevice> cameras = cameraDevices();
    for (qsizetype k = 0; k < cameras.size(); ++k)
        out << "video " << k << ' ' << cameras[k].name << '\n';
    const QList<AudioInputDevice> microphones = audioInputDevices();
    for (qsizetype k = 0; k < microphones.size(); ++k)
        out << "audio " << k << ' ' << microphones[k].name << '\n';
    return 0;
}

// Says, before the recording's own messages, that its room on the disk is not shared with the
// program's other processes, when a recording found it so.
void tellRoomNotShared()
{
    if (const QString notice = takeRoomNotSharedNotice(); !notice.isEmpty())
        QTextStream(stderr) << notice << '\n';
}

// --- Recording sound alone ---------------------------------------------------------------------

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

int recordAudio(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const std::optional<QString> device = optionValue(args, "--audio");
    const std::optional<QString> seconds = optionValue(args, "--seconds");
    const std::optional<QString> file = optionValue(args, "--out");
    bool numbers = device && seconds && file;
    const long index = numbers ? device->toLong(&numbers) : -1;
    bool secondsOk = false;
    const double duration = seconds ? seconds->toDouble(&secondsOk) : 0;
    if (!numbers || !secondsOk || duration <= 0) {
        err << "usage: vcxcapture --audio A --seconds S --out FILE.wav\n";
        return kFailure;
    }
    std::unique_ptr<AudioRecorder> recorder = createAudioRecorderComponent();
    if (!recorder || !recorder->SetDevice(index)) {
        err << "no audio device " << index << '\n';
        return kFailure;
    }
    recorder->SetFileType(0);
    recorder->SetFormat(15);
    recorder->SetFileName(*file);
    const TimedRecording recording = recordForSeconds(*recorder, duration);
    tellRoomNotShared();
    if (!recording.started) {
        err << "cannot record: " << recording.error << '\n';
        return kFailure;
    }
    if (!recording.complete) {
        err << recording.error << '\n';
        return kFailure;
    }
    out << "ms=" << wavLengthMs(*file) << " peak=" << recording.highestPeak << '\n';
    return 0;
}


// --- Recording from cameras -------------------------------------------------------------------

struct VideoRecordingArgs {
    long video = -1;
    std::optional<long> video2;
    std::optional<long> audio;
    QString codec;
    QSize size;
    double rate = 0;
    double seconds = 0;
    QString out;
};

// FILE with "-CAM2" before its extension, as the capture panel names the second camera's file.
QString secondCameraFile(const QString& file)
{
    const QFileInfo info(file);
    const QString suffix = info.suffix();
    if (suffix.isEmpty())
        return file + "-CAM2";
    return file.left(file.size() - suffix.size() - 1) + "-CAM2." + suffix;
}

// The arguments of a camera recording; nothing with *error set when they are not valid.
std::optional<VideoRecordingArgs> parseVideoRecording(const QStringList& args, QString* error)
{
    VideoRecordingArgs parsed;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const QString& key = args[i];
        if (i + 1 >= args.size()) {
            *error = QString("%1 needs a value").arg(key);
            return std::nullopt;
        }
        const QString& value = args[i + 1];
        bool ok = true;
        if (key == "--video") {
            parsed.video = value.toLong(&ok);
        } else if (key == "--video2") {
            parsed.video2 = value.toLong(&ok);
        } else if (key == "--audio") {
            parsed.audio = value.toLong(&ok);
        } else if (key == "--codec") {
            parsed.codec = value;
        } else if (key == "--size") {
            const QStringList sides = value.split('x');
            bool okHeight = false;
            parsed.size = sides.size() == 2 ? QSize(sides[0].toInt(&ok), sides[1].toInt(&okHeight)) : QSize();
            ok = ok && okHeight && !parsed.size.isEmpty();
        } else if (key == "--rate") {
            parsed.rate = value.toDouble(&ok);
            ok = ok && parsed.rate > 0;
        } else if (key == "--seconds") {
            parsed.seconds = value.toDouble(&ok);
            ok = ok && parsed.seconds > 0;
        } else if (key == "--out") {
            parsed.out = value;
        } else {
            *error = QString("unknown option %1").arg(key);
            return std::nullopt;
        }
        if (!ok) {
            *error = QString("%1: not a valid value: %2").arg(key, value);
            return std::nullopt;
        }
    }
    if (parsed.video < 0 || parsed.seconds <= 0 || parsed.out.isEmpty()) {
        *error = "--video, --seconds and --out are needed";
        return std::nullopt;
    }
    return parsed;
}

// The codec's place in the table; the MJPEG entry when no name is given; -1 when not found.
long compressorIndexOf(const VideoCapX& view, const QString& name)
{
    for (long i = 0; i < view.VideoCompressorCount(); ++i) {
        const QString entry = view.VideoCompressorName(i);
        if (name.isEmpty() ? entry.contains("MJPEG") : entry == name)
            return i;
    }
    return -1;
}

// Sets up and starts one camera view; false with *error set.
bool startCamera(VideoCapXPlayer& view, long device, const VideoRecordingArgs& args, long compressor,
                 const QString& file, QString* error)
{
    view.setVideoDeviceIndex(device);
    view.setAudioDeviceIndex(args.audio.value_or(kNoSoundDevice));
    if (args.size.isValid())
        view.SetVideoSize(args.size.width(), args.size.height());
    if (args.rate > 0)
        view.setCaptureFrameRate(args.rate);
    view.setProcessingMode(0);
    view.setConnected(true);
    if (!view.Connected()) {
        *error = QString("cannot connect %1").arg(view.VideoDeviceName(device));
        return false;
    }
    const QSize delivered(int(view.VideoWidthPixels()), int(view.VideoHeightPixels()));
    if (args.size.isValid() && delivered != args.size) {
        *error = QString("%1 gives %2x%3 pictures, not %4x%5")
                     .arg(view.VideoDeviceName(device)).arg(delivered.width()).arg(delivered.height())
                     .arg(args.size.width()).arg(args.size.height());
        return false;
    }
    view.setVideoCompressorIndex(compressor);
    view.setOutputFileName(file);
    view.setTimeLimitSeconds(args.seconds);
    view.setTimeLimitFlag(true);
    if (!view.StartCapture()) {
        *error = QString("cannot record %1: %2").arg(view.VideoDeviceName(device), view.CaptureError());
        return false;
    }
    if (!view.CaptureSoundUnavailable().isEmpty())
        QTextStream(stderr) << "recording without sound: " << view.CaptureSoundUnavailable() << '\n';
    return true;
}

int recordVideo(const VideoRecordingArgs& args)
{
    QTextStream err(stderr);
    if (args.audio && (*args.audio < 0 || *args.audio >= long(audioInputDevices().size()))) {
        err << "no audio device " << *args.audio << '\n';
        return kFailure;
    }
    std::vector<std::unique_ptr<VideoCapXPlayer>> views;
    std::vector<std::pair<long, QString>> cameras{{args.video, args.out}};
    if (args.video2)
        cameras.emplace_back(*args.video2, secondCameraFile(args.out));
    for (const auto& camera : cameras) {   // all of them, before any records
        if (camera.first < 0 || camera.first >= long(cameraDevices().size())) {
            err << "no video device " << camera.first << '\n';
            return kFailure;
        }
    }
    int running = 0;
    for (const auto& [device, file] : cameras) {
        views.push_back(std::make_unique<VideoCapXPlayer>());
        VideoCapXPlayer& view = *views.back();
        const long compressor = compressorIndexOf(view, args.codec);
        if (compressor < 0) {
            err << "no codec named " << (args.codec.isEmpty() ? QString("MJPEG") : args.codec) << '\n';
            return kFailure;
        }
        QObject::connect(&view, &VideoCapX::CaptureFinished, [&running] {
            if (--running == 0)
                QCoreApplication::quit();
        });
        QString error;
        if (!startCamera(view, device, args, compressor, file, &error)) {
            err << error << '\n';
            return kFailure;
        }
        ++running;
    }
    QCoreApplication::exec();
    tellRoomNotShared();
    QTextStream out(stdout);
    int result = 0;
    for (const auto& view : views) {
        long a = 0, b = 0, frames = 0, dropped = 0, elapsed = 0, f = 0;
        view->GetCaptureStats(a, b, frames, dropped, elapsed, f);
        out << "frames=" << frames << " dropped=" << dropped << " elapsed_ms=" << elapsed << '\n';
        if (!view->CaptureError().isEmpty()) {
            err << view->CaptureError() << '\n';
            result = kFailure;
        }
    }
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the views record; nothing is shown
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    // An encoder's warnings (MS MPEG-4 clips a coefficient at almost every picture) drown the
    // tool's own lines: shown only when asked for.
    showFfmpegMessages(args.removeAll("--verbose") > 0 ? FfmpegMessages::All : FfmpegMessages::Errors);
    if (args == QStringList{"--list"})
        return listDevices();
    // Read as text, a name that is not UTF-8 would be written under another name.
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) != "--out")
            continue;
        if (const QString why = whyNameIsNotText(argv[i + 1]); !why.isEmpty()) {
            QTextStream(stderr) << "--out: " << why << '\n';
            return kFailure;
        }
    }
    if (args.contains("--audio") && !args.contains("--video"))
        return recordAudio(args);
    if (args.contains("--video")) {
        QString error;
        const std::optional<VideoRecordingArgs> recording = parseVideoRecording(args, &error);
        if (!recording) {
            QTextStream(stderr) << error << '\n';
            return kFailure;
        }
        return recordVideo(*recording);
    }
    QTextStream(stderr) << "usage: vcxcapture --list\n"
                           "       vcxcapture --video K [--video2 K2] [--audio A] [--codec NAME] [--size WxH]"
                           " [--rate R] --seconds S --out FILE [--verbose]\n"
                           "       vcxcapture --audio A --seconds S --out FILE.wav [--verbose]\n";
    return kFailure;
}
