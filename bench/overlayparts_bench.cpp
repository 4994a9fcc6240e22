// The window's direct export with overlay parts far apart: the stopwatch top left, a line across
// the lower right, and both, against the bare export of the same marks (frames 0..30 of a 30 fps
// MJPEG clip at 640x480, 1920x1080 and 3840x2160, written as MJPEG AVI through
// form1::SaveVideo_Click, offscreen). Prints each export's time against the bare one (the median
// of RUNS, alternating) and, at frames 0, 15 and 30, the share of the pixels beyond the parts'
// 16-pixel blocks (and one block more, for the codec's) that differ from the bare export, with the
// largest difference in levels. "overlayparts_bench [RUNS]"; never fails.
#include "benchclip.h"
#include "app/form1.h"
#include "app/services.h"
#include "controls/videocapx.h"
#include "export/bmporjpg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace kestrova;

namespace {

constexpr int kFrames = 31;

// One direct export of the marks as a new AVI through the window; seconds, -1 when nothing was written.
double timeExport(form1& w, ServiceHooks& hooks, const QString& target)
{
    QFile::remove(target);
    w.markin = 0;
    w.markout = kFrames - 1;
    hooks.fileAnswers = {target};
    hooks.messageAnswers = {vbNo, vbNo, vbNo};   // the source stays open
    QTimer::singleShot(0, [] {
        bmporjpg* options = bmporjpg::instance();
        if (!options->AVI->isChecked())
            options->AVI->click();
        options->ExportWithSkip->setChecked(false);
        options->OKButton->click();
    });
    QElapsedTimer timer;
    timer.start();
    w.SaveVideo_Click();
    const double s = double(timer.nsecsElapsed()) / 1e9;
    return QFileInfo(target).size() > 0 ? s : -1;
}

QList<QImage> framesOf(const QString& video)
{
    const std::unique_ptr<VideoCapX> probe(createVideoCapX());
    QList<QImage> frames;
    if (probe->OpenFile(video) < 0 || probe->FrameCount() <= 0)
        return frames;
    const double frameLenMS = double(probe->DurationMs()) / probe->FrameCount();
    for (int position : {0, 15, 30}) {
        probe->SeekToMs(position * frameLenMS);
        frames << probe->CurrentPicture().convertToFormat(QImage::Format_RGB32);
    }
    return frames;
}

// The box round every pixel of the canvas within `within` that is not the see-through white.
QRect drawnBox(const QImage& canvas, const QRect& within)
{
    int left = within.right() + 1, right = -1, top = within.bottom() + 1, bottom = -1;
    for (int y = within.top(); y <= within.bottom() && y < canvas.height(); ++y)
        for (int x = within.left(); x <= within.right() && x < canvas.width(); ++x)
            if ((canvas.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect blocksRound(const QRect& area)
{
    return QRect(QPoint(area.left() / 16 * 16 - 16, area.top() / 16 * 16 - 16),
                 QPoint((area.right() / 16 + 2) * 16 - 1, (area.bottom() / 16 + 2) * 16 - 1));
}

struct Beyond {
    double share = 0;   // of the pixels beyond the parts
    int levels = 0;     // the largest difference of a channel
};

Beyond beyondParts(const QList<QImage>& frames, const QList<QImage>& bare, const QRegion& parts)
{
    Beyond beyond;
    qint64 outside = 0, changed = 0;
    for (int i = 0; i < std::min(frames.size(), bare.size()); ++i) {
        for (int y = 0; y < frames[i].height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(frames[i].constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(bare[i].constScanLine(y));
            for (int x = 0; x < frames[i].width(); ++x) {
                if (parts.contains(QPoint(x, y)))
                    continue;
                ++outside;
                const int d = std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                                        std::abs(qBlue(a[x]) - qBlue(b[x]))});
                changed += d > 0;
                beyond.levels = std::max(beyond.levels, d);
            }
        }
    }
    beyond.share = outside > 0 ? double(changed) / double(outside) : 0;
    return beyond;
}

// A line dragged on the left player between two points given in fractions of the widget.
void dragLine(form1& w, QPointF from, QPointF to)
{
    w.LineMenu_Click();
    const QSizeF shown = w.VideoCapX1->size();
    const auto twips = [&](QPointF f) { return QPointF(f.x() * shown.width() * 15, f.y() * shown.height() * 15); };
    emit w.VideoCapX1->MouseDown(1, 0, float(twips(from).x()), float(twips(from).y()));
    for (int i = 1; i <= 8; ++i) {
        const QPointF at = twips(from + (to - from) * (i / 8.0));
        emit w.VideoCapX1->MouseMove(1, 0, float(at.x()), float(at.y()));
    }
    emit w.VideoCapX1->MouseUp(1, 0, float(twips(to).x()), float(twips(to).y()));
}

void benchSize(ServiceHooks& hooks, const QString& out, QSize video, int runs)
{
    const QString clip = bench::testPictureClip("overlayparts", video, kFrames);
    if (clip.isEmpty()) {
        std::printf("overlayparts_bench: the ffmpeg program could not make the clip\n");
        return;
    }
    form1 w;
    w.Form_Load();
    if (w.AutoZoomMenu->isChecked())
        w.AutoZoomMenu_Click();   // the canvas at the video's own size
    w.UserCodec = "MJPEG Compressor";
    w.dlg.FileName = clip;
    w.loadNewFile();
    const QRect whole(QPoint(), video);
    dragLine(w, {0.6, 0.65}, {0.95, 0.9});
    const QRect line = drawnBox(w.drawing.Picture1, whole);
    std::vector<size_t> drawnLines;   // the line's items, shown or hidden for each export
    for (size_t i = 0; i < w.drawing.Lines.size(); ++i) {
        if (w.drawing.Lines[i].Visible)
            drawnLines.push_back(i);
    }
    w.StopWatch->setChecked(true);
    w.Slider1->setValue(0);
    w.Slider1_Scroll();
    const QRect drawn = drawnBox(w.drawing.Picture1, QRect(0, 0, video.width() / 2, video.height() / 2));
    const QRect stopwatch(0, 0, drawn.right() + drawn.width() / 2, drawn.bottom() + 1);
    std::printf("%dx%d, frames 0..%d, MJPEG AVI, direct road (median of %d); line %dx%d at %d,%d\n", video.width(),
                video.height(), kFrames - 1, runs, line.width(), line.height(), line.x(), line.y());

    struct Variant {
        const char* name;
        bool stopwatch;
        bool line;
        QRegion parts;
    };
    const Variant variants[] = {{"bare", false, false, {}},
                                {"stopwatch", true, false, blocksRound(stopwatch)},
                                {"line", false, true, blocksRound(line)},
                                {"both", true, true, QRegion(blocksRound(stopwatch)) | blocksRound(line)}};
    std::vector<double> times[4];
    for (int run = 0; run < runs; ++run) {
        for (int v = 0; v < 4; ++v) {
            w.StopWatch->setChecked(variants[v].stopwatch);
            for (size_t i : drawnLines)
                w.drawing.Lines[i].Visible = variants[v].line;
            w.refreshPicturebox();
            times[v].push_back(timeExport(w, hooks, QString("%1/%2.avi").arg(out, variants[v].name)));
        }
    }
    const QList<QImage> bare = framesOf(out + "/bare.avi");
    const double bareTime = bench::median(times[0]);
    std::printf("  %-10s %7.3f s\n", "bare", bareTime);
    for (int v = 1; v < 4; ++v) {
        const Beyond beyond = beyondParts(framesOf(QString("%1/%2.avi").arg(out, variants[v].name)), bare, variants[v].parts);
        std::printf("  %-10s %7.3f s  x%4.2f   beyond its blocks: %5.1f %% changed, by up to %d levels\n",
                    variants[v].name, bench::median(times[v]), bench::median(times[v]) / bareTime, beyond.share * 100, beyond.levels);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    const bench::Sandbox sandbox;
    QDir(sandbox.path()).mkpath("drive");
    QDir(sandbox.path()).mkpath("config");
    QDir(sandbox.path()).mkpath("out");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    ServiceHooks& hooks = installServiceHooks();
    for (const QSize size : {QSize(640, 480), QSize(1920, 1080), QSize(3840, 2160)})
        benchSize(hooks, sandbox.path() + "/out", size, runs);
    removeServiceHooks();
    return 0;
}
