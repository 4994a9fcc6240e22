// Plays a 1080p H.264 clip (B-frames) in both players side by side, locked, at rate 1.0 through
// the main window's frame-step engine (real players, offscreen), and prints the frames per
// second each player achieved against the clip's rate. For comparison it prints how fast the
// ffmpeg program decodes the file once and twice at the same time. The clip is made once with
// ffmpeg and cached beside this program.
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

#include <cstdio>
#include <memory>
#include <vector>

using namespace kestrova;

namespace {

QString makeClip()
{
    return bench::benchClip("h264_1080p.mp4",
                            {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30000/1001", "-frames:v", "300",
                             "-c:v", "libx264", "-preset", "medium", "-g", "250", "-bf", "3", "-pix_fmt", "yuv420p"});
}

// The ffmpeg program decoding the file `copies` times at once (one thread each), frames per
// second of each copy.
double ffmpegDecodeFps(const QString& path, int frames, int copies)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < copies; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->start("ffmpeg", {"-loglevel", "error", "-threads", "1", "-i", path, "-f", "null", "-"});
    }
    for (auto& run : runs)
        run->waitForFinished(300000);
    return frames * 1000.0 / std::max<qint64>(clock.elapsed(), 1);
}

} // namespace

int main(int argc, char** argv)
{
    returnLargeBlocksWhenFreed(); // as the programs run
    const bench::Sandbox sandbox;
    QApplication app(argc, argv);
    installServiceHooks();   // nothing waits for a person

    const QString clip = makeClip();
    if (clip.isEmpty())
        return 0;
    form1 form;
    form.Form_Load();
    form.resize(1280, 900);
    form.show();
    form.dlg.FileName = clip;
    form.loadNewFile();
    form.openRightVideo(clip);
    if (form.lastVideoFile.isEmpty() || !form.VideoCapX3->Visible()) {
        std::printf("the players cannot open the clip: video reading is not available in this build\n");
        return 0;
    }
    while (form.vcxRate < 1.0 - 1e-9)
        form.increasePlaybackRate();

    const int runMs = 4000;
    std::printf("%-38s %7s %9s %9s\n", "1080p H.264, both players locked", "target", "left fps", "right fps");
    for (int run = 0; run < 2; ++run) {
        form.Slider1->setValue(0);
        form.Slider1_Scroll();
        const int start1 = form.Slider1->value(), start3 = form.Slider3->value();
        form.Pause_Click();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < runMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        form.Pause_Click();
        const double seconds = clock.elapsed() / 1000.0;
        std::printf("%-38s %7.2f %9.2f %9.2f\n", run == 0 ? "rate 1.0, run 1" : "rate 1.0, run 2",
                    form.video_framerate, (form.Slider1->value() - start1) / seconds,
                    (form.Slider3->value() - start3) / seconds);
        std::fflush(stdout);
    }
    std::printf("ffmpeg program decoding the file, one thread: %.1f fps alone, %.1f fps each of two at once\n",
                ffmpegDecodeFps(clip, int(form.numframes), 1), ffmpegDecodeFps(clip, int(form.numframes), 2));
    removeServiceHooks();
    return 0;
}
