#pragma once
// Undo, redo and erase of lines and shapes, and keeping their visibility across panel
// switches. The history holds only the kind of each drawing; undo and redo hide and show
// the slots. Both stop at the ends of what was drawn, so they always stay paired.
#include "drawing/drawinghost.h"
#include "drawing/drawingmodel.h"

namespace kestrova {

class DrawingHistory {
public:
    DrawingHistory(DrawingModel& model, DrawingHost& host) : m_(model), host_(host) {}

    void UndoOpt_Click();
    void Redo_Click();
    void eraseAllDrawings();

    void SaveDrawingState();
    void SaveAndHideAllDrawing();
    void RestoreAllDrawing();

private:
    void saveVisibility(bool hide);

    DrawingModel& m_;
    DrawingHost& host_;
};

} // namespace kestrova
