#include "drawing/overlayrenderer.h"

#include "controls/syntheticframesource.h"
#include "controls/videocapxplayer.h"
#include "drawing/overlaytext.h"
#include "drawingbench.h"
#include "support/waiting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace kestrova;
using namespace kestrova::test;

namespace {

int overlayCalls(const FakeVideoCapX& view)
{
    return int(view.calls.filter("SetOverlayBitmap").size());
}

QString lastOverlayCall(const FakeVideoCapX& view)
{
    const QStringList calls = view.calls.filter("SetOverlayBitmap");
    return calls.isEmpty() ? QString() : calls.last();
}

// A left and a right player on synthetic 320x240 videos, laid out as a comparison lays them: the
// right one takes the canvas from 320 pixels along.
struct TwoPlayers {
    FrameSourceInfo info{10, 400, 320, 240, 25, false};
    std::shared_ptr<SyntheticStats> stats = std::make_shared<SyntheticStats>();
    VideoCapXPlayer left{nullptr, source()}, right{nullptr, source()};
    OverlayViews views{&left, &right, true, nullptr, 320, 240, 320, 240, 320, {}, {}};
    bool opened = left.OpenFile("left.avi") == 0 && right.OpenFile("right.avi") == 0;

    FrameSourceFactory source()
    {
        return [this](const QString&, QString*) -> std::unique_ptr<FrameSource> {
            return std::make_unique<SyntheticFrameSource>(info, stats);
        };
    }
};

} // namespace

// Each tool drawn with the mouse on the left player: its colour where the item runs, white
// where it does not, and no other colour anywhere (no blend with the transparent white).
TEST(OverlayRenderer, EachToolPaintsItsItemInOneColourWithoutFringe)
{
    struct Case {
        const char* name;
        std::function<void(DrawingBench&)> draw;
        QPoint inked, blank;
        long colour;
    };
    const long green = 0x00FF00, blue = 0xFF0000, red = 0x0000FF;
    const Case cases[] = {
        {"line", [](DrawingBench& b) { b.tools.LineMenu(); b.drag({1500, 1500}, {3000, 1500}); },
         {150, 100}, {150, 110}, green},
        {"rectangle", [](DrawingBench& b) { b.tools.SquareMenu(); b.drag({1500, 1500}, {3000, 3000}); },
         {150, 100}, {150, 150}, green},
        {"circle", [](DrawingBench& b) { b.tools.CircleMenu(); b.drag({1500, 1500}, {3000, 3000}); },
         {200, 150}, {150, 150}, green},
        {"arrow", [](DrawingBench& b) { b.tools.DrawGridOrBox(3); b.drag({1500, 1500}, {1500, 1500}); },
         {120, 100}, {90, 100}, green},
        {"angle", [](DrawingBench& b) {
             b.tools.anglemenu();
             b.drag({1500, 1500}, {3000, 1500});
             b.drag({3000, 1500}, {3000, 3000});
         }, {200, 140}, {150, 150}, green},
        {"free hand", [](DrawingBench& b) { b.tools.DrawGridOrBox(2); b.drag({1500, 1500}, {3000, 1500}); },
         {150, 100}, {150, 110}, green},
        {"grid", [](DrawingBench& b) { b.tools.DrawGridOrBox(0); }, {33, 10}, {40, 40}, green},
        {"blue line", [](DrawingBench& b) {
             b.tools.chooseColour(blue);
             b.tools.LineMenu();
             b.drag({1500, 1500}, {1500, 3000});
         }, {100, 150}, {110, 150}, blue},
        {"clock", [](DrawingBench& b) {
             b.clock = QImage(8, 8, QImage::Format_RGB32);
             b.clock.fill(QColor(255, 0, 0));
             b.tools.DrawGridOrBox(6);
             b.drag({1500, 1500}, {3000, 3000});
         }, {150, 150}, {90, 150}, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingBench bench;
        bench.texts.textColour = 0;  // black: no text shadow, so the angle text is in the tool colour
        c.draw(bench);
        const QImage overlay = bench.left.overlay();
        ASSERT_FALSE(overlay.isNull());
        EXPECT_EQ(overlay, bench.model.Picture1);
        EXPECT_EQ(at(overlay, c.inked.x(), c.inked.y()), rgbOf(c.colour));
        EXPECT_EQ(at(overlay, c.blank.x(), c.blank.y()), 0xFFFFFFu);
        EXPECT_EQ(inkColours(overlay), QSet<QRgb>{rgbOf(c.colour)});
    }
}

// The guide lines stand 500 twips wider than the circle; a drag right of its centre and below
// its middle moves them, a drag left or above leaves them.
TEST(OverlayRenderer, CircleWithGuideLines)
{
    DrawingBench bench;
    bench.tools.CircLineOpt();
    bench.drag({1500, 1500}, {3000, 3000});  // centre 2250, 2250
    EXPECT_EQ(bench.model.toolSelection, "linecirc1");
    // The guide lines take their colour at the press that moves them; until then the last one.
    const QImage first = bench.model.Picture1;
    EXPECT_NE(at(first, 83, 200), 0xFFFFFFu);   // 2250 - 1250 twips
    EXPECT_NE(at(first, 217, 200), 0xFFFFFFu);  // 2250 + (1500 + 500) / 2

    bench.drag({3500, 2500}, {3500, 2500});           // width 2 x 1250, length 250
    const QImage second = bench.model.Picture1;
    EXPECT_EQ(at(second, 67, 160), rgbOf(0x00FF00));
    EXPECT_EQ(at(second, 233, 160), rgbOf(0x00FF00));
    EXPECT_EQ(at(second, 67, 175), 0xFFFFFFu);
    EXPECT_EQ(at(second, 83, 200), 0xFFFFFFu);
    EXPECT_EQ(bench.model.toolSelection, "step");

    bench.tools.CircLineOpt();
    bench.drag({1500, 1500}, {3000, 3000});
    const float width = bench.model.circlineWidth, height = bench.model.circlineHeight;
    bench.drag({2000, 1000}, {2000, 1000});           // left of the centre, above the middle
    EXPECT_EQ(bench.model.circlineWidth, width);
    EXPECT_EQ(bench.model.circlineHeight, height);
}

TEST(OverlayRenderer, OvalSlotsAreCirclesOfTheirHeight)
{
    DrawingBench bench;
    ShapeItem& s = bench.model.Shape1[4];
    s = {true, 1500, 1500, 3000, 1500, 2, 0xFF0000, 1};  // box 100..300 x 100..200 px
    bench.overlay.refreshPicturebox();
    const QImage overlay = bench.left.overlay();
    EXPECT_EQ(at(overlay, 250, 150), rgbOf(0xFF0000));  // radius 50 around (200, 150)
    EXPECT_EQ(at(overlay, 200, 100), rgbOf(0xFF0000));
    EXPECT_EQ(at(overlay, 298, 150), 0xFFFFFFu);        // an ellipse would reach x 300
    EXPECT_EQ(at(overlay, 102, 150), 0xFFFFFFu);
}

TEST(OverlayRenderer, GridReachesTheWidthOfADoubleCanvas)
{
    DrawingBench bench;
    bench.model.resizeCanvas(640, 240);
    bench.tools.GridMenu();
    EXPECT_TRUE(bench.gridTick);
    const QImage overlay = bench.left.overlay();
    EXPECT_EQ(at(overlay, 630, 33), rgbOf(0x00FF00));  // horizontal line at 500 twips
    EXPECT_EQ(at(overlay, 633, 100), rgbOf(0x00FF00)); // vertical line at 9500 twips
    EXPECT_EQ(bench.model.canvasPenWidth, 1);
}

// Texts are written at the top left: a black shadow first unless the text colour is black,
// then the texts in the drawing colour; each text line one line lower.
TEST(OverlayRenderer, TextsShadowAndPlacement)
{
    struct Case {
        long textColour;
        QSet<QRgb> colours;
    };
    const Case cases[] = {{0x0000FF, {rgbOf(0), rgbOf(0x00FF00)}}, {0, {rgbOf(0x00FF00)}}};
    for (const Case& c : cases) {
        DrawingBench bench;
        bench.texts.textColour = c.textColour;
        bench.texts.PictureText = "Ab\r\nCd";
        bench.texts.TimerText = "1.001s";
        bench.overlay.refreshPicturebox();
        const QImage overlay = bench.left.overlay();
        EXPECT_EQ(inkColours(overlay), c.colours);

        QRect box;
        for (QPoint p : inkedPixels(overlay))
            box |= QRect(p, QSize(1, 1));
        const int lineHeight = QFontMetrics(canvasFont(12)).height();
        EXPECT_LE(box.left(), 3);
        EXPECT_LE(box.top(), lineHeight / 2);
        EXPECT_GT(box.bottom(), 2 * lineHeight);   // three lines: two picture lines, the stopwatch
        EXPECT_LE(box.bottom(), 3 * lineHeight + 2);
    }
}

// The first angle kept as text in its own colour; later texts in the current angle's colour.
TEST(OverlayRenderer, FrozenAngleTextKeepsItsColour)
{
    DrawingBench bench;
    bench.texts.textColour = 0;
    bench.model.Angle2Present = true;
    bench.model.Angle1String = "30 degrees";
    bench.model.Angle1Color = 0xFF0000;
    bench.model.angle1.BorderColor = 0x0000FF;
    bench.texts.PictureText = "X";
    bench.overlay.refreshPicturebox();
    EXPECT_EQ(inkColours(bench.left.overlay()), (QSet<QRgb>{rgbOf(0xFF0000), rgbOf(0x0000FF)}));
}

// The rows of `picture` that hold the colour `bgr`.
static QSet<int> rowsOf(const QImage& picture, long bgr)
{
    QSet<int> rows;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) == rgbOf(bgr))
                rows << y;
    return rows;
}

// A kept first angle's text and the picture text never share a row, at any font size and on a
// canvas of more pixels than the screen shows: not in the overlay, nor in the player's picture
// (what snapshots and exports take), nor on the screen.
TEST(OverlayRenderer, KeptAngleTextAndPictureTextAreWrittenOnLinesOfTheirOwn)
{
    constexpr long kAngleColour = 0xFF0000, kTextColour = 0x0000FF, kShadow = 0;
    const struct { int fontsz; double scale; } cases[] = {{8, 1}, {12, 1}, {24, 1}, {36, 2}, {100, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "font " << c.fontsz << ", scale " << c.scale);
        DrawingModel model;
        model.resizeCanvas(960, 720);
        model.Angle2Present = true;
        model.Angle1String = "135 degrees";
        model.Angle1Color = kAngleColour;
        model.angle1.BorderColor = kTextColour;
        OverlayTexts texts{"Keep head still", QString(), QString(), c.fontsz, 0x00FFFF};
        OverlayStyle style;
        style.videoPixelsPerScreenPixel = c.scale;
        ASSERT_TRUE(paintOverlay(model, texts, style));

        FrameSourceInfo info{10, 400, 960, 720, 25, false};
        VideoCapXPlayer player(nullptr, [&](const QString&, QString*) -> std::unique_ptr<FrameSource> {
            return std::make_unique<SyntheticFrameSource>(info, std::make_shared<SyntheticStats>());
        });
        ASSERT_EQ(player.OpenFile("clip.avi"), 0);
        player.resize(960, 720);
        player.show();
        OverlayViews views{&player, nullptr, false, nullptr, 960, 720, 0, 0, 0, {}, {}};
        handOverOverlay(model.Picture1, model.Picture1Drawn, true, 1, views);
        QImage screen;   // the picture reaches the screen through the player's event queue
        ASSERT_TRUE(QTest::qWaitFor([&] {
            screen = player.grab().toImage();
            return !rowsOf(screen, kAngleColour).isEmpty();
        }, kestrova::test::kPatienceMs));
        const struct { const char* where; QImage picture; } shown[] = {
            {"overlay", model.Picture1},
            {"player's picture", player.CurrentPicture()},
            {"screen", screen},
        };
        for (const auto& s : shown) {
            const QSet<int> angle = rowsOf(s.picture, kAngleColour), text = rowsOf(s.picture, kTextColour);
            ASSERT_FALSE(angle.isEmpty()) << s.where;
            ASSERT_FALSE(text.isEmpty()) << s.where;
            EXPECT_LT(*std::max_element(angle.begin(), angle.end()), *std::min_element(text.begin(), text.end()))
                << s.where << ": the picture text starts below the angle text";
        }
        EXPECT_FALSE(rowsOf(model.Picture1, kShadow).intersects(rowsOf(model.Picture1, kAngleColour)))
            << "the shadow follows the picture text";
    }
}

TEST(OverlayRenderer, AngleTextFollowsTheReadoutWhileTheAngleIsDrawn)
{
    const std::pair<const char*, const char*> cases[] = {
        {"44.5", " 44 degrees"}, {"45.5", " 46 degrees"}, {"", " 0 degrees"},
        {"90", " 90 degrees"}, {"Lines do not create an Arc!", " 0 degrees"},
    };
    for (const auto& [readout, text] : cases)
        EXPECT_EQ(angleTextFromReadout(readout), text);

    DrawingBench bench;
    bench.model.angle1 = {true, 0, 0, 1500, 0, 0x00FF00, 1, ""};
    bench.model.angle2 = {false, 0, 0, 0, 1500, 0, 1, ""};
    bench.model.AngleText = "44.5";
    bench.overlay.refreshPicturebox();
    EXPECT_EQ(bench.texts.AngleText, " 44 degrees");

    bench.model.angle1.Tag = "drawn";
    bench.texts.AngleText = "my angle";
    bench.overlay.refreshPicturebox();
    EXPECT_EQ(bench.texts.AngleText, "my angle");
}

// Writing the angle text asks for a redraw from inside the redraw: it runs once after the
// outer one, not nested, and the last picture handed over holds the new text.
TEST(OverlayRenderer, RedrawAskedForDuringARedrawRunsOnceAfterIt)
{
    DrawingBench bench;
    bench.model.angle1 = {true, 0, 1500, 1500, 1500, 0x00FF00, 1, ""};
    bench.model.AngleText = "45";
    bench.overlay.refreshPicturebox();
    EXPECT_EQ(bench.angleTextWrites, 1);
    EXPECT_EQ(overlayCalls(bench.left), 2);
    EXPECT_EQ(bench.texts.AngleText, " 45 degrees");
    EXPECT_EQ(bench.left.overlay(), bench.model.Picture1);

    bench.overlay.refreshPicturebox();  // same text: no change action, one hand-over
    EXPECT_EQ(overlayCalls(bench.left), 3);
}

TEST(OverlayRenderer, NothingDrawnClearsEveryViewThatShowsTheOverlay)
{
    DrawingBench bench;
    bench.rightShown = true;
    bench.panel = 2;
    bench.style.vendorLink = "www.example.com";  // alone it does not count as a drawing
    for (FakeVideoCapX* v : {&bench.left, &bench.right, &bench.camera})
        v->calls.clear();
    bench.overlay.refreshPicturebox();
    for (FakeVideoCapX* v : {&bench.left, &bench.right, &bench.camera}) {
        EXPECT_EQ(v->calls, QStringList{"SetOverlayBitmap(0,0,0)"});
        EXPECT_TRUE(v->overlay().isNull());
    }
    EXPECT_EQ(bench.playerRefreshes, 1);

    bench.isPlaying = true;
    bench.overlay.refreshPicturebox();
    EXPECT_EQ(bench.playerRefreshes, 1);  // players are sought only when nothing plays
}

TEST(OverlayRenderer, HandOverByPanelAndFrameSize)
{
    struct Case {
        int panel;
        bool rightShown;
        long rightWidth;
        QString leftCall, rightCall, cameraCall;
    };
    const QString full = "SetOverlayBitmap(0,0,16777215)";
    const Case cases[] = {
        {1, true, 320, full, "SetOverlayBitmap(-320,0,16777215)", ""},
        {1, true, 640, full, full, ""},   // another frame size: its part, brought to its pixels
        {1, false, 320, full, "", ""},
        {2, false, 320, full, "", full},
    };
    for (const Case& c : cases) {
        DrawingBench bench;
        bench.panel = c.panel;
        bench.rightShown = c.rightShown;
        bench.rightWidth = c.rightWidth;
        bench.model.Lines[0] = {true, 0, 0, 1500, 1500, 0x00FF00, 1, ""};
        bench.overlay.refreshPicturebox();
        EXPECT_EQ(lastOverlayCall(bench.left), c.leftCall);
        EXPECT_EQ(lastOverlayCall(bench.right), c.rightCall);
        EXPECT_EQ(lastOverlayCall(bench.camera), c.cameraCall);
    }

    DrawingBench bench;  // another frame size is still cleared when nothing is drawn
    bench.rightShown = true;
    bench.rightWidth = 640;
    bench.overlay.refreshPicturebox();
    EXPECT_EQ(lastOverlayCall(bench.right), "SetOverlayBitmap(0,0,0)");
}

// The right player of another frame size gets the canvas part over its picture (letterboxed in
// the left player's box) at its own size: a point drawn there lands on the same point of its
// video; where the nudge bar moved the player past the canvas, the part is see-through white.
TEST(OverlayRenderer, TheRightVideosPartIsBroughtToItsOwnPixels)
{
    QImage canvas(640, 240, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    canvas.setPixel(320 + 160, 30 + 90, qRgb(255, 0, 0));   // the middle of the 16:9 picture beside
    const QImage part = rightVideoOverlay(canvas, 320, {320, 240}, {640, 360});
    ASSERT_EQ(part.size(), QSize(640, 360));
    EXPECT_EQ(part.pixel(320, 180), qRgb(255, 0, 0));
    EXPECT_EQ(part.pixel(316, 176), qRgb(255, 255, 255));

    const QImage moved = rightVideoOverlay(canvas, 480, {320, 240}, {640, 360});
    EXPECT_EQ(moved.pixel(639, 359), qRgb(255, 255, 255));
}

TEST(OverlayRenderer, VendorLinkIsWrittenNearTheFootWhenSomethingIsDrawn)
{
    DrawingBench bench;
    bench.style.vendorLink = "www.example.com";
    bench.texts.textColour = 0xFF0000;
    bench.model.Lines[0] = {true, 0, 0, 300, 0, 0x00FF00, 1, ""};
    bench.overlay.refreshPicturebox();
    QRect box;
    for (QPoint p : inkedPixels(bench.left.overlay()))
        if (p.y() > 100)
            box |= QRect(p, QSize(1, 1));
    EXPECT_GE(box.top(), 240 - 400 / 15 - 1);
    EXPECT_LT(box.bottom(), 240);
    EXPECT_EQ(inkColours(bench.left.overlay()), (QSet<QRgb>{rgbOf(0), rgbOf(0xFF0000), rgbOf(0x00FF00)}));
}

// During a lesson a redraw only marks itself owed; the lesson loop's call draws it once.
TEST(OverlayRenderer, LessonPacesTheRedraw)
{
    DrawingBench bench;
    bench.lessonActive = true;
    bench.lessonTag = "0";
    bench.left.calls.clear();
    bench.tools.LineMenu();
    bench.router.mouseDown(PointerView::LeftPlayer, 1, 0, 1500, 1500);
    for (int i = 0; i < 10; ++i)
        bench.router.mouseMove(PointerView::LeftPlayer, 1, 0, 1600 + 100 * i, 1500);
    EXPECT_EQ(overlayCalls(bench.left), 0);
    EXPECT_TRUE(bench.model.pictureRefreshNeeded);

    bench.lessonTag = "1";
    bench.overlay.refreshPicturebox();
    EXPECT_EQ(overlayCalls(bench.left), 1);
    EXPECT_EQ(bench.lessonSliders, -1);
    EXPECT_FALSE(bench.model.pictureRefreshNeeded);
    bench.overlay.refreshPicturebox();
    EXPECT_EQ(overlayCalls(bench.left), 1);  // nothing owed
}

// The overlay reaches the players' pictures: the right half of the double-width canvas lands
// on the right player, white stays see-through.
TEST(OverlayRenderer, OverlayReachesRealPlayers)
{
    TwoPlayers players;
    ASSERT_TRUE(players.opened);
    VideoCapXPlayer &left = players.left, &right = players.right;

    DrawingModel model;
    model.resizeCanvas(640, 240);
    model.Lines[0] = {true, 6000, 1500, 7500, 1500, 0x0000FF, 1, ""};   // x 400..500 px
    model.Lines[1] = {true, 1500, 3000, 3000, 3000, 0xFF0000, 1, ""};   // x 100..200 px, y 200
    ASSERT_TRUE(paintOverlay(model, {}, {}));
    handOverOverlay(model.Picture1, model.Picture1Drawn, true, 1, players.views);

    const QImage l = left.CurrentPicture(), r = right.CurrentPicture();
    EXPECT_EQ(r.pixel(130, 100) & 0xFFFFFF, 0xFF0000u);   // red, shifted by 320
    EXPECT_EQ(l.pixel(150, 200) & 0xFFFFFF, 0x0000FFu);   // blue
    EXPECT_EQ(r.pixel(150, 200), barCodeFrame(0, 320, 240).pixel(150, 200));
    EXPECT_EQ(l.pixel(150, 100), barCodeFrame(0, 320, 240).pixel(150, 100));

    handOverOverlay(model.Picture1, model.Picture1Drawn, false, 1, players.views);
    EXPECT_EQ(right.CurrentPicture(), barCodeFrame(0, 320, 240).convertToFormat(QImage::Format_RGB32));
}

// A redraw paints into a canvas no player holds: what the player was handed stays as it was, and
// the two canvases take turns instead of a new one being made for every redraw.
TEST(OverlayRenderer, RedrawsTakeTurnsOnTwoCanvasesAndLeaveTheHandedOneAlone)
{
    const FrameSourceInfo info{10, 400, 320, 240, 25, false};
    auto stats = std::make_shared<SyntheticStats>();
    VideoCapXPlayer player(nullptr, [&](const QString&, QString*) -> std::unique_ptr<FrameSource> {
        return std::make_unique<SyntheticFrameSource>(info, stats);
    });
    ASSERT_EQ(player.OpenFile("clip.avi"), 0);
    OverlayViews views{&player, nullptr, false, nullptr, 320, 240, 320, 240, 0, {}, {}};

    DrawingModel model;
    model.resizeCanvas(320, 240);
    std::vector<const uchar*> canvases;
    for (int redraw = 0; redraw < 4; ++redraw) {
        model.Lines[0] = {true, 0, float(300 * redraw), 4800, float(300 * redraw), 0x0000FF, 1, ""}; // row 20 x redraw
        ASSERT_TRUE(paintOverlay(model, {}, {}));
        handOverOverlay(model.Picture1, model.Picture1Drawn, true, 1, views);
        canvases.push_back(model.Picture1.constBits());
        // The player still shows this redraw's line after the next one is painted.
        if (redraw > 0) {
            EXPECT_EQ(player.CurrentPicture().pixel(100, 20 * redraw) & 0xFFFFFF, 0xFF0000u) << redraw; // red
        }
    }
    EXPECT_NE(canvases[0], canvases[1]);
    EXPECT_EQ(canvases[0], canvases[2]);
    EXPECT_EQ(canvases[1], canvases[3]);
}

// A redraw whites only what the redraws before it drew on its canvas, and the players lay only
// the drawn part over their frames: after every change (items moved, taken away, a grid, a
// free-hand layer, texts of another length, a thick pen) the canvas is exactly what a fresh
// canvas gets, and each player's picture exactly its frame with the whole canvas keyed over it.
TEST(OverlayRenderer, ARedrawLeavesNothingOfTheOneBeforeAndPlayersKeyOnlyTheDrawnPart)
{
    TwoPlayers players;
    ASSERT_TRUE(players.opened);
    VideoCapXPlayer &left = players.left, &right = players.right;

    struct Step {
        const char* name;
        std::function<void(DrawingModel&, OverlayTexts&, OverlayStyle&)> change;
    };
    const Step steps[] = {
        {"a line on each player and the stopwatch", [](DrawingModel& m, OverlayTexts& t, OverlayStyle&) {
             m.Lines[0] = {true, 300, 3000, 4500, 3300, 0x0000FF, 1, ""};
             m.Lines[1] = {true, 5500, 1000, 9000, 2500, 0xFF0000, 1, ""};
             t.TimerText = "12.345s";
         }},
        {"the lines moved, a shorter time", [](DrawingModel& m, OverlayTexts& t, OverlayStyle&) {
             m.Lines[0] = {true, 600, 600, 900, 3300, 0x0000FF, 1, ""};
             m.Lines[1] = {true, 6000, 3000, 6200, 500, 0xFF0000, 1, ""};
             t.TimerText = "1.2s";
         }},
        {"a circle and a rectangle, no text", [](DrawingModel& m, OverlayTexts& t, OverlayStyle&) {
             m.Shape1[0] = {true, 2000, 1000, 1500, 1500, 2, 0x00FF00, 1};
             m.Shape1[1] = {true, 3000, 2000, 1200, 600, 0, 0xFF0000, 1};
             t.TimerText.clear();
         }},
        {"a thick pen, an arrow, texts of two lines and the link", [](DrawingModel& m, OverlayTexts& t, OverlayStyle& s) {
             s.LineWidth = 1;
             s.vendorLink = "www.example.com";
             m.lightMouseOn = true;
             m.lightMouseX = 4000;
             m.lightMouseY = 1000;
             m.lightMouseColor = 0x00FFFF;
             t.PictureText = "Back swing\r\nImpact";
         }},
        {"the items taken away", [](DrawingModel& m, OverlayTexts& t, OverlayStyle& s) {
             m.Lines[0].Visible = false;
             m.Lines[1].Visible = false;
             m.Shape1[0].Visible = false;
             m.lightMouseOn = false;
             t.PictureText = "X";
             s.LineWidth = 5;
             s.vendorLink.clear();
         }},
        {"a grid", [](DrawingModel& m, OverlayTexts&, OverlayStyle&) {
             m.gridOn = true;
             m.gridColor = 0x808080;
         }},
        {"the grid gone, a free-hand stroke", [](DrawingModel& m, OverlayTexts&, OverlayStyle&) {
             m.gridOn = false;
             m.FreeHandDrawing = true;
             m.layerBlank = false;
             QPainter(&m.Picture2).fillRect(QRect(250, 200, 30, 10), Qt::black);
         }},
        {"the stroke cleared, an angle", [](DrawingModel& m, OverlayTexts& t, OverlayStyle&) {
             m.clearLayer();
             m.FreeHandDrawing = false;
             m.angle1 = {true, 1000, 1000, 2000, 1000, 0x00FF00, 1, "drawn"};
             m.angle2 = {true, 2000, 1000, 2000, 2500, 0x00FF00, 1, "drawn"};
             t.AngleText = "90 degrees";
         }},
    };

    DrawingModel model;
    model.resizeCanvas(640, 240);
    OverlayTexts texts;
    OverlayStyle style;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(model, texts, style);
        const bool drawn = paintOverlay(model, texts, style);
        handOverOverlay(model.Picture1, model.Picture1Drawn, drawn, 1, players.views);

        DrawingModel fresh = model;
        fresh.resizeCanvas(640, 240);
        fresh.Picture2 = model.Picture2.copy();
        fresh.layerBlank = model.layerBlank;
        paintOverlay(fresh, texts, style);
        ASSERT_EQ(model.Picture1, fresh.Picture1);

        Composition keyedWhole;
        keyedWhole.overlay = fresh.Picture1;
        const QImage frame = barCodeFrame(0, 320, 240).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(left.CurrentPicture(), composePicture(frame, keyedWhole));
        keyedWhole.overlayAt = QPoint(-320, 0);
        ASSERT_EQ(right.CurrentPicture(), composePicture(frame, keyedWhole));
    }
}
