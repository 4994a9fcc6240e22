// Records a lesson composing two playing 720x480 players with drawings and a virtual microphone
// for the voice, and prints frames written against expected, the window thread's share of one
// core while recording, and the difference between the video's and the voice's durations.
// Usage: lesson_bench [seconds]   (default 60)
#include "app/form1.h"
#include "app/services.h"
#include "controls/mediacheck.h"
#include "controls/videocapx.h"
#include "export/bmporjpg.h"
#include "lessons/moviemaker.h"
#include "benchclip.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>

using namespace kestrova;

namespace {

// CPU time of the calling thread alone, so encoder or decoder threads do not count. Both samples
// in main are taken in timer callbacks on the window thread, and only their difference means
// anything.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Duration of a 16-bit PCM WAV from its header, ms.
double wavMs(const QString& path)
{
    // A missing or short file gives 0, and the printed difference is then the whole length of the
    // video.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = f.read(44);
    if (head.size() < 44)
        return 0;
    // Little-endian; the quint8 casts stop a signed char from spreading its sign bit. Bytes 80 BB
    // 00 00 (hex) give 128 + 187 * 256 = 48000.
    auto u32 = [&](int at) { return quint32(quint8(head[at])) | quint32(quint8(head[at + 1])) << 8
                                    | quint32(quint8(head[at + 2])) << 16 | quint32(quint8(head[at + 3])) << 24; };
    // Offset 28 holds the byte rate. All after the first 44 bytes counts as samples: 96044 bytes
    // at 48000 a second are 2000 ms.
    const double bytesPerSecond = u32(28);
    return bytesPerSecond > 0 ? double(f.size() - 44) * 1000 / bytesPerSecond : 0;
}

QImage drawings(QSize size)
{
    QImage overlay(size, QImage::Format_RGB32);
    // Must match the 0xFFFFFF key given to SetOverlayBitmap, since RGB32 carries no alpha.
    overlay.fill(Qt::white);   // the transparent key
    QPainter p(&overlay);
    p.setPen(QPen(Qt::red, 3));
    p.drawLine(40, 40, size.width() - 40, size.height() - 40);
    p.drawEllipse(QPoint(size.width() / 2, size.height() / 2), 80, 80);
    return overlay;
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number converts to 0 and so runs for one second.
    const double seconds = argc > 1 ? std::max(1.0, QString(argv[1]).toDouble()) : 60.0;
    QTemporaryDir root;
    // The platform is chosen as QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KESTROVA_DRIVE_ROOT", (root.path() + "/drive").toUtf8());
    qputenv("XDG_CONFIG_HOME", (root.path() + "/config").toUtf8());
    qputenv("KESTROVA_TEST_DEVICES", "1");
    QApplication app(argc, argv);
    const QString clip = bench::benchClip("lesson_720x480.avi",
        {"-f", "lavfi", "-i", "testsrc2=size=720x480:rate=30000/1001:duration=90", "-c:v", "mjpeg", "-q:v", "4"});
    if (clip.isEmpty())
        return 1;

    ServiceHooks& hooks = installServiceHooks();
    hooks.messageAnswers = {vbYes, vbNo, vbOK};   // end, no merge, final message
    form1 w;
    w.Form_Load();
    QString left = clip;
    w.Start(left, form1::VideoOpening::NewVideo);
    w.openRightVideo(clip);
    for (VideoCapX* player : {w.VideoCapX1, w.VideoCapX3})
        player->SetOverlayBitmap(drawings(QSize(720, 480)), 0, 0, 0xFFFFFF);
    if (w.rec) {
        for (long d = 0; d < w.rec->GetDeviceCount(); ++d)
            if (w.rec->GetDeviceName(d) == "Test Tone")
                w.rec->SetDevice(d);
    }
    w.UserCodec = "MJPEG Compressor";
    w.LessonFPS = 30;
    w.cdStagingFolder = root.path() + "/drive/KestrovaCD";
    bmporjpg::setOwner(&w);
    bmporjpg::instance()->WidthHeight->clear();
    bmporjpg::instance()->WidthHeight->addItem("720x480");

    // The timers below fill these by reference while StartLesson_Click runs, so they are read only
    // after it returns.
    double cpuAtRecord = 0, cpuAtEnd = 0;
    qint64 clockAtRecord = 0, clockAtEnd = 0;
    QTimer::singleShot(700, &w, [&] {
        if (!w.playing)
            w.Pause_Click();   // both players play while the lesson records
        w.PauseLesson->click();
        // Sampled after the click, so the work of the click itself stays out of the share.
        cpuAtRecord = threadCpuSeconds();
        clockAtRecord = w.lessonNow();
    });
    QTimer::singleShot(700 + int(seconds * 1000), &w, [&] {
        // Sampled before the click, which keeps the work of ending the lesson out.
        cpuAtEnd = threadCpuSeconds();
        clockAtEnd = w.lessonNow();
        w.StopLesson->click();
    });
    auto* review = new QTimer(&w);
    QObject::connect(review, &QTimer::timeout, &w, [review] {
        if (MovieMaker::loaded() && MovieMaker::instance()->isVisible()) {
            // Stopped before the click, so a later tick cannot press the button again.
            review->stop();
            MovieMaker::instance()->Command3->click();
        }
    });
    review->start(50);
    w.StartLesson_Click();

    const double recordedMs = double(clockAtEnd - clockAtRecord);
    // A part frame is not expected: 60010 ms gives 1800.3, so 1800.
    const double expected = std::floor(recordedMs * 30 / 1000);
    const MediaCheck video = checkMedia(w.lessonfilename);
    // The 30 here and above must equal LessonFPS; 1800 frames make 60000 ms.
    const double videoMs = double(video.frames) * 1000 / 30;
    const double voiceMs = wavMs(w.audiofilename);
    std::printf("lesson of %.1f s at 30 fps, two 720x480 players playing with drawings\n", recordedMs / 1000);
    std::printf("frames written   %ld (in the file %lld), expected %.0f\n", w.LessonFrames, video.frames, expected);
    // 6 s of CPU over 60 s recorded prints 10 %.
    std::printf("window thread    %.1f %% of one core while recording\n",
                100 * (cpuAtEnd - cpuAtRecord) / (recordedMs / 1000));
    // A positive difference means the video outlasts the voice.
    std::printf("video %.0f ms, voice %.0f ms: difference %.0f ms (one frame %.1f ms)%s\n", videoMs, voiceMs,
                videoMs - voiceMs, 1000.0 / 30, w.rec ? "" : " [no recorder]");
    removeServiceHooks();
    return 0;
}
