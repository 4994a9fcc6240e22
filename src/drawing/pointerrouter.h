#pragma once
// Routes the pointer events of every view (left and right player, camera 1's view, the hidden
// canvas, the canister's picture area) to the one set of tool handlers: each event arrives in
// its view's twips; the router adds the view's offset and undoes the players' zoom.
#include "drawing/drawinghistory.h"
#include "drawing/drawingtools.h"

#include <QPointF>
#include <QRect>

namespace kestrova {

// Press and move positions at a zoom level (1 = source size; levels skip 0): x 0.9 per level
// above 1, x 1.1111 per level below 0, in single precision.
QPointF zoomCorrected(int zoomLevel, float x, float y);
// A rectangle of a view brought to the drawing frame as pointer positions on it are.
QRect zoomCorrected(int zoomLevel, const QRect& rect);

class PointerHost {
public:
    virtual ~PointerHost() = default;
    virtual int zoomLevel() const = 0;
    virtual float rightPlayerLeft() const = 0;  // VideoCapX3's left, twips
    virtual bool camera1FullScreen() const = 0; // VideoCapX2(0)'s Tag is "full"
    virtual void clearCamera1Tag() = 0;
    virtual void focusSlider1() = 0;            // when Slider1 is visible
    virtual void focusSlider3() = 0;            // when Slider3 is visible
    virtual void setPlayer2Selected(bool selected) = 0;
    virtual void redraw() = 0;                  // form1.refreshPicturebox
};

enum class PointerView {
    Image1,        // the canister's picture area: straight to the tool handlers
    LeftPlayer,    // VideoCapX1
    RightPlayer,   // VideoCapX3
    Canvas,        // Picture1: as the left player
    Camera1,       // VideoCapX2(0) on the capture panel
};

class PointerRouter {
public:
    PointerRouter(DrawingModel& model, DrawingTools& tools, DrawingHistory& history, PointerHost& host)
        : m_(model), tools_(tools), history_(history), host_(host)
    {
    }

    void mouseDown(PointerView view, int button, int shift, float x, float y);
    void mouseMove(PointerView view, int button, int shift, float x, float y);
    void mouseUp(PointerView view, int button, int shift, float x, float y);
    void doubleClick(PointerView view);

    // The players' entry points (form1.videoMouseDown, form1.videoMouseMove, the VideoCapX1
    // MouseUp handler), x and y in the left player's twips.
    void videoMouseDown(int button, int shift, float x, float y);
    void videoMouseMove(int button, int shift, float x, float y);
    void VideoCapX1_MouseUp(int button, int shift, float x, float y);

private:
    bool cameraTaggedFull();

    DrawingModel& m_;
    DrawingTools& tools_;
    DrawingHistory& history_;
    PointerHost& host_;
};

} // namespace kestrova
