#pragma once
// The drawing tools: tool choice and what a press, a move and a release do with each tool
// (rubber bands, two-step items, the angle, guide lines, arrow, free hand, clock, pan, step
// drag). Driven by (button, shift, x, y) in twips of the drawing frame, after the pointer
// router's view offset and zoom correction; window steps go through DrawingHost.
#include "drawing/drawinghost.h"
#include "drawing/drawingmodel.h"

namespace kestrova {

class DrawingTools {
public:
    DrawingTools(DrawingModel& model, DrawingHost& host) : m_(model), host_(host) {}

    // --- Tool choice -----------------------------------------------------------------------
    void LineMenu() { chooseShapeTool("line", "LineOpt"); }
    void SquareMenu() { chooseShapeTool("square", "SquareOpt"); }
    void CircleMenu() { chooseShapeTool("circle", "CircleOpt"); }
    void anglemenu();
    void CircLineOpt();
    void DrawGridOrBox(int index);
    void GridMenu();
    void selectStepTool();
    void chooseColour(long colour);
    void LineWidth_Change(int LineWidth, bool KiteTailExists, bool filmStripMode);

    // --- Pointer handlers of the picture area (every view ends here) -----------------------
    void Image1_MouseDown(int button, int shift, float x, float y);
    void Image1_MouseMove(int button, int shift, float x, float y);
    void Image1_MouseUp(int button, int shift, float x, float y);
    void Image1_DblClick();

    // --- Item operations -------------------------------------------------------------------
    void lineToolClick(float x, float y);
    void shapeToolClick(float x, float y);
    void placeLine(float x1, float y1, float x2, float y2, int index, long colour);

private:
    void chooseShapeTool(const char* tool, const char* optionButton);
    bool isTool(const char* tool) const { return m_.toolSelection == QLatin1String(tool); }
    void hideGuideLineCircle();
    void stepDrag(int button, float x);
    void anglePress(float x, float y);
    void freezeAngle();
    void rubberBand(float x, float y);
    QPointF inFrame(float x, float y) const;

    DrawingModel& m_;
    DrawingHost& host_;
};

} // namespace kestrova
