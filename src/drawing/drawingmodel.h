#pragma once
// The coach's drawings over the video as plain data: the fixed line and shape slots, the angle
// arms, the arrow, the guide lines, grid, history ring and the two retained pictures.
// Coordinates are twips of the drawing frame (origin at the left player's top left corner).
#include <QImage>
#include <QRegion>
#include <QString>

#include <array>

namespace kestrova {

// A line item of the window: shown or hidden, moved, never created. Single-precision twips.
struct LineItem {
    bool Visible = false;
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    long BorderColor = 0;   // 0xBBGGRR
    int BorderWidth = 1;    // kept for the item; the overlay draws with the line-width pen
    QString Tag;            // angle1: empty while the angle is drawn, "drawn" when finished
};

// A shape item: Shape 0 is a rectangle, 2 an oval (drawn as a circle of the height).
struct ShapeItem {
    bool Visible = false;
    float Left = 0, Top = 0, Width = 0, Height = 0;
    int Shape = 0;
    long BorderColor = 0;
    int BorderWidth = 1;
};

constexpr int kHistoryLine = -1;  // drawingHistory entry of a line
constexpr int kHistoryShape = 0;  // ... of a rectangle or circle

struct DrawingModel {
    static constexpr int maxLines = 20;     // highest line slot
    static constexpr int maxShapes = 20;    // highest shape slot
    static constexpr int maxDrawings = 40;  // highest history entry

    std::array<LineItem, maxLines + 1> Lines;
    int currentLine = 0;                    // next line slot
    std::array<ShapeItem, maxShapes + 1> Shape1;
    int currentShape = 0;                   // next shape slot
    std::array<int, maxShapes + 1> shapeAnchorX{}, shapeAnchorY{}; // start corner, whole twips

    LineItem angle1, angle2;                // arms of the angle being measured
    QString AngleText;                      // the angle readout (a caption read by the redraw)
    bool Angle2Present = false;             // an earlier angle was frozen into two lines
    QString Angle1String;                   // its text
    long Angle1Color = 0;                   // its colour

    int circlineshape = -1;                 // shape slot of the guide-line circle, -1 none
    float circlinecenter = 0, circlinemiddle = 0;  // centre x, centre y of that circle
    float circlineleft = 0, circlinetop = 0;
    float circlineWidth = 0, circlineHeight = 0;   // distance between the guide lines, their length
    float circlinecolor = 0;                // a colour number held as a Single

    bool lightMouseOn = false;              // the arrow is shown
    float lightMouseX = 0, lightMouseY = 0; // its tip
    bool lightMouseLeft = false;            // shaft to the right of the tip
    long lightMouseColor = 0;

    bool FreeHandDrawing = false;           // Picture2 holds strokes
    bool clockVisible = false;              // Picture2 holds the clock face
    int lastPx = 0, lastPy = 0;             // pen anchor on Picture2, whole twips (32-bit: wide canvases)

    bool gridOn = false;
    long gridColor = 0;

    QString toolSelection = QStringLiteral("step");
    long toolColor = 0x00FF00;
    bool lineInProgress = false;            // first step of a two-step item done
    float lastMouseX = 0;                   // last step-drag x
    float panstartx = 0, panstarty = 0;     // where a pan began
    bool panGo = false;                     // a pan press is under way (PanOpt's Tag "go")

    std::array<int, maxDrawings + 1> drawingHistory{}; // kinds in the order drawn
    int nextDrawing = 0;
    int undoableDrawings = 0;               // entries that an undo may still take back
    int redoableDrawings = 0;               // entries taken back that a redo may show again

    std::array<bool, maxLines + 1> savedLineVisible{};
    std::array<bool, maxShapes + 1> savedShapeVisible{};
    bool drawingsSaved = false;

    bool pictureRefreshNeeded = false;      // during a lesson: a redraw is owed

    // The canvas (what the views get) and the free-hand and clock layer, both in pixels,
    // retained between redraws. canvasPenWidth is the pen the last redraw left (1 after a grid).
    QImage Picture1;
    QImage Picture2;
    bool layerBlank = true;                 // Picture2 is all white: nothing to lay into the canvas
    int canvasPenWidth = 1;
    // The canvas the views were handed before the last one: a redraw paints into whichever of
    // the two no view holds any more, so it never copies a whole canvas first.
    QImage spareCanvas;
    // The part of each canvas that may be other than white, pixels: a redraw clears only that
    // part, and the views lay only that part over their frames. Empty: all white.
    QRegion Picture1Drawn;
    QRegion spareCanvasDrawn;

    // Sizes both pictures (pixels) and clears them to white.
    void resizeCanvas(int widthPixels, int heightPixels);
    void clearLayer();
    // Makes Picture1 a canvas no view shares (its content is left undefined).
    void takeUnsharedCanvas();

    // Enters a drawing of the kind into the history ring; a new drawing ends the redo chain.
    void recordDrawing(int kind);
};

// Ring steps: the next and the previous index in 0..highest.
inline int ringNext(int index, int highest) { return index < highest ? index + 1 : 0; }
inline int ringPrevious(int index, int highest) { return index > 0 ? index - 1 : highest; }

// Pen width in pixels from the line-width scroll bar's value (1..10): 10 - value + 1.
int penWidthFromScroll(int LineWidth);
// Width in twips of the colour swatch LineWidthText for the scroll value.
int lineWidthTextWidth(int LineWidth);

// The colour buttons of the palette: the colour each stores in toolColor, and the colour its face
// shows (darker than the stored colour for green, blue and grey).
struct PaletteColour {
    const char* button;
    long toolColor;
    long face;
};
extern const std::array<PaletteColour, 6> kPalette;

} // namespace kestrova
