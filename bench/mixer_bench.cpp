// Mixer figures on two 1080p H.264 layers laid out as the overlay player lays them (720x480 at
// 0,0 and 670x430 at 30,10 at opacity 0.3 on a 610x471 control), both playing at rate 1.0:
// mixes composed per second and frames each layer fell behind, without and with a DV capture
// running; the same at rates 2 and 4 to find the ceiling; the cost of one mix; and the ffmpeg
// program blending the same two files in the same run. Prints figures only; never fails.
#include "benchclip.h"
#include "controls/videomixerxplayer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace kestrova;

namespace {

constexpr int kSeconds = 6;

QString makeClip(const QString& name, const QString& pattern)
{
    return bench::benchClip(name, {"-f", "lavfi", "-i", pattern + "=size=1920x1080:rate=25", "-frames:v", "250",
                                   "-c:v", "libx264", "-bf", "3", "-g", "50", "-crf", "20", "-pix_fmt", "yuv420p"});
}

void layOut(VideoMixerXPlayer& mixer, const QString& left, const QString& right)
{
    mixer.resize(610, 471);
    mixer.Init();
    mixer.AddVideoLayer(left, 0);
    mixer.AddVideoLayer(right, 0);
    mixer.ModifyAlpha(1, 0.3f);
    mixer.ModifyPosition(0, 0, 0, 720, 480);
    mixer.ModifyPosition(1, 30, 10, 670, 430);
    mixer.Run();
}

// Plays both layers at `rate` for kSeconds of wall time, capturing to `captureFile` when given.
void measurePlay(const QString& left, const QString& right, double rate, const QString& captureFile)
{
    VideoMixerXPlayer mixer;
    layOut(mixer, left, right);
    mixer.VLSetRate(0, rate);
    mixer.VLSetRate(1, rate);
    mixer.show();
    if (!captureFile.isEmpty()) {
        mixer.setVideoCompressor("DV");
        mixer.StartCapture(captureFile);
    }
    const qint64 mixesBefore = mixer.mixesComposed();
    QElapsedTimer wall;
    wall.start();
    mixer.VLStart(0);
    mixer.VLStart(1);
    QEventLoop loop;
    QTimer::singleShot(kSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const double fps = double(mixer.mixesComposed() - mixesBefore) / seconds;
    const qint64 due = qint64(std::nearbyint(mixer.VLSeek(0, -1) * 25 / 1000));
    const qint64 behindLeft = due - mixer.shownFrame(0);
    const qint64 behindRight = qint64(std::nearbyint(mixer.VLSeek(1, -1) * 25 / 1000)) - mixer.shownFrame(1);
    const qint64 captured = mixer.capturedFrames();
    mixer.Cleanup();
    std::printf("  rate %.1f, %s: mix %.1f fps (layers at %.0f fps), frames behind the clock at the end: %lld and %lld",
                rate, captureFile.isEmpty() ? "play" : "play + DV capture", fps, 25 * rate, static_cast<long long>(behindLeft),
                static_cast<long long>(behindRight));
    if (!captureFile.isEmpty())
        std::printf(", captured %lld frames (%.1f fps)", static_cast<long long>(captured), double(captured) / seconds);
    std::printf("\n");
}

// ms per mix when only the blend runs (layers already scaled), and when both layers are
// scaled from 1080p again.
void measureCompose(const QString& left, const QString& right)
{
    VideoMixerXPlayer mixer;
    layOut(mixer, left, right);
    constexpr int kRounds = 100;
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < kRounds; ++k)
        mixer.ModifyAlpha(1, k % 2 ? 0.3f : 0.4f);
    const double blendMs = double(timer.nsecsElapsed()) / 1e6 / kRounds;
    timer.start();
    for (int k = 0; k < kRounds; ++k) {
        mixer.ModifyPosition(0, 0, 0, 720 - k % 2, 480);
        mixer.ModifyPosition(1, 30, 10, 670 - k % 2, 430);
    }
    const double scaleMs = double(timer.nsecsElapsed()) / 1e6 / kRounds;
    std::printf("  one mix: blend %.2f ms; scaling both 1080p layers and blending %.2f ms (the second scale"
                " blends twice)\n", blendMs, scaleMs);
}

// The ffmpeg program decoding both files, scaling and blending them the same way, as fast as
// it can.
void measureFfmpeg(const QString& left, const QString& right)
{
    QElapsedTimer timer;
    timer.start();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-loglevel", "error", "-i", left, "-i", right, "-filter_complex",
                            "color=black:size=610x471:rate=25[bg];[0]scale=720:480[a];"
                            "[1]scale=670:430,format=yuva420p,colorchannelmixer=aa=0.3[b];"
                            "[bg][a]overlay=0:0:shortest=1[ab];[ab][b]overlay=30:10",
                            "-frames:v", "250", "-f", "null", "-"});
    ffmpeg.waitForFinished(-1);
    std::printf("  ffmpeg decoding, scaling and blending the same two files: %.1f fps\n",
                250 / (double(timer.nsecsElapsed()) / 1e9));
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString left = makeClip("mixer_left_1080p.mp4", "testsrc2");
    const QString right = makeClip("mixer_right_1080p.mp4", "mandelbrot");
    if (left.isEmpty() || right.isEmpty()) {
        std::printf("ffmpeg could not make the clips\n");
        return 0;
    }
    std::printf("two 1080p H.264 layers (25 fps, B-frames, key frame every 50), %d s of play each:\n", kSeconds);
    QTemporaryDir scratch;
    measurePlay(left, right, 1.0, QString());
    measurePlay(left, right, 1.0, scratch.filePath("capture.avi"));
    measurePlay(left, right, 2.0, QString()); // beyond the overlay player's rates: the ceiling
    measurePlay(left, right, 4.0, QString());
    measureCompose(left, right);
    measureFfmpeg(left, right);
    return 0;
}
