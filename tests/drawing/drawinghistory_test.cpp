#include "drawing/drawinghistory.h"

#include "drawingbench.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {

void drawLine(DrawingBench& b, float y)
{
    b.tools.LineMenu();
    b.drag({1500, y}, {3000, y});
}

void drawRectangle(DrawingBench& b)
{
    b.tools.SquareMenu();
    b.drag({1500, 1500}, {3000, 3000});
}

} // namespace

TEST(DrawingHistory, UndoHidesInReverseOrderAndRedoShowsInOrderDrawn)
{
    DrawingBench bench;
    drawLine(bench, 600);
    drawRectangle(bench);
    drawLine(bench, 900);
    auto visible = [&] {
        return std::vector<bool>({bench.model.Lines[0].Visible, bench.model.Shape1[0].Visible,
                                  bench.model.Lines[1].Visible});
    };
    const std::vector<std::vector<bool>> afterUndo = {{1, 1, 0}, {1, 0, 0}, {0, 0, 0}};
    for (const auto& expected : afterUndo) {
        bench.history.UndoOpt_Click();
        EXPECT_EQ(visible(), expected);
    }
    EXPECT_TRUE(inkedPixels(bench.left.overlay()).isEmpty() || bench.left.overlay().isNull());
    const std::vector<std::vector<bool>> afterRedo = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
    for (const auto& expected : afterRedo) {
        bench.history.Redo_Click();
        EXPECT_EQ(visible(), expected);
    }
    EXPECT_EQ(bench.model.currentLine, 2);
    EXPECT_EQ(bench.model.currentShape, 1);
    EXPECT_EQ(bench.model.nextDrawing, 3);
}

// Redo shows only what undo took back: none after an erase, none past the last undone item,
// none after a new drawing; undo with nothing drawn changes nothing.
TEST(DrawingHistory, RedoPastTheEndDoesNothing)
{
    DrawingBench bench;
    drawLine(bench, 600);
    drawRectangle(bench);
    bench.history.eraseAllDrawings();
    const int redraws = bench.redraws;
    bench.history.Redo_Click();
    EXPECT_EQ(bench.redraws, redraws);
    EXPECT_FALSE(bench.model.Lines[0].Visible);

    bench.history.UndoOpt_Click();  // nothing drawn since the erase
    bench.history.Redo_Click();
    EXPECT_EQ(bench.model.currentShape, 0);
    for (const ShapeItem& s : bench.model.Shape1)
        EXPECT_FALSE(s.Visible);
    bench.redraw();
    EXPECT_TRUE(bench.left.overlay().isNull());  // no dot at 0,0: nothing is drawn

    drawLine(bench, 600);
    drawLine(bench, 900);
    bench.history.UndoOpt_Click();
    bench.history.Redo_Click();
    bench.history.Redo_Click();
    EXPECT_EQ(bench.model.currentLine, 2);
    EXPECT_FALSE(bench.model.Lines[2].Visible);

    bench.history.UndoOpt_Click();
    drawRectangle(bench);            // a new drawing ends the redo chain
    bench.history.Redo_Click();
    EXPECT_FALSE(bench.model.Lines[1].Visible);
}

// The 22nd line reuses slot 0; undoing it hands the line in slot 20 to the calibration.
TEST(DrawingHistory, RingsWrapAround)
{
    DrawingBench bench;
    for (int i = 0; i < 22; ++i)
        drawLine(bench, 100.0f + 15 * i);
    EXPECT_EQ(bench.model.currentLine, 1);
    EXPECT_EQ(bench.model.Lines[0].Y1, 100.0f + 15 * 21);
    bench.log.clear();
    bench.history.UndoOpt_Click();
    EXPECT_FALSE(bench.model.Lines[0].Visible);
    EXPECT_EQ(bench.model.currentLine, 0);
    EXPECT_EQ(bench.log.filter("calibration"), QStringList{"calibration 1500,400-3000,400"});

    DrawingBench shapes;
    for (int i = 0; i < 21; ++i)
        drawRectangle(shapes);
    EXPECT_EQ(shapes.model.currentShape, 0);
    shapes.history.UndoOpt_Click();
    EXPECT_FALSE(shapes.model.Shape1[20].Visible);
    EXPECT_EQ(shapes.model.currentShape, 20);
}

TEST(DrawingHistory, EraseAllClearsEveryItem)
{
    DrawingBench bench;
    drawLine(bench, 600);
    drawRectangle(bench);
    bench.tools.GridMenu();
    bench.tools.DrawGridOrBox(3);
    bench.drag({2000, 2000}, {2000, 2000});
    bench.model.Angle2Present = true;
    bench.model.Angle1String = "30 degrees";
    bench.texts.AngleText = " 30 degrees";
    bench.model.angle1.Visible = true;
    bench.model.FreeHandDrawing = true;
    bench.model.Picture2.fill(Qt::black);

    bench.history.eraseAllDrawings();
    EXPECT_FALSE(bench.model.Lines[0].Visible || bench.model.Shape1[0].Visible || bench.model.angle1.Visible);
    EXPECT_FALSE(bench.model.gridOn || bench.gridTick || bench.model.lightMouseOn || bench.model.FreeHandDrawing);
    EXPECT_EQ(bench.texts.AngleText, "");
    EXPECT_FALSE(bench.model.Angle2Present);
    EXPECT_EQ(bench.model.Lines[0].X2, 0);
    EXPECT_EQ(bench.model.Shape1[0].Width, 0);
    EXPECT_EQ(bench.model.Shape1[0].Left, 1500);   // left and top stay
    EXPECT_TRUE(inkedPixels(bench.model.Picture2).isEmpty());
    EXPECT_EQ(bench.model.currentLine + bench.model.currentShape + bench.model.nextDrawing, 0);
    EXPECT_TRUE(bench.left.overlay().isNull());
}

TEST(DrawingHistory, PanelsHideAndRestoreTheDrawings)
{
    DrawingBench bench;
    drawLine(bench, 600);
    drawRectangle(bench);
    bench.history.SaveAndHideAllDrawing();          // to the canister
    EXPECT_FALSE(bench.model.Lines[0].Visible || bench.model.Shape1[0].Visible);
    EXPECT_TRUE(bench.log.contains("hideKiteTail"));
    bench.history.SaveAndHideAllDrawing();          // already saved: the saved state stays
    bench.history.RestoreAllDrawing();              // back to the analysis panel
    EXPECT_TRUE(bench.model.Lines[0].Visible && bench.model.Shape1[0].Visible);

    // On the capture panel an undo after the save is undone by the next restore ...
    bench.panel = 2;
    bench.history.SaveDrawingState();
    bench.history.UndoOpt_Click();
    EXPECT_FALSE(bench.model.Shape1[0].Visible);
    bench.history.RestoreAllDrawing();
    EXPECT_TRUE(bench.model.Shape1[0].Visible);

    // ... while a drawing finished on camera 1's view is saved with it.
    bench.history.SaveDrawingState();
    bench.tools.LineMenu();
    bench.drag(PointerView::Camera1, {1500, 2400}, {{3000, 2400}}, {3000, 2400});
    bench.history.RestoreAllDrawing();
    EXPECT_TRUE(bench.model.Lines[1].Visible);
}

// A double click cancels the tool: with the arrow it beeps and takes back the last line.
TEST(DrawingHistory, DoubleClickUndoesTheLastLineOrShape)
{
    DrawingBench bench;
    drawLine(bench, 600);
    bench.tools.DrawGridOrBox(3);
    bench.router.mouseDown(PointerView::LeftPlayer, 1, 0, 2000, 2000);
    bench.router.doubleClick(PointerView::LeftPlayer);
    bench.router.mouseUp(PointerView::LeftPlayer, 1, 0, 2000, 2000);
    EXPECT_TRUE(bench.log.contains("beep"));
    EXPECT_FALSE(bench.model.Lines[0].Visible);
    EXPECT_TRUE(bench.model.lightMouseOn);
    EXPECT_EQ(bench.model.toolSelection, "step");

    bench.log.clear();
    bench.router.doubleClick(PointerView::LeftPlayer);
    EXPECT_EQ(bench.log, QStringList{"playOrStop"});
}
