/*
 * Steps back and forth through drawn lines and shapes by hiding and showing their slots, which
 * keep their geometry. One ring records the kind of each drawing, and lines and shapes each have a
 * ring of their own; every index points at the slot after the last drawing in force. Undo
 * therefore steps back before it reads, and redo reads before it steps forward. A separate set of
 * saved flags carries visibility across a hide and restore.
 */
#include "drawing/drawinghistory.h"

namespace kestrova {

void DrawingHistory::UndoOpt_Click()
{
    host_.saveCanState();
    host_.setSomethingChanged();
    // After a line and a shape, nextDrawing is 2: undo moves it to 1, finds the shape there and
    // hides it, leaving one drawing to undo and one to redo.
    if (m_.undoableDrawings > 0) {
        --m_.undoableDrawings;
        ++m_.redoableDrawings;
        m_.nextDrawing = ringPrevious(m_.nextDrawing, DrawingModel::maxDrawings);
        if (m_.drawingHistory[m_.nextDrawing] == kHistoryLine) {
            m_.currentLine = ringPrevious(m_.currentLine, DrawingModel::maxLines);
            m_.Lines[m_.currentLine].Visible = false;
            const LineItem& before = m_.Lines[ringPrevious(m_.currentLine, DrawingModel::maxLines)];
            // The calibration follows the last line still shown; when there is none, it keeps the
            // line it had.
            if (before.Visible)
                host_.sendLineToCalibration(before);
        } else {
            m_.currentShape = ringPrevious(m_.currentShape, DrawingModel::maxShapes);
            m_.Shape1[m_.currentShape].Visible = false;
        }
    }
    host_.redraw();
    host_.restoreCanState();
}

void DrawingHistory::Redo_Click()
{
    if (m_.redoableDrawings <= 0)
        return;
    if (m_.drawingHistory[m_.nextDrawing] != kHistoryShape) {
        LineItem& line = m_.Lines[m_.currentLine];
        // A slot that is already visible ends the redo before any counter or index has moved.
        if (line.Visible)
            return;
        line.Visible = true;
        host_.sendLineToCalibration(line);
        m_.currentLine = ringNext(m_.currentLine, DrawingModel::maxLines);
    } else {
        ShapeItem& shape = m_.Shape1[m_.currentShape];
        if (shape.Visible)
            return;
        shape.Visible = true;
        m_.currentShape = ringNext(m_.currentShape, DrawingModel::maxShapes);
    }
    --m_.redoableDrawings;
    ++m_.undoableDrawings;
    m_.nextDrawing = ringNext(m_.nextDrawing, DrawingModel::maxDrawings);
    host_.redraw();
}

void DrawingHistory::eraseAllDrawings()
{
    host_.saveCanState();
    host_.setSomethingChanged();
    m_.FreeHandDrawing = false;
    m_.clearLayer();
    for (int i = 0; i <= DrawingModel::maxLines; ++i) {
        LineItem& line = m_.Lines[i];
        line.Visible = false;
        // The saved flags go too, or a later RestoreAllDrawing would bring erased lines back.
        m_.savedLineVisible[i] = false;
        line.BorderWidth = 4;
        line.X1 = line.Y1 = line.X2 = line.Y2 = 0;
    }
    for (int i = 0; i <= DrawingModel::maxShapes; ++i) {
        ShapeItem& shape = m_.Shape1[i];
        shape.Visible = false;
        shape.BorderWidth = 4;
        m_.savedShapeVisible[i] = false;
        shape.Width = shape.Height = 0;
    }
    m_.angle1.Visible = m_.angle2.Visible = false;
    host_.setAngleText(QString());
    m_.nextDrawing = m_.currentLine = m_.currentShape = 0;
    m_.undoableDrawings = m_.redoableDrawings = 0;
    if (m_.gridOn) {
        m_.gridOn = false;
        host_.setGridMenuTick(false);
    }
    m_.circlineshape = -1;
    m_.lightMouseOn = false;
    m_.clockVisible = false;
    host_.redraw();
    host_.restoreCanState();
    // The redraw above still writes the frozen angle's text; the next one no longer does.
    m_.Angle2Present = false;
}

static_assert(DrawingModel::maxLines == DrawingModel::maxShapes, "one loop walks both slot arrays");

void DrawingHistory::saveVisibility(bool hide)
{
    for (int i = 0; i <= DrawingModel::maxLines; ++i) {
        // Both flags are copied before hiding, which would otherwise save everything as hidden.
        m_.savedLineVisible[i] = m_.Lines[i].Visible;
        m_.savedShapeVisible[i] = m_.Shape1[i].Visible;
        if (hide)
            m_.Lines[i].Visible = m_.Shape1[i].Visible = false;
    }
    m_.drawingsSaved = true;
}

void DrawingHistory::SaveDrawingState()
{
    if (!m_.drawingsSaved)
        saveVisibility(false);
}

void DrawingHistory::SaveAndHideAllDrawing()
{
    // A second call must not save again, because the slots are hidden by now and the real flags
    // would be lost.
    if (m_.drawingsSaved)
        return;
    saveVisibility(true);
    host_.hideKiteTail();
}

void DrawingHistory::RestoreAllDrawing()
{
    for (int i = 0; i <= DrawingModel::maxLines; ++i) {
        m_.Lines[i].Visible = m_.savedLineVisible[i];
        m_.Shape1[i].Visible = m_.savedShapeVisible[i];
    }
    // Lets the next save take fresh flags.
    m_.drawingsSaved = false;
    host_.redraw();
}

} // namespace kestrova
