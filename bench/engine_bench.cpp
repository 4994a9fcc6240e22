// Plays a 1080p H.264 clip, a 720x480 DV clip and two phone clips (4K HEVC 10-bit at 60 fps,
// 1080p at 240 fps) through the main window's frame-step engine
// (real players, offscreen) at rates 1.0 and 0.5, forward and backward, and prints the frames
// per second achieved against the target (frame rate x rate). For comparison it prints how
// fast the ffmpeg program decodes the same files. Clips are made once with ffmpeg and cached
// beside this program.
#include "benchclip.h"
#include "controls/largeblocks.h"
#include "app/form1.h"
#include "app/services.h"
#include "controls/videocapx.h"
#include "player/positionslider.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

using namespace kestrova;

namespace {

struct Clip {
    const char* name;
    const char* label;
    QStringList encodeArgs;
    bool phone = false; // also prints the limit at rate 1.0: ffmpeg decoding to RGB on every core
};

const Clip kClips[] = {
    {"h264_1080p.mp4", "1080p H.264 (B-frames, key frame every 250)",
     {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30000/1001", "-frames:v", "300", "-c:v", "libx264",
      "-preset", "medium", "-g", "250", "-bf", "3", "-pix_fmt", "yuv420p"}},
    {"dv_480.avi", "720x480 DV",
     {"-f", "lavfi", "-i", "testsrc2=size=720x480:rate=30000/1001", "-frames:v", "300", "-c:v", "dvvideo",
      "-pix_fmt", "yuv411p"}},
    {bench::kPhoneHevc4kName, "4K HEVC 10-bit 60 fps (key frame every 60)", bench::phoneHevc4kArgs(), true},
    {bench::kPhoneSlowMotionName, "1080p H.264 240 fps (key frame every 240)", bench::phoneSlowMotionArgs(), true},
};

QString makeClip(const Clip& clip)
{
    return bench::benchClip(clip.name, clip.encodeArgs);
}

// The ffmpeg program decoding every frame of the file, frames per second.
double ffmpegDecodeFps(const QString& path, int frames)
{
    QElapsedTimer clock;
    clock.start();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-loglevel", "error", "-threads", "1", "-i", path, "-f", "null", "-"});
    ffmpeg.waitForFinished(300000);
    return frames * 1000.0 / std::max<qint64>(clock.elapsed(), 1);
}

// The ffmpeg program decoding every frame and converting it to RGB on every core, frames per
// second: the most native play at rate 1.0 can reach.
double ffmpegRgbFps(const QString& path, int frames)
{
    QElapsedTimer clock;
    clock.start();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-loglevel", "error", "-threads", "0", "-i", path, "-pix_fmt", "bgra", "-f", "null", "-"});
    ffmpeg.waitForFinished(300000);
    return frames * 1000.0 / std::max<qint64>(clock.elapsed(), 1);
}

// Runs the engine for `ms` and returns the frames it moved the left slider through.
int runEngine(form1& form, int ms)
{
    const int start = form.Slider1->value();
    form.Pause_Click();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    form.Pause_Click();
    return std::abs(form.Slider1->value() - start);
}

void setRate(form1& form, double rate)
{
    while (form.vcxRate > rate + 1e-9)
        form.decreasePlaybackRate();
    while (form.vcxRate < rate - 1e-9)
        form.increasePlaybackRate();
}

} // namespace

int main(int argc, char** argv)
{
    returnLargeBlocksWhenFreed(); // as the programs run
    const bench::Sandbox sandbox;
    QApplication app(argc, argv);
    installServiceHooks();   // nothing waits for a person

    form1 form;
    form.Form_Load();
    form.resize(1280, 900);
    form.show();

    std::printf("%-44s %-9s %5s %8s %8s %7s\n", "clip", "direction", "rate", "target", "achieved", "ratio");
    // An argument keeps the clips whose file names contain it.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const Clip& clip : kClips) {
        if (!QString(clip.name).contains(only))
            continue;
        const QString path = makeClip(clip);
        if (path.isEmpty())
            continue;
        form.dlg.FileName = path;
        form.loadNewFile();
        if (form.lastVideoFile.isEmpty()) {
            std::printf("%-44s the player cannot open it: video reading is not available in this build\n", clip.label);
            continue;
        }
        const double fps = form.video_framerate;
        for (const bool forward : {true, false}) {
            for (const double rate : {1.0, 0.5}) {
                if (form.forwardMotion != forward)
                    form.Direction_Click();
                setRate(form, rate);
                // Start from the end the run moves away from, so no wrap falls inside it.
                form.Slider1->setValue(forward ? 0 : form.Slider1->maximum());
                form.Slider1_Scroll();
                const int runMs = 4000;
                const double achieved = runEngine(form, runMs) * 1000.0 / runMs;
                const double target = fps * rate;
                std::printf("%-44s %-9s %5.1f %8.2f %8.2f %6.0f%%\n", clip.label, forward ? "forward" : "backward",
                            rate, target, achieved, 100.0 * achieved / target);
                std::fflush(stdout);
            }
        }
        std::printf("%-44s ffmpeg program decoding the file: %.1f fps (one thread)\n", clip.label,
                    ffmpegDecodeFps(path, int(form.numframes)));
        if (clip.phone)
            std::printf("%-44s limit at rate 1.0, ffmpeg decoding to RGB on every core: %.1f fps\n", clip.label,
                        ffmpegRgbFps(path, int(form.numframes)));
        std::fflush(stdout);
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS %.0f MB\n", double(usage.ru_maxrss) / 1024.0);
    removeServiceHooks();
    return 0;
}
