#include "export/exportcanvas.h"
#include "export/mergedwindow.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {
// Frames whose parts tell where a canvas pixel came from: a top half, a bottom half, and a band of
// a fifteenth of the size along the left and top edges.
const QRgb LTop = qRgb(200, 0, 0), LBot = qRgb(0, 160, 0), LBand = qRgb(255, 0, 255);
const QRgb RTop = qRgb(0, 0, 220), RBot = qRgb(230, 230, 0), RBand = qRgb(0, 255, 255);
const QRgb Black = qRgb(0, 0, 0), White = qRgb(255, 255, 255);

QImage frame(QSize size, QRgb top, QRgb bottom, QRgb band)
{
    QImage f(size, QImage::Format_RGB32);
    QPainter p(&f);
    const int w = size.width(), h = size.height();
    p.fillRect(0, 0, w, h / 2, top);
    p.fillRect(0, h / 2, w, h - h / 2, bottom);
    p.fillRect(0, 0, w / 15, h, band);
    p.fillRect(0, 0, w, h / 15, band);
    return f;
}

bool contains(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

struct Probe { int x, y; QRgb colour; };

ExportFrameInput comparison(ComparisonLayout layout, bool centre, QSize frameSize = {300, 300})
{
    ExportFrameInput in;
    in.source = ExportFrameInput::Source::Comparison;
    in.layout = layout;
    in.centerVideo = centre;
    in.left = frame(frameSize, LTop, LBot, LBand);
    in.right = frame(frameSize, RTop, RBot, RBand);
    return in;
}
} // namespace

TEST(ExportCanvas, ComparisonLayoutsPlaceBothFrames)
{
    using L = ComparisonLayout;
    struct Case {
        const char* what;
        L layout;
        bool centre;
        std::vector<Probe> probes;  // on a 300 x 300 canvas, black background
    };
    const Case cases[] = {
        // Halves at (0, 75) and (150, 75), 150 x 150 each.
        {"50% centred", L::SideBySide50, true,
         {{75, 30, Black}, {75, 120, LTop}, {75, 200, LBot}, {5, 150, LBand}, {225, 120, RTop},
          {225, 200, RBot}, {155, 150, RBand}, {75, 270, Black}}},
        {"50% at the top", L::SideBySide50, false,
         {{75, 60, LTop}, {75, 120, LBot}, {225, 60, RTop}, {75, 200, Black}, {225, 200, Black}}},
        // Left whole; right 120 x 120 from x 200, its last fifteenth cut off at the edge.
        {"1/3 overlay", L::Overlay13, false,
         {{100, 100, LTop}, {100, 250, LBot}, {250, 30, RTop}, {250, 100, RBot}, {250, 130, LTop},
          {299, 50, RTop}, {205, 60, RBand}}},
        // Top halves only: left over right.
        {"hi/low", L::HiLow, true,
         {{150, 75, LTop}, {150, 140, LTop}, {150, 180, RTop}, {150, 290, RTop}, {10, 160, RBand},
          {10, 75, LBand}}},
        // Two thirds from (0, 45) and (150, 45), read from a fifteenth in: the bands never show,
        // and a band of background is left below each picture.
        {"30% centred", L::Clipped30, true,
         {{75, 20, Black}, {75, 60, LTop}, {75, 200, LBot}, {140, 100, LTop}, {160, 100, RTop},
          {250, 200, RBot}, {75, 240, Black}, {299, 60, RTop}}},
        {"30% at the top", L::Clipped30, false, {{75, 10, LTop}, {160, 10, RTop}, {75, 195, Black}}},
    };
    for (const Case& c : cases) {
        const QImage out = composeExportFrame(comparison(c.layout, c.centre), {300, 300}, true);
        ASSERT_EQ(out.size(), QSize(300, 300));
        for (const Probe& p : c.probes)
            EXPECT_EQ(out.pixel(p.x, p.y), p.colour) << c.what << " at " << p.x << "," << p.y;
        if (c.layout == L::HiLow) {
            EXPECT_FALSE(contains(out, LBot)) << c.what;
            EXPECT_FALSE(contains(out, RBot)) << c.what;
        }
        if (c.layout == L::Clipped30) {
            EXPECT_FALSE(contains(out, LBand)) << c.what;
            EXPECT_FALSE(contains(out, RBand)) << c.what;
        }
    }
}

TEST(ExportCanvas, CroppedLayoutsReadTheFrameAtItsOwnSize)
{
    // A canvas twice the frames' size: the frames are scaled, never read beyond their edges.
    const QSize frames(300, 150);
    const QImage hiLow = composeExportFrame(comparison(ComparisonLayout::HiLow, true, frames), {600, 300}, true);
    for (const Probe& p : {Probe{150, 75, LTop}, Probe{590, 100, LTop}, Probe{590, 250, RTop}})
        EXPECT_EQ(hiLow.pixel(p.x, p.y), p.colour) << "hi/low at " << p.x << "," << p.y;
    EXPECT_FALSE(contains(hiLow, LBot));
    EXPECT_FALSE(contains(hiLow, Black));

    const QImage clipped = composeExportFrame(comparison(ComparisonLayout::Clipped30, true, frames), {600, 300}, false);
    for (const Probe& p : {Probe{100, 60, LTop}, Probe{590, 100, RTop}, Probe{590, 200, RBot}, Probe{100, 10, White}})
        EXPECT_EQ(clipped.pixel(p.x, p.y), p.colour) << "30% at " << p.x << "," << p.y;
    EXPECT_FALSE(contains(clipped, RBand));
}

TEST(ExportCanvas, SingleFrameFillsTheCanvasAndAMissingFrameLeavesTheBackground)
{
    ExportFrameInput in;
    in.source = exportFrameSource(true, false, 1, false); // comparison asked, right player hidden
    ASSERT_EQ(in.source, ExportFrameInput::Source::LeftVideo);
    in.left = frame({320, 240}, LTop, LBot, LBand);
    in.right = frame({320, 240}, RTop, RBot, RBand);
    const QImage out = composeExportFrame(in, {640, 480}, true);
    EXPECT_EQ(out.pixel(320, 100), LTop);
    EXPECT_EQ(out.pixel(320, 400), LBot);
    EXPECT_EQ(out.pixel(639, 479), LBot);
    EXPECT_FALSE(contains(out, RTop));

    in.left = QImage();
    EXPECT_EQ(composeExportFrame(in, {64, 48}, false).pixel(32, 24), White);
}

TEST(ExportCanvas, SourceOfTheFrame)
{
    using S = ExportFrameInput::Source;
    struct Case { bool ticked, rightShown; int panel; bool strip; S source; };
    const Case cases[] = {
        {true, true, 1, false, S::Comparison},   {true, true, 0, true, S::Comparison},
        {true, false, 1, false, S::LeftVideo},   {false, true, 1, false, S::LeftVideo},
        {false, false, 0, false, S::CanisterPicture}, {false, false, 0, true, S::FilmStrip},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportFrameSource(c.ticked, c.rightShown, c.panel, c.strip), c.source)
            << c.ticked << c.rightShown << c.panel << c.strip;
}

TEST(ExportCanvas, CanisterPictureWithItsVisibleKiteTail)
{
    ExportFrameInput in;
    in.source = ExportFrameInput::Source::CanisterPicture;
    in.canisterPicture = frame({100, 100}, LTop, LBot, LBand);
    // End points in twips, drawn unscaled: (30, 200) to (270, 200) in canvas pixels.
    in.kiteTail = {
        {true, {450, 3000}, {4050, 3000}, 3, 0x00FF00},
        {false, {450, 3600}, {4050, 3600}, 3, 0xFF0000},
    };
    const QImage out = composeExportFrame(in, {300, 300}, true);
    EXPECT_EQ(out.pixel(150, 200), qRgb(0, 255, 0));
    EXPECT_EQ(out.pixel(150, 100), LTop);
    EXPECT_EQ(out.pixel(150, 240), LBot);
    EXPECT_FALSE(contains(out, qRgb(0, 0, 255)));
}

TEST(ExportCanvas, FilmStripTilesFollowTheFirstVisibleRow)
{
    ExportFrameInput in;
    in.source = ExportFrameInput::Source::FilmStrip;
    const QRgb colours[] = {qRgb(10, 0, 0), qRgb(20, 0, 0), qRgb(30, 0, 0), qRgb(40, 0, 0),
                            qRgb(50, 0, 0), qRgb(60, 0, 0)};
    const long tops[] = {0, 0, 0, 1500, 1500, 1500}; // two rows of three
    for (int i = 0; i < 6; ++i) {
        QImage tile(40, 30, QImage::Format_RGB32);
        tile.fill(colours[i]);
        in.filmStrip.append({tile, tops[i]});
    }
    // From tile 0: three columns, cells of 100 x 100, two rows; each 4:3 tile is centred in its
    // cell at its own shape, 100 x 75.
    QImage out = composeExportFrame(in, {300, 300}, false);
    for (const Probe& p : {Probe{50, 50, colours[0]}, Probe{250, 50, colours[2]}, Probe{50, 150, colours[3]},
                           Probe{250, 186, colours[5]}, Probe{250, 190, White}, Probe{50, 250, White}})
        EXPECT_EQ(out.pixel(p.x, p.y), p.colour) << "from 0 at " << p.x << "," << p.y;

    // From tile 1 the first row holds two: cells of 150 x 150.
    in.firstTile = 1;
    out = composeExportFrame(in, {300, 300}, false);
    for (const Probe& p : {Probe{75, 75, colours[1]}, Probe{225, 75, colours[2]}, Probe{75, 225, colours[3]},
                           Probe{225, 225, colours[4]}})
        EXPECT_EQ(out.pixel(p.x, p.y), p.colour) << "from 1 at " << p.x << "," << p.y;
}

// A canvas handed over to be drawn on keeps what the last composition left, and what someone
// else still holds of it (the screen) stays as it was; a recycled canvas is drawn over whole.
TEST(ExportCanvas, AHandedOverCanvasKeepsItsPicturesAndLeavesHeldOnesAlone)
{
    Merged& merged = *Merged::instance();
    merged.clearCanvas();
    EXPECT_TRUE(merged.takeCanvas().isNull());
    const QSize size(64, 48);
    for (const QRgb colour : {LTop, LBot, RTop}) {
        SCOPED_TRACE(colour);
        QImage drawn(size, QImage::Format_RGB32);
        drawn.fill(colour);
        merged.setCanvas(drawn);
        drawn = QImage();
        const QImage held = merged.canvas(); // as the screen holds what it shows
        QImage canvas = merged.takeCanvas();
        EXPECT_TRUE(merged.canvas().isNull());
        ASSERT_EQ(canvas.size(), size);
        EXPECT_EQ(canvas.pixel(10, 10), colour);
        EXPECT_NE(canvas.constBits(), held.constBits());
        canvas.fill(Black);
        EXPECT_EQ(held.pixel(10, 10), colour);
        merged.setCanvas(canvas);
    }
    ExportFrameInput input;
    input.source = ExportFrameInput::Source::LeftVideo;
    input.left = frame(size, LTop, LBot, LBand);
    QImage recycled(size, QImage::Format_RGB32);
    recycled.fill(White);
    const uchar* memory = recycled.constBits();
    const QImage out = composeExportFrame(input, size, true, std::move(recycled));
    EXPECT_EQ(out.constBits(), memory);
    EXPECT_FALSE(contains(out, White));
    merged.clearCanvas();
}
