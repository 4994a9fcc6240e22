// The stopwatch burnt into a video export reads each frame's own time on every road: the direct
// recompression writes over each frame the stopwatch the frame-by-frame road writes over it, and
// keeps the sound only it carries; the side-by-side layout that cuts the pictures' top left
// still shows it whole.
#include "drawing/hdform.h"

#include "controls/picturecomposer.h"
#include "controls/videocapx.h"
#include "controls/videocapxplayer.h"
#include "drawing/textform.h"
#include "export/bmporjpg.h"
#include "support/files.h"
#include "support/testvideo.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace kestrova;

namespace {

// The frames of a written video at these positions, as the player shows them.
QList<QImage> framesAt(const QString& video, const QList<int>& positions)
{
    const std::unique_ptr<VideoCapX> probe(createVideoCapX());
    QList<QImage> frames;
    if (probe->OpenFile(video) < 0 || probe->FrameCount() <= 0)
        return frames;
    const double frameLenMS = double(probe->DurationMs()) / double(probe->FrameCount());
    for (int position : positions) {
        probe->SeekToMs(position * frameLenMS);
        frames << probe->CurrentPicture().convertToFormat(QImage::Format_RGB32);
    }
    return frames;
}

// The box round every pixel of the canvas that is not the see-through white.
QRect drawnBox(const QImage& canvas)
{
    QRect box;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if ((canvas.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The share of the pixels of `area` where the two pictures differ plainly (a glyph against the
// picture behind it), not by the fringes of compression.
double shareDiffering(const QImage& a, const QImage& b, const QRect& area)
{
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            differing += d > 96 ? 1 : 0;
        }
    return double(differing) / (area.width() * area.height());
}

// The box round the pixels where the two pictures differ plainly inside `area`; empty when none do.
QRect boxDiffering(const QImage& a, const QImage& b, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 96)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// The rectangle round `area` in whole 16-pixel blocks and one block more each way, for the
// codec's own blocks.
QRect blocksRound(const QRect& area)
{
    return QRect(QPoint(area.left() / 16 * 16 - 16, area.top() / 16 * 16 - 16),
                 QPoint((area.right() / 16 + 2) * 16 - 1, (area.bottom() / 16 + 2) * 16 - 1));
}

class StopwatchExport : public test::HdForm {
protected:
    // A 100-frame 25 fps clip with a tone under it, its stopwatch on, marks 30..90.
    form1& startWithStopwatch()
    {
        form1& w = start();
        if (w.AutoZoomMenu->isChecked())
            w.AutoZoomMenu_Click();   // the canvas at the video's own size
        w.UserCodec = "MJPEG Compressor";
        w.dlg.FileName = test::makeTestClipWithTone({"stopwatch_320x240", "avi", 320, 240, "25", 100, {"-c:v", "mjpeg", "-q:v", "2"}});
        w.loadNewFile();
        EXPECT_EQ(w.numframes, 100);
        w.markin = 30;
        w.markout = 90;
        w.StopWatch->setChecked(true);
        return w;
    }
    // Exports the marks as a new AVI; the skip rate, at 1, writes every frame by the frame-by-frame road.
    void exportVideo(const QString& target, bool frameByFrame)
    {
        form->FilmSkip->setText("1");
        hooks->fileAnswers = {target};
        hooks->messageAnswers = {vbNo};   // the source stays open
        QTimer::singleShot(0, [frameByFrame] {
            bmporjpg* options = bmporjpg::instance();
            options->AVI->setChecked(true);
            options->ExportWithSkip->setChecked(frameByFrame);
            options->OKButton->click();
        });
        form->SaveVideo_Click();
    }

    // Exports the marks as a new AVI of both videos in the 30 % side-by-side layout.
    void exportClippedSideBySide(const QString& target)
    {
        hooks->fileAnswers = {target};
        hooks->messageAnswers = {vbNo};
        QTimer::singleShot(0, [] {
            bmporjpg* options = bmporjpg::instance();
            options->AVI->setChecked(true);
            options->ExportComparison->setChecked(true);
            options->FudgedFormat->setChecked(true);
            options->OKButton->click();
        });
        form->SaveVideo_Click();
    }

    test::CurrentFolderKept currentFolder;
    QTemporaryDir out;
};

} // namespace

TEST_F(StopwatchExport, TheDirectRoadWritesEachFramesOwnTime)
{
    form1& w = startWithStopwatch();
    w.Slider1->setValue(30);
    w.Slider1_Scroll();
    ASSERT_EQ(w.textForm()->TimerText->text(), "0.000s");
    // The stopwatch's place, with room for wider times.
    const QRect drawn = drawnBox(w.drawing.Picture1);
    ASSERT_FALSE(drawn.isEmpty());
    const QRect text = QRect(0, 0, drawn.right() + drawn.width() / 2, drawn.bottom() + 3) & QRect(0, 0, 320, 240);

    exportVideo(out.filePath("direct.avi"), false);
    exportVideo(out.filePath("frames.avi"), true);
    const QList<int> positions{0, 30, 60};   // 0.000s, 1.200s and 2.400s from Mark In
    const QList<QImage> direct = framesAt(out.filePath("direct.avi"), positions);
    const QList<QImage> frames = framesAt(out.filePath("frames.avi"), positions);
    ASSERT_EQ(direct.size(), 3);
    ASSERT_EQ(frames.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(shareDiffering(direct[i], frames[i], text), 0.005) << "frame " << positions[i];
    // Drawn per frame, the direct road is still the one that keeps the sound.
    EXPECT_FALSE(test::probeStream(out.filePath("direct.avi"), "a:0").codec.isEmpty());
    EXPECT_EQ(test::probeVideo(out.filePath("direct.avi")).frames, 61);
}

// The direct road's stopwatch counts frames at the video's own rate, as the window's does on the
// frame-by-frame road: 59 frames of a 30 fps clip (3333 ms in whole ms) read 1.967 s, not 1.966 s.
TEST_F(StopwatchExport, TheDirectRoadReadsFramesAtTheVideosOwnRate)
{
    form1& w = start();
    if (w.AutoZoomMenu->isChecked())
        w.AutoZoomMenu_Click();
    w.UserCodec = "MJPEG Compressor";
    w.dlg.FileName = test::makeTestClip({"stopwatch_30fps_320x240", "avi", 320, 240, "30", 100, {"-c:v", "mjpeg", "-q:v", "2"}});
    w.loadNewFile();
    ASSERT_EQ(w.VideoCapX1->DurationMs(), 3333);
    w.markin = 30;
    w.markout = 90;
    w.StopWatch->setChecked(true);
    w.Slider1->setValue(89);
    w.Slider1_Scroll();
    ASSERT_EQ(w.textForm()->TimerText->text(), "1.967s");
    const QRect drawn = drawnBox(w.drawing.Picture1);
    ASSERT_FALSE(drawn.isEmpty());

    exportVideo(out.filePath("direct.avi"), false);
    exportVideo(out.filePath("frames.avi"), true);
    const QList<QImage> direct = framesAt(out.filePath("direct.avi"), {59});
    const QList<QImage> frames = framesAt(out.filePath("frames.avi"), {59});
    ASSERT_EQ(direct.size(), 1);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_LT(shareDiffering(direct[0], frames[0], drawn), 0.005);
}

// The stopwatch changes nothing of the picture but its own place: beyond its box, widened to
// the codec's 16-pixel blocks and one block more, the frames the direct road writes with it are
// pixel for pixel those it writes without it (no trip of the whole frame through RGB and back).
TEST_F(StopwatchExport, TheDirectRoadLeavesThePictureAroundTheStopwatchAsItWas)
{
    form1& w = startWithStopwatch();
    w.Slider1->setValue(30);
    w.Slider1_Scroll();
    const QRect drawn = drawnBox(w.drawing.Picture1);
    ASSERT_FALSE(drawn.isEmpty());
    const auto blocksPast = [](int pixels) { return (pixels + 15) / 16 * 16 + 16; };
    const QRect stopwatch(0, 0, blocksPast(drawn.right() + drawn.width() / 2), blocksPast(drawn.bottom() + 1));
    ASSERT_LT(stopwatch.width() * stopwatch.height(), 320 * 240 / 4);

    exportVideo(out.filePath("with.avi"), false);
    w.StopWatch->setChecked(false);
    exportVideo(out.filePath("without.avi"), false);
    const QList<int> positions{0, 30, 60};
    const QList<QImage> with = framesAt(out.filePath("with.avi"), positions);
    const QList<QImage> without = framesAt(out.filePath("without.avi"), positions);
    ASSERT_EQ(with.size(), 3);
    ASSERT_EQ(without.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(shareDiffering(with[i], without[i], drawn), 0.01) << "no stopwatch at frame " << positions[i];
        int changed = 0;
        for (int y = 0; y < with[i].height(); ++y)
            for (int x = 0; x < with[i].width(); ++x)
                changed += !stopwatch.contains(x, y) && with[i].pixel(x, y) != without[i].pixel(x, y);
        EXPECT_EQ(changed, 0) << "pixels changed beyond the stopwatch at frame " << positions[i];
    }
}

// The stopwatch top left and a line across the lower right are each patched where they lie:
// the picture between them is pixel for pixel the one the direct road writes with neither, as it
// is with the line alone (one rectangle round both would be most of the frame, which is then
// converted whole).
TEST_F(StopwatchExport, TheDirectRoadPatchesTheStopwatchAndADrawingEachWhereTheyLie)
{
    form1& w = startWithStopwatch();
    w.StopWatch->setChecked(false);
    exportVideo(out.filePath("bare.avi"), false);
    w.LineMenu_Click();
    const QSizeF shown = w.VideoCapX1->size();
    drag(w, {shown.width() * 0.6, shown.height() * 0.65}, {shown.width() * 0.95, shown.height() * 0.9});
    const QRect line = drawnBox(w.drawing.Picture1);
    ASSERT_TRUE(QRect(160, 120, 160, 120).contains(line)) << "the line lies in the lower right quarter";
    exportVideo(out.filePath("line.avi"), false);
    w.StopWatch->setChecked(true);
    w.Slider1->setValue(30);
    w.Slider1_Scroll();
    const QRect drawn = drawnBox(w.drawing.Picture1) & QRect(0, 0, 160, 120);
    ASSERT_FALSE(drawn.isEmpty());
    const QRect stopwatch(0, 0, drawn.right() + drawn.width() / 2, drawn.bottom() + 1);   // room for wider times
    exportVideo(out.filePath("both.avi"), false);

    const QList<int> positions{0, 30, 60};
    const QList<QImage> bare = framesAt(out.filePath("bare.avi"), positions);
    struct Case {
        const char* file;
        QList<QRect> parts;
    };
    const Case cases[] = {{"line.avi", {line}}, {"both.avi", {line, stopwatch}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QList<QImage> frames = framesAt(out.filePath(c.file), positions);
        ASSERT_EQ(frames.size(), 3);
        ASSERT_EQ(bare.size(), 3);
        QRegion patched;
        for (const QRect& part : c.parts)
            patched |= blocksRound(part);
        for (int i = 0; i < 3; ++i) {
            for (const QRect& part : c.parts)
                EXPECT_GT(shareDiffering(frames[i], bare[i], part), 0.003) << "a part missing at frame " << positions[i];
            int changed = 0;
            for (int y = 0; y < frames[i].height(); ++y)
                for (int x = 0; x < frames[i].width(); ++x)
                    changed += !patched.contains(QPoint(x, y)) && frames[i].pixel(x, y) != bare[i].pixel(x, y);
            EXPECT_EQ(changed, 0) << "pixels changed beyond the parts at frame " << positions[i];
        }
    }
}

// With the window on the screen, each step of the frame-by-frame road changes the shown player's
// frame, its overlay, the overlay's drawn area and the stopwatch's text: it composes the picture
// once for all of them (at its paint, or when the export takes it), not once for each.
TEST_F(StopwatchExport, TheFrameByFrameRoadComposesTheShownPlayerOncePerFrame)
{
    form1& w = startWithStopwatch();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const auto* player = dynamic_cast<const VideoCapXPlayer*>(w.VideoCapX1);
    ASSERT_NE(player, nullptr);
    const qint64 before = player->compositions();
    exportVideo(out.filePath("frames.avi"), true);
    ASSERT_EQ(test::probeVideo(out.filePath("frames.avi")).frames, 61);
    EXPECT_LE(player->compositions() - before, 61 + 4);   // and the run's start and end
}

// The 30 % layout leaves out a fifteenth of each picture's top left: the stopwatch shows in the
// part it keeps, as whole as in the picture itself, at each frame's own time.
TEST_F(StopwatchExport, TheClippedSideBySideShowsTheWholeStopwatch)
{
    form1& w = startWithStopwatch();
    w.openRightVideo(w.lastVideoFile);
    ASSERT_TRUE(w.VideoCapX3->Visible());
    const QList<int> positions{0, 30, 60};
    QList<QRect> shown;   // the stopwatch on the left picture at each position, canvas pixels
    for (int position : positions) {
        w.Slider1->setValue(30 + position);
        w.Slider1_Scroll();
        shown << drawnBox(w.drawing.Picture1);
        ASSERT_FALSE(shown.back().isEmpty());
    }

    exportClippedSideBySide(out.filePath("with.avi"));
    EXPECT_EQ(drawnBox(w.drawing.Picture1).topLeft(), shown[0].topLeft());   // back in its place on the screen
    w.StopWatch->setChecked(false);
    exportClippedSideBySide(out.filePath("without.avi"));
    const QList<QImage> with = framesAt(out.filePath("with.avi"), positions);
    const QList<QImage> without = framesAt(out.filePath("without.avi"), positions);
    ASSERT_EQ(with.size(), 3);
    ASSERT_EQ(without.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The left picture at two thirds, 0.15 of the height down; the right one covers it from the middle on.
        const QSize frame = with[i].size();
        const QRectF left = fittedInto(QSizeF(320, 240), QRectF(0, 0.15 * frame.height(), frame.width() / 1.5,
                                                                frame.height() / 1.5));
        const double scale = left.width() / 320;
        const QRect expected = QRectF(left.x() + shown[i].x() * scale, left.y() + shown[i].y() * scale,
                                      shown[i].width() * scale, shown[i].height() * scale).toRect();
        const QRect area = QRect(0, int(left.y()), frame.width() / 2, int(left.height()));
        const QRect stopwatch = boxDiffering(with[i], without[i], area);
        EXPECT_NEAR(stopwatch.left(), expected.left(), 3) << "frame " << positions[i];
        EXPECT_NEAR(stopwatch.right(), expected.right(), 3) << "frame " << positions[i];
        EXPECT_NEAR(stopwatch.top(), expected.top(), 3) << "frame " << positions[i];
    }
}
