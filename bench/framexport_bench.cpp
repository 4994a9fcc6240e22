// Frame-by-frame export of 300 frames of a 720x480 clip through the main window, to MJPEG AVI and
// to JPG pictures, with the engine timer at its 1 ms minimum so the figure is the painter's own
// ceiling; the colour reduction of 300 BMP frames; and the ffmpeg program's rate for the same
// MJPEG transcode in the same run. Prints frames per second; never fails.
#include "benchclip.h"
#include "app/form1.h"
#include "app/services.h"
#include "export/bmpfinish.h"
#include "export/bmporjpg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace kestrova;

namespace {

constexpr int kFrames = 300;

QString mediaDir()
{
    QDir().mkpath(bench::benchMediaDir());
    return bench::benchMediaDir();
}


QString makeClip()
{
    return bench::benchClip("framexport_720x480_300.avi", {"-f", "lavfi", "-i", "testsrc2=size=720x480:rate=30000/1001",
                                                           "-frames:v", QString::number(kFrames), "-c:v", "mpeg4",
                                                           "-q:v", "3"});
}

// Full-colour BMP frames as the painter writes them, made once.
QString makeBmpFrames(const QString& clip)
{
    const QString dir = mediaDir() + "/framexport_bmp";
    if (QDir(dir).entryList({"swing*.bmp"}, QDir::Files).size() == kFrames)
        return dir;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return bench::runFfmpeg({"-i", clip, "-frames:v", QString::number(kFrames), "-start_number", "0", dir + "/swing%04d.bmp"})
        ? dir : QString();
}

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

void choose(QRadioButton* option)
{
    if (!option->isChecked())
        option->click();
}

// One export of the whole clip; frames per second.
double timeExport(form1& w, ServiceHooks& hooks, const QString& target, const std::function<void(bmporjpg&)>& options)
{
    w.markin = 0;
    w.markout = kFrames - 1;
    w.vcxRate = 1e6;   // the engine timer at its 1 ms minimum
    hooks.fileAnswers = {target};
    hooks.messageAnswers = {vbNo, vbNo, vbNo};
    QTimer::singleShot(0, [options] {
        bmporjpg* o = bmporjpg::instance();
        options(*o);
        o->OKButton->click();
    });
    QElapsedTimer timer;
    timer.start();
    w.SaveVideo_Click();
    const double s = seconds(timer);
    return w.nextim / s;
}

} // namespace

int main(int argc, char* argv[])
{
    const bench::Sandbox sandbox;
    QDir(sandbox.path()).mkpath("drive");
    QDir(sandbox.path()).mkpath("config");
    QDir(sandbox.path()).mkpath("out/jpg");
    QApplication app(argc, argv);

    const QString clip = makeClip();
    const QString bmps = clip.isEmpty() ? QString() : makeBmpFrames(clip);
    if (bmps.isEmpty()) {
        std::printf("framexport_bench: the ffmpeg program could not make the clip\n");
        return 0;
    }
    ServiceHooks& hooks = installServiceHooks();
    double aviFps = 0, jpgFps = 0;
    {
        form1 w;
        w.Form_Load();
        w.UserCodec = "MJPEG Compressor";
        w.dlg.FileName = clip;
        w.loadNewFile();
        const QString out = sandbox.path() + "/out";
        aviFps = timeExport(w, hooks, out + "/export.avi", [](bmporjpg& o) {
            choose(o.AVI);
            o.ExportWithSkip->setChecked(true);   // keeps the export on the frame-by-frame road
        });
        jpgFps = timeExport(w, hooks, out + "/jpg/take.jpg", [](bmporjpg& o) {
            choose(o.PictureSequence);
            choose(o.JPG);
        });
    }
    removeServiceHooks();

    // Colour reduction: the frames copied into a working folder first (not timed).
    const QString dest = sandbox.path() + "/reduce/";
    QDir().mkpath(bmpWorkingFolder(dest));
    for (const QString& name : QDir(bmps).entryList({"swing*.bmp"}, QDir::Files))
        QFile::copy(bmps + "/" + name, bmpWorkingFolder(dest) + "/" + name);
    QElapsedTimer timer;
    timer.start();
    const BmpConversion reduced = finishBmpSequence(dest);
    const double reduceFps = reduced.converted / seconds(timer);

    double peer = 1e9;
    bool peerDone = true;
    for (int run = 0; run < 3; ++run) {
        timer.restart();
        peerDone = bench::runFfmpeg({"-i", clip, "-c:v", "mjpeg", "-q:v", "3", "-an", sandbox.path() + "/out/ffmpeg.avi"}) && peerDone;
        peer = std::min(peer, seconds(timer));
    }

    std::printf("frame-by-frame export, %d frames 720x480, engine timer at 1 ms\n", kFrames);
    std::printf("  to MJPEG AVI            : %7.1f frames/s  (target >= 30)\n", aviFps);
    std::printf("  to JPG pictures         : %7.1f frames/s  (target >= 30)\n", jpgFps);
    std::printf("  ffmpeg program, MJPEG   : %7.1f frames/s%s\n", kFrames / peer, peerDone ? "" : "  (failed)");
    std::printf("colour reduction of %d BMP frames to 256 colours\n", kFrames);
    std::printf("  kestrova                : %7.1f frames/s  (%d converted, target > 100)\n", reduceFps, reduced.converted);
    return 0;
}
