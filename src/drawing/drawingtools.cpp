/*
 * Turns presses, moves and releases into changes of the DrawingModel, with toolSelection picking
 * the branch for each event and DrawingHost doing the window side. Lines and shapes use one click
 * method twice: the press starts an item, moves stretch it while lineInProgress is set, and the
 * release ends it and advances the slot. The angle and the guide lines each pass through two tool
 * names, angle1 to angle2 and circline to linecirc1, switched on release. Free-hand strokes and
 * the clock use no slots and paint straight into Picture2.
 */
#include "drawing/drawingtools.h"

#include "app/vbcompat.h"
#include "drawing/anglegeometry.h"
#include "drawing/drawinglayer.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

int whole(double value) { return int(roundHalfEven(value)); }

} // namespace

// --- Tool choice ------------------------------------------------------------------------

void DrawingTools::chooseShapeTool(const char* tool, const char* optionButton)
{
    // For lines, squares and circles, the state saved here is matched by restoreCanState() on the
    // release that finishes the item.
    host_.saveCanState();
    host_.setCrosshairPointer();
    m_.toolSelection = QString::fromLatin1(tool);
    host_.selectOption(optionButton);
}

void DrawingTools::anglemenu()
{
    host_.saveCanState();
    host_.setCrosshairPointer();
    m_.toolSelection = QStringLiteral("angle1");
    m_.angle1.Tag.clear();
    host_.redraw();
}

void DrawingTools::hideGuideLineCircle()
{
    // The index is -1 while there is no guide-line circle, so this check also protects the array
    // access.
    if (m_.circlineshape < 0 || m_.circlineshape > DrawingModel::maxShapes)
        return;
    m_.Shape1[m_.circlineshape].Visible = false;
    // The saved flag goes too, so that the snapshot does not still list the circle as shown.
    m_.savedShapeVisible[m_.circlineshape] = false;
}

void DrawingTools::CircLineOpt()
{
    m_.toolSelection = QStringLiteral("circline");
    host_.setCrosshairPointer();
    hideGuideLineCircle();
    host_.redraw();
}

void DrawingTools::DrawGridOrBox(int index)
{
    // Cases 1 and 4 only select an option button, whose own action then sets the tool. The arrows
    // and the clock set the tool themselves and select NoToolOpt, which has no action that could
    // overwrite it.
    switch (index) {
    case 0: GridMenu(); break;
    case 1: host_.selectOption("CircLineOpt"); break;
    case 2: m_.toolSelection = QStringLiteral("free"); break;
    case 3:
    case 5:
        m_.toolSelection = QStringLiteral("lightmouse");
        m_.lightMouseLeft = index == 3;
        host_.selectOption("NoToolOpt");
        break;
    case 4: host_.selectOption("AngleOpt"); break;
    case 6:
        m_.toolSelection = QStringLiteral("clock");
        host_.selectOption("NoToolOpt");
        break;
    default: break;
    }
    host_.hideExtraToolBar();
}

void DrawingTools::GridMenu()
{
    m_.gridOn = !m_.gridOn;
    // The colour is taken when the grid is switched on, so choosing another colour later does not
    // recolour a grid already shown.
    if (m_.gridOn)
        m_.gridColor = m_.toolColor;
    host_.setGridMenuTick(m_.gridOn);
    host_.redraw();
}

void DrawingTools::selectStepTool()
{
    m_.toolSelection = QStringLiteral("step");
    host_.showStepTool();
}

void DrawingTools::chooseColour(long colour)
{
    m_.toolColor = colour;
    host_.showPaletteColour(colour);
}

void DrawingTools::LineWidth_Change(int LineWidth, bool KiteTailExists, bool filmStripMode)
{
    // False only for an existing kite tail outside film-strip mode. One flag governs both the save
    // and the restore, which keeps them paired.
    const bool handOver = !(KiteTailExists && !filmStripMode);
    if (handOver)
        host_.saveCanState();
    host_.showLineWidth(lineWidthTextWidth(LineWidth));
    host_.redraw();
    host_.setSomethingChanged();
    if (handOver)
        host_.restoreCanState();
}

// --- Item operations --------------------------------------------------------------------

QPointF DrawingTools::inFrame(float x, float y) const
{
    // With the origin at (30, 60), a pointer at (100, 200) becomes (130, 260). Lines, shapes and
    // kite tail moves are placed through this shift.
    const QPointF origin = host_.image1Origin();
    return {origin.x() + x, origin.y() + y};
}

void DrawingTools::lineToolClick(float x, float y)
{
    // The second call only closes the line, whose end point the moves have already set. The slot
    // advances here and not at the start, because the moves still need currentLine to find the
    // line.
    if (m_.lineInProgress) {
        m_.lineInProgress = false;
        m_.currentLine = ringNext(m_.currentLine, DrawingModel::maxLines);
        return;
    }
    m_.lineInProgress = true;
    m_.recordDrawing(kHistoryLine);
    LineItem& line = m_.Lines[m_.currentLine];
    const QPointF at = inFrame(x, y);
    line.Visible = true;
    line.BorderColor = m_.toolColor;
    line.X1 = line.X2 = float(at.x());
    line.Y1 = line.Y2 = float(at.y());
}

void DrawingTools::shapeToolClick(float x, float y)
{
    if (m_.lineInProgress) {
        m_.lineInProgress = false;
        m_.currentShape = ringNext(m_.currentShape, DrawingModel::maxShapes);
        return;
    }
    ShapeItem& shape = m_.Shape1[m_.currentShape];
    // The kind is fixed at the start of the item; the release may already run under another tool
    // name.
    shape.Shape = isTool("circline") || isTool("circle") ? 2 : 0;
    m_.recordDrawing(kHistoryShape);
    m_.lineInProgress = true;
    const QPointF at = inFrame(x, y);
    shape.BorderColor = m_.toolColor;
    shape.Visible = true;
    shape.Top = float(at.y());
    shape.Left = float(at.x());
    // The start corner is kept apart from the shape because rubberBand() rewrites Left and Top
    // whenever the pointer crosses it.
    m_.shapeAnchorX[m_.currentShape] = whole(shape.Left);
    m_.shapeAnchorY[m_.currentShape] = whole(shape.Top);
    shape.Width = 1;
    shape.Height = 1;
}

// Slots outside the ring do not exist; the angle freeze keeps its index inside it.
void DrawingTools::placeLine(float x1, float y1, float x2, float y2, int index, long colour)
{
    if (index < 0 || index > DrawingModel::maxLines)
        return;
    LineItem& line = m_.Lines[index];
    line.X1 = x1;
    line.Y1 = y1;
    line.X2 = x2;
    line.Y2 = y2;
    line.BorderColor = colour;
    line.Visible = true;
}

// --- Pointer down -------------------------------------------------------------------------

void DrawingTools::Image1_MouseDown(int button, int, float x, float y)
{
    if (host_.panelIndex() == 0)
        host_.focusCanisterSlider();
    if (isTool("step"))
        return;
    // A new guide circle replaces the earlier one. Hiding must come before the index is reset,
    // since it finds the circle by that index.
    if (isTool("circline")) {
        m_.circlineWidth = 0;
        hideGuideLineCircle();
        m_.circlineshape = -1;
    }
    // A pan stores its start point and leaves before the drawing is marked as changed.
    if (host_.panSelected()) {
        m_.panGo = true;
        m_.panstartx = x;
        m_.panstarty = y;
        return;
    }
    if (isTool("none"))
        return;

    if (isTool("free") || isTool("clock")) {
        // For free hand this is the start of the next segment and moves along with the pointer;
        // for the clock it stays put as the fixed corner of the picture.
        m_.lastPx = whole(x);
        m_.lastPy = whole(y);
        (isTool("free") ? m_.FreeHandDrawing : m_.clockVisible) = true;
        host_.startDragTimer();
    } else if (isTool("line")) {
        lineToolClick(x, y);
    } else if (isTool("kitetail")) {
        host_.kiteTailPress(x, y, button);
    } else if (isTool("lightmouse")) {
        m_.lightMouseX = x;
        m_.lightMouseY = y;
        m_.lightMouseColor = m_.toolColor;
        m_.lightMouseOn = true;
    } else if (isTool("linecirc1")) {
        // The circle is already finished here; this press begins the setting of the guide lines
        // and takes the colour for them.
        m_.lineInProgress = true;
        m_.circlinecolor = float(m_.toolColor);
    } else if (isTool("angle2")) {
        // the second arm follows the moves
    } else if (isTool("angle1")) {
        anglePress(x, y);
    } else {
        // Squares, circles and the first phase of the guide lines all end up here and share the
        // shape slots.
        shapeToolClick(x, y);
    }
    host_.setSomethingChanged();
    host_.redraw();
}

// The first angle on screen is kept as two ordinary lines in the two slots after the current
// one (not in the history); later angles replace the one on screen.
void DrawingTools::freezeAngle()
{
    const int highest = DrawingModel::maxLines;
    // The index advances before each arm and once more after them: from 19 the arms go into slots
    // 20 and 0, and the next line uses slot 1.
    m_.currentLine = ringNext(m_.currentLine, highest);
    m_.Angle2Present = true;
    const LineItem a1 = m_.angle1, a2 = m_.angle2;
    placeLine(a1.X1, a1.Y1, a1.X2, a1.Y2, m_.currentLine, a1.BorderColor);
    m_.currentLine = ringNext(m_.currentLine, highest);
    placeLine(a2.X1, a2.Y1, a2.X2, a2.Y2, m_.currentLine, a1.BorderColor);
    m_.currentLine = ringNext(m_.currentLine, highest);
    m_.Angle1String = host_.angleText();
    m_.Angle1Color = a1.BorderColor;
    m_.AngleText.clear();
}

void DrawingTools::anglePress(float x, float y)
{
    if (!m_.Angle2Present && m_.angle1.Visible)
        freezeAngle();
    // Both arms start as a point under the pointer; the second is moved to its real start when the
    // first is released.
    for (LineItem* arm : {&m_.angle1, &m_.angle2}) {
        arm->X1 = arm->X2 = x;
        arm->Y1 = arm->Y2 = y;
        arm->Visible = true;
        arm->BorderColor = m_.toolColor;
    }
    m_.AngleText.clear();
    m_.lineInProgress = true;
}

// --- Pointer move -----------------------------------------------------------------------

// Dragging with the step tool steps the video by the distance between two successive moves.
void DrawingTools::stepDrag(int button, float x)
{
    if (button == 2) {
        host_.redraw();
        return;
    }
    const int panel = host_.panelIndex();
    if (host_.playing() || (panel == 1 && host_.singleStepping()))
        return;
    // The start point follows each move that gets this far, so small moves do not add up. With a
    // threshold of 50, going from 100 to 140 does nothing, and then from 140 to 200 steps once.
    const float threshold = panel == 1 ? 20 : 50;
    if (x - m_.lastMouseX > threshold)
        host_.stepForward();
    if (m_.lastMouseX - x > threshold)
        host_.stepBack();
    m_.lastMouseX = x;
}

void DrawingTools::Image1_MouseMove(int button, int, float x, float y)
{
    if (host_.panelIndex() != 2 && isTool("step") && button != 0) {
        stepDrag(button, x);
        return;
    }
    if (isTool("linecirc1")) {
        // The guide lines lie evenly about the centre, hence the doubling: centre 1000 and pointer
        // 1300 give a width of 600. A pointer left of or above the centre leaves that measure as
        // it was.
        if (x > m_.circlinecenter)
            m_.circlineWidth = 2 * (x - m_.circlinecenter);
        if (y > m_.circlinemiddle)
            m_.circlineHeight = y - m_.circlinemiddle;
        return;
    }
    if (host_.panSelected() || isTool("none") || isTool("step"))
        return;
    if (isTool("lightmouse")) {
        m_.lightMouseX = x;
        m_.lightMouseY = y;
        return;
    }
    if (isTool("free")) {
        // An anchor with neither coordinate above zero counts as no start point, so such a move
        // only sets the anchor.
        if (m_.lastPx > 0 || m_.lastPy > 0) {
            drawFreeHandSegment(m_.Picture2, m_.lastPx, m_.lastPy, x, y, m_.toolColor, m_.canvasPenWidth);
            // The redraw takes a blank layer as having nothing to lay into the canvas, so the flag
            // must drop once something is painted.
            m_.layerBlank = false;
        }
        m_.lastPx = whole(x);
        m_.lastPy = whole(y);
        return;
    }
    if (isTool("clock")) {
        drawClockFace(m_.Picture2, host_.clockPicture(), m_.lastPx, m_.lastPy, x, y);
        m_.layerBlank = false;
        return;
    }
    // The remaining tools follow the pointer only between the two steps of an item.
    if (!m_.lineInProgress)
        return;
    if (isTool("angle1")) {
        m_.angle1.X2 = x;
        m_.angle1.Y2 = y;
    } else if (isTool("angle2")) {
        m_.angle2.X2 = x;
        m_.angle2.Y2 = y;
        updateAngleReadout(m_);
    } else if (isTool("line")) {
        LineItem& line = m_.Lines[m_.currentLine];
        const QPointF at = inFrame(x, y);
        line.X2 = float(at.x());
        line.Y2 = float(at.y());
        host_.sendLineToCalibration(line);
    } else if (isTool("kitetail")) {
        const QPointF at = inFrame(x, y);
        host_.kiteTailMove(float(at.x()), float(at.y()));
    } else {
        rubberBand(x, y);
    }
}

// The shape spans from its start corner to the pointer on whichever side of it the pointer is.
void DrawingTools::rubberBand(float x, float y)
{
    ShapeItem& shape = m_.Shape1[m_.currentShape];
    const QPointF at = inFrame(x, y);
    const float px = float(at.x()), py = float(at.y());
    const float anchorX = float(m_.shapeAnchorX[m_.currentShape]);
    const float anchorY = float(m_.shapeAnchorY[m_.currentShape]);
    // With the anchor at 1000 and the pointer at 700, Left becomes 700 and Width 300, so the sides
    // never turn negative.
    shape.Left = std::min(px, anchorX);
    shape.Width = std::abs(px - anchorX);
    shape.Top = std::min(py, anchorY);
    shape.Height = std::abs(py - anchorY);
}

// --- Pointer up ---------------------------------------------------------------------------

void DrawingTools::Image1_MouseUp(int, int, float x, float y)
{
    host_.stopDragTimer();
    if (isTool("pan")) {
        // A release without a pan press before it has no start point to measure from.
        if (!m_.panGo)
            return;
        if (host_.panelIndex() == 0)
            host_.movePanFrame(x - m_.panstartx, y - m_.panstarty);
        m_.panGo = false;
        host_.deselectPan();
        selectStepTool();
        return;
    }
    // A double click leaves the tool at "none", so the release after it lands here and returns to
    // the step tool without touching a slot.
    if (isTool("none")) {
        selectStepTool();
        return;
    }
    if (isTool("step") || isTool("free") || isTool("clock") || isTool("lightmouse") || isTool("kitetail"))
        return;
    if (isTool("angle1")) {
        // The second arm begins where the first ended, making that point the vertex.
        // lineInProgress stays set, so moves now swing the second arm until the next release.
        m_.toolSelection = QStringLiteral("angle2");
        m_.angle2.X1 = m_.angle2.X2 = x;
        m_.angle2.Y1 = m_.angle2.Y2 = y;
        return;
    }
    if (isTool("angle2")) {
        updateAngleReadout(m_);
        m_.toolSelection = QStringLiteral("none");
        m_.lineInProgress = false;
        m_.angle1.Tag = QStringLiteral("drawn");
        selectStepTool();
        return;
    }
    if (isTool("line")) {
        // This is the closing call, since the press has set lineInProgress.
        lineToolClick(x, y);
        host_.restoreCanState();
        return;
    }
    if (isTool("linecirc1")) {
        m_.toolSelection = QStringLiteral("none");
        m_.lineInProgress = false;
        selectStepTool();
        return;
    }
    if (isTool("circline")) {
        m_.toolSelection = QStringLiteral("linecirc1");
        const ShapeItem& circle = m_.Shape1[m_.currentShape];
        m_.circlineleft = circle.Left;
        m_.circlineWidth = circle.Width;
        m_.circlinetop = circle.Top;
        m_.circlinecenter = circle.Width / 2 + circle.Left;
        m_.circlinemiddle = circle.Height / 2 + circle.Top;
        m_.circlineWidth = circle.Width + 500;
        m_.circlineHeight = circle.Width + 500;
        m_.circlineshape = m_.currentShape;
    }
    shapeToolClick(x, y);
    host_.restoreCanState();
}

// --- Double click -----------------------------------------------------------------------

void DrawingTools::Image1_DblClick()
{
    if (isTool("step")) {
        host_.playOrStop();
        return;
    }
    if (isTool("kitetail"))
        return;
    // Without this reset the next press would be taken as the closing step of the abandoned item.
    m_.lineInProgress = false;
    if (!isTool("none")) {
        host_.beep();
        host_.undo();
    }
    m_.toolSelection = QStringLiteral("none");
}

} // namespace kestrova
