/*
 * Checks how pointer gestures turn into steps, lines, angles, shapes and strokes, and how the
 * router corrects their positions on the way. A typical test builds a bench, arms a tool through
 * its menu call, sends a press, moves and a release through the router, then reads the slots in
 * the model, the host's log or the pixels. The tool has to be armed before the press that uses it.
 * Gestures are given in twips and pixel checks in pixels, 15 twips to each.
 */
#include "drawing/drawingtools.h"

#include "drawingbench.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::test;

// The step tool steps by the distance between two successive moves, past a threshold of 20
// twips on the analysis panel and 50 on the canister; never on the capture panel.
TEST(DrawingTools, StepDragThresholds)
{
    struct Case {
        int panel;
        bool playing, singleStepping;
        float step;
        int moves;
        QStringList steps;
    };
    // The first row travels 10 * 15 = 150 twips in all and still expects no step, because the
    // distance is taken from the previous move and not from the press. The third row expects one
    // step for each of its two moves.
    const Case cases[] = {
        {1, false, false, 15, 10, {}},
        {1, false, false, 25, 1, {"stepForward"}},
        {1, false, false, -25, 2, {"stepBack", "stepBack"}},
        {0, false, false, 40, 3, {}},
        {0, false, false, 60, 1, {"stepForward"}},
        {2, false, false, 100, 1, {}},
        {1, true, false, 100, 1, {}},
        {1, false, true, 100, 1, {}},
        {0, false, true, 60, 1, {"stepForward"}},  // single-step mode matters on the analysis panel only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "panel " << c.panel << " step " << c.step);
        DrawingBench bench;
        bench.panel = c.panel;
        bench.isPlaying = c.playing;
        bench.stepping = c.singleStepping;
        // The press sets the position that the first move is measured from, so a single move of 25
        // is already enough to step.
        bench.router.mouseDown(PointerView::LeftPlayer, 1, 0, 3000, 1000);
        // Drops whatever the press logged, so only the moves are judged.
        bench.log.clear();
        for (int i = 1; i <= c.moves; ++i)
            bench.router.mouseMove(PointerView::LeftPlayer, 1, 0, 3000 + c.step * i, 1000);
        EXPECT_EQ(bench.log.filter("step"), c.steps);
    }
}

TEST(PointerRouter, ZoomCorrection)
{
    struct Case {
        int level;
        float x, expected;
    };
    // Each level above 1 multiplies by 0.9, so level 3 gives 1000 * 0.9 * 0.9 = 810. Each level
    // below 0 multiplies by 1.1111, so level -3 takes 90 to about 123.45. The nested casts round
    // to float after every factor.
    const Case cases[] = {
        {1, 1000, 1000}, {2, 1000, 900}, {3, 1000, 810}, {-1, 1000, 1111.1f},
        {-2, 1000, float(float(1000 * 1.1111) * 1.1111)}, {-3, 90, float(float(float(90 * 1.1111) * 1.1111) * 1.1111)},
    };
    for (const Case& c : cases) {
        const QPointF p = zoomCorrected(c.level, c.x, c.x);
        EXPECT_FLOAT_EQ(float(p.x()), c.expected) << c.level;
        EXPECT_FLOAT_EQ(float(p.y()), c.expected) << c.level;
    }
}

// Each view's events reach the tools in drawing-frame twips: the right player adds its left
// position before the zoom correction; the canister's picture area takes no correction.
TEST(PointerRouter, ViewsOffsetsAndZoom)
{
    struct Case {
        PointerView view;
        int zoom;
        float x, landsAt;
    };
    // The second right player row fixes the order of the two corrections: (4800 + 100) * 0.9 =
    // 4410, while correcting first would give 4800 + 90 = 4890.
    const Case cases[] = {
        {PointerView::LeftPlayer, 3, 1000, 810},
        {PointerView::Canvas, -1, 1000, 1111.1f},
        {PointerView::RightPlayer, 1, 100, 4900},
        {PointerView::RightPlayer, 2, 100, 4410},
        {PointerView::Camera1, 2, 1000, 900},
        {PointerView::Image1, 3, 1000, 1000},
    };
    for (const Case& c : cases) {
        DrawingBench bench;
        bench.zoom = c.zoom;
        bench.tools.LineMenu();
        bench.router.mouseDown(c.view, 1, 0, c.x, c.x);
        // A line's first end is set by the press, so slot 0 shows where the event landed before
        // any move.
        EXPECT_FLOAT_EQ(bench.model.Lines[0].X1, c.landsAt) << int(c.view);
        bench.router.mouseUp(c.view, 1, 0, c.x, c.x);
    }

    // Both clicks go to one bench, so the left one has to take back the selection that the right
    // one made.
    DrawingBench bench;
    bench.drag(PointerView::RightPlayer, {100, 100}, {}, {100, 100});
    EXPECT_TRUE(bench.player2selected);
    EXPECT_TRUE(bench.log.contains("focus Slider3"));
    bench.drag(PointerView::LeftPlayer, {100, 100}, {}, {100, 100});
    EXPECT_FALSE(bench.player2selected);
}

TEST(PointerRouter, CameraInFullScreenOnlyLeavesFullScreen)
{
    DrawingBench bench;
    bench.panel = 2;
    bench.tools.LineMenu();
    bench.camera.Tag = "full";
    // The press is used up by leaving full screen: the tag is cleared, and the armed line tool
    // neither starts a line nor causes a redraw.
    bench.router.mouseDown(PointerView::Camera1, 1, 0, 1500, 1500);
    EXPECT_EQ(bench.camera.Tag, "");
    EXPECT_FALSE(bench.model.Lines[0].Visible);
    EXPECT_EQ(bench.redraws, 0);
}

TEST(DrawingTools, LineFollowsThePointerAndFeedsCalibration)
{
    DrawingBench bench;
    bench.tools.LineMenu();
    bench.drag(PointerView::LeftPlayer, {1000, 1000}, {{2000, 1500}}, {2000, 1500});
    const LineItem& line = bench.model.Lines[0];
    EXPECT_TRUE(line.Visible);
    EXPECT_EQ(std::vector<float>({line.X1, line.Y1, line.X2, line.Y2}), std::vector<float>({1000, 1000, 2000, 1500}));
    // The index names the next slot to fill, so it moves to 1 once slot 0 holds a finished line.
    EXPECT_EQ(bench.model.currentLine, 1);
    EXPECT_FALSE(bench.model.lineInProgress);
    EXPECT_TRUE(bench.log.contains("calibration 1000,1000-2000,1500"));
    // One save and one restore are expected for the whole gesture, in that order.
    EXPECT_EQ(bench.log.filter("CanState"), (QStringList{"saveCanState", "restoreCanState"}));
}

TEST(DrawingTools, AngleArmsFreezeOnceThenReplace)
{
    DrawingBench bench;
    // Draws a level arm 1000 twips to the right, then a second one straight down from its end,
    // which makes 90 degrees. The tool must be armed again for each angle, because it falls back
    // to "step" after the second arm.
    auto drawAngle = [&](float x) {
        bench.tools.anglemenu();
        bench.drag({x, 1000}, {x + 1000, 1000});
        bench.drag({x + 1000, 1000}, {x + 1000, 2000});
    };
    drawAngle(1000);
    // The second arm starts where the first was released, not where it was pressed.
    EXPECT_EQ(std::vector<float>({bench.model.angle2.X1, bench.model.angle2.Y1}), std::vector<float>({2000, 1000}));
    EXPECT_EQ(bench.model.AngleText, "90");
    EXPECT_EQ(bench.model.angle1.Tag, "drawn");
    EXPECT_EQ(bench.model.toolSelection, "step");
    // The model keeps the bare number, while the host's text has a leading space and the unit.
    EXPECT_EQ(bench.texts.AngleText, " 90 degrees");

    drawAngle(3000);  // freezes the first angle into line slots 1 and 2
    EXPECT_TRUE(bench.model.Angle2Present);
    // The arms go to the two slots after the current one, so slot 0 stays empty and the index
    // moves from 0 to 3.
    EXPECT_FALSE(bench.model.Lines[0].Visible);
    EXPECT_EQ(bench.model.Lines[1].X1, 1000);
    EXPECT_EQ(bench.model.Lines[2].Y2, 2000);
    EXPECT_TRUE(bench.model.Lines[1].Visible && bench.model.Lines[2].Visible);
    EXPECT_EQ(bench.model.currentLine, 3);
    EXPECT_EQ(bench.model.Angle1String, " 90 degrees");

    drawAngle(5000);  // replaces the second angle
    // With a frozen angle already present, the one being replaced is not frozen as well: slots 3
    // and 4 stay empty and the index does not move.
    EXPECT_FALSE(bench.model.Lines[3].Visible || bench.model.Lines[4].Visible);
    EXPECT_EQ(bench.model.currentLine, 3);
    EXPECT_EQ(bench.model.angle1.X1, 5000);
}

// At the end of the line ring the frozen arms wrap to slots 20 and 0 and the index stays in it.
TEST(DrawingTools, FrozenAngleStaysInsideTheLineRing)
{
    for (int start : {18, 19, 20}) {
        DrawingBench bench;
        bench.model.currentLine = start;
        // Plants a finished angle directly in the model, with the "drawn" tag that a completed
        // drag leaves. The arms differ in X2 and Y2, so the checks can tell which slot got which.
        bench.model.angle1 = {true, 0, 0, 1500, 0, 0xFF0000, 1, "drawn"};
        bench.model.angle2 = {true, 0, 0, 0, 1500, 0xFF0000, 1, ""};
        bench.tools.anglemenu();
        bench.router.mouseDown(PointerView::LeftPlayer, 1, 0, 3000, 3000);
        // The ring has 21 slots. From 19 the arms land in 20 and 0 and the index becomes 1; from
        // 18 they fill 19 and 20 and the index wraps to 0.
        const int first = (start + 1) % 21, second = (start + 2) % 21;
        EXPECT_EQ(bench.model.currentLine, (start + 3) % 21);
        EXPECT_TRUE(bench.model.Lines[first].Visible);
        EXPECT_EQ(bench.model.Lines[first].X2, 1500);
        EXPECT_TRUE(bench.model.Lines[second].Visible);
        EXPECT_EQ(bench.model.Lines[second].Y2, 1500);
    }
}

// A rectangle spans from its start corner to the pointer on either side, also when the drag
// crosses back over the corner.
TEST(DrawingTools, RubberBandSpansFromTheStartCorner)
{
    DrawingBench bench;
    bench.tools.SquareMenu();
    bench.router.mouseDown(PointerView::LeftPlayer, 1, 0, 3000, 3000);
    // A reference to the live slot, so box() reads the current values after each move.
    const ShapeItem& s = bench.model.Shape1[0];
    auto box = [&] { return std::vector<float>({s.Left, s.Top, s.Width, s.Height}); };
    bench.router.mouseMove(PointerView::LeftPlayer, 1, 0, 1500, 2000);
    EXPECT_EQ(box(), std::vector<float>({1500, 2000, 1500, 1000}));   // left past the corner: right edge fixed
    // The pointer is now left of the corner but below it, so the top returns to 3000 while the
    // left edge is 2500. Each box is worked out from the corner, not from the box before.
    bench.router.mouseMove(PointerView::LeftPlayer, 1, 0, 2500, 3500);
    EXPECT_EQ(box(), std::vector<float>({2500, 3000, 500, 500}));
    bench.router.mouseMove(PointerView::LeftPlayer, 1, 0, 4000, 2000);
    EXPECT_EQ(box(), std::vector<float>({3000, 2000, 1000, 1000}));
    bench.router.mouseUp(PointerView::LeftPlayer, 1, 0, 4000, 2000);
    EXPECT_EQ(bench.model.currentShape, 1);
}

// A comparison canvas is wider than 32767 twips: anchors and pen positions keep their values.
TEST(DrawingTools, WideCanvasCoordinatesDoNotOverflow)
{
    DrawingBench bench;
    // 2600 pixels are 39000 twips, which leaves room for positions beyond the 16-bit limit.
    bench.model.resizeCanvas(2600, 240);
    bench.tools.DrawGridOrBox(2);
    bench.drag(PointerView::Image1, {34000, 1500}, {{36000, 1500}}, {36000, 1500});
    EXPECT_EQ(bench.model.lastPx, 36000);
    bench.redraw();  // the drag timer's tick
    // The pixel lies about halfway along the stroke: 35000 / 15 is 2333 and 1500 / 15 is 100.
    EXPECT_EQ(at(bench.left.overlay(), 2333, 100), rgbOf(0x00FF00));

    bench.tools.SquareMenu();
    bench.drag(PointerView::Image1, {33000, 1500}, {{35000, 3000}}, {35000, 3000});
    EXPECT_EQ(bench.model.shapeAnchorX[0], 33000);
    EXPECT_EQ(bench.model.Shape1[0].Left, 33000);
    EXPECT_EQ(bench.model.Shape1[0].Width, 2000);
}

TEST(DrawingTools, ClockDragWipesFreeHandStrokes)
{
    DrawingBench bench;
    // A solid black clock makes its pixels easy to tell from the white ground and the green
    // stroke.
    bench.clock = QImage(4, 4, QImage::Format_RGB32);
    bench.clock.fill(Qt::black);
    bench.tools.DrawGridOrBox(2);
    // The stroke runs from pixel 20 to pixel 100 in row 20, so (50, 20) lies on it.
    bench.drag({300, 300}, {1500, 300});
    EXPECT_EQ(at(bench.model.Picture2, 50, 20), rgbOf(0x00FF00));
    bench.tools.DrawGridOrBox(6);
    // The drag goes up and left, from pixel 200 to pixel 100 on both axes, and (150, 150) is the
    // middle of that square.
    bench.drag(PointerView::LeftPlayer, {3000, 3000}, {{1500, 1500}}, {1500, 1500});  // mirrored
    EXPECT_EQ(at(bench.model.Picture2, 50, 20), 0xFFFFFFu);
    EXPECT_EQ(at(bench.model.Picture2, 150, 150), 0u);
    // The free hand flag stays on although the stroke is gone, as the clock is painted into the
    // same Picture2.
    EXPECT_TRUE(bench.model.clockVisible && bench.model.FreeHandDrawing);
    // Each of the two drags starts the timer once and stops it once.
    EXPECT_EQ(bench.log.filter("Timer4"), (QStringList{"Timer4 on", "Timer4 off", "Timer4 on", "Timer4 off"}));
}

TEST(DrawingTools, ArrowPointsEitherWayAndMovesWithTheDrag)
{
    DrawingBench bench;
    bench.tools.DrawGridOrBox(5);
    bench.drag(PointerView::LeftPlayer, {1500, 1500}, {{2250, 1500}}, {2250, 1500});
    // The tip follows the move, to 2250 / 15 = pixel 150, and the drag to the right makes the
    // arrow point right.
    EXPECT_EQ(bench.model.lightMouseX, 2250);
    EXPECT_FALSE(bench.model.lightMouseLeft);
    EXPECT_EQ(at(bench.model.Picture1, 140, 100), rgbOf(0x00FF00));  // shaft left of the tip at 150
    EXPECT_EQ(at(bench.model.Picture1, 160, 100), 0xFFFFFFu);
}

TEST(DrawingTools, PanMovesTheCanisterFrameOnRelease)
{
    // Records the two pan calls that DrawingBench does not override itself.
    struct PanBench : DrawingBench {
        void movePanFrame(float dx, float dy) override { log << QString("pan %1,%2").arg(dx).arg(dy); }
        void deselectPan() override { panOn = false; }
    } bench;
    bench.panel = 0;
    bench.panOn = true;
    bench.model.toolSelection = "pan";
    // The frame moves by release minus press: 1300 - 1000 = 300 and 800 - 1000 = -200. The move in
    // between stops elsewhere, so using it would give 200,-100 and fail.
    bench.drag(PointerView::Image1, {1000, 1000}, {{1200, 900}}, {1300, 800});
    EXPECT_TRUE(bench.log.contains("pan 300,-200"));
    EXPECT_EQ(bench.model.toolSelection, "step");
}
