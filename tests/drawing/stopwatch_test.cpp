// The stopwatch text, and the overlay an export lays over each frame while it shows.
#include "drawing/stopwatch.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace kestrova;

TEST(Stopwatch, TimeFromMarkInEitherSide)
{
    struct Case {
        double slider, markin, frameLenMS;
        const char* text;
    };
    const Case cases[] = {
        {100, 100, 33.3667, "0.000s"},
        {110, 100, 33.3667, "0.334s"},
        {90, 100, 33.3667, "0.334s"},   // before Mark In reads like after it
        {130, 100, 33.3667, "1.001s"},
        {25, 0, 40, "1.000s"},
        {1, 0, 0.5, "0.001s"},          // 0.0005 s: halves away from zero
        {0, 0, 0, "0.000s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stopwatchText(c.slider, c.markin, c.frameLenMS), c.text) << c.slider << " " << c.markin;
}

// A frame lasts as long as the video's own rate says; a frame length from a duration in whole
// ms (3333 ms for 100 frames at 30 fps) only stands in where the video states no rate.
TEST(Stopwatch, FramesLastAsLongAsTheVideosOwnRateSays)
{
    struct Case {
        double rate, frameLenMS;
        const char* text;   // frame 89 with Mark In 30: 59 frames
    };
    const Case cases[] = {
        {30, 33.33, "1.967s"},
        {30000.0 / 1001, 33.367, "1.969s"},
        {0, 33.33, "1.966s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stopwatchText(89, 30, stopwatchFrameLength(c.rate, c.frameLenMS)), c.text) << c.rate;
}

namespace {

// The overlay over the left video as a whole redraw with the stopwatch at `frame` leaves it.
QImage wholeRedraw(DrawingModel model, OverlayTexts texts, const OverlayStyle& style, QSize video, qint64 frame,
                   double markin, double frameLenMS)
{
    texts.TimerText = stopwatchText(double(frame), markin, frameLenMS);
    paintOverlay(model, texts, style);
    return leftVideoOverlay(model.Picture1, video);
}

// Drawings crossing the texts: a line, a rectangle, the grid and a free-hand stroke.
DrawingModel drawingsOverTheTexts(QSize canvas)
{
    DrawingModel model;
    model.resizeCanvas(canvas.width(), canvas.height());
    model.Lines[0].Visible = true;
    model.Lines[0].X2 = 2400;
    model.Lines[0].Y1 = 300;
    model.Lines[0].Y2 = 600;
    model.Lines[0].BorderColor = 0xFF0000;
    model.Shape1[0] = {true, 150, 150, 900, 450, 0, 0x00FFFF};
    model.gridOn = true;
    model.gridColor = 0x808080;
    model.Picture2.fill(Qt::white);
    QPainter(&model.Picture2).fillRect(10, 0, 3, canvas.height(), Qt::black);
    model.layerBlank = false;
    model.FreeHandDrawing = true;
    model.Angle2Present = true;
    model.Angle1String = "32 degrees";
    model.Angle1Color = 0x0000FF;
    return model;
}

} // namespace

// Each frame's patch laid over the base gives the pixels a whole redraw gives, as the time grows
// wider and narrower, on a canvas as large as the video and on one twice as wide (the right
// player's), with the texts where the screen has them and moved in.
TEST(Stopwatch, EachFramesPatchOverTheBaseIsTheWholeRedraw)
{
    const double markin = 50, frameLenMS = 40;
    const qint64 frames[] = {0, 49, 50, 51, 300, 2550, 2551, 60, 3};   // 2.000s .. 100.040s and back
    const struct {
        QSize canvas;
        QPoint textOrigin;
    } cases[] = {{{320, 240}, {}}, {{640, 240}, {21, 16}}};
    for (const auto& c : cases) {
        const QSize video(320, 240);
        const DrawingModel model = drawingsOverTheTexts(c.canvas);
        const OverlayTexts texts{"Serve\nsecond try", "45 degrees", QString(), 12, 0x0000FF};
        OverlayStyle style;
        style.vendorLink = "www.example.com";
        style.textOrigin = c.textOrigin;
        StopwatchOverlay overlay = stopwatchOverlays(model, texts, style, video, markin, frameLenMS);
        ASSERT_EQ(overlay.base, wholeRedraw(model, texts, style, video, qint64(markin), markin, frameLenMS));
        for (qint64 frame : frames) {
            const OverlayPatch patch = overlay.patchOfFrame(frame);
            QImage laid = overlay.base;
            QPainter painter(&laid);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(patch.at, patch.picture);
            painter.end();
            EXPECT_EQ(laid, wholeRedraw(model, texts, style, video, frame, markin, frameLenMS))
                << "frame " << frame << " canvas " << c.canvas.width();
            EXPECT_LT(patch.picture.width() * patch.picture.height(), video.width() * video.height() / 2)
                << "frame " << frame;   // the texts' part, not the whole overlay
        }
    }
}
