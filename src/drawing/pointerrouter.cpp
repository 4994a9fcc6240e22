/*
 * Turns pointer events of the different views into calls on one set of tool handlers, in one
 * coordinate frame. For the players, the canvas and camera 1, a position is first shifted by the
 * right player's offset where needed and then corrected for zoom; Image1 positions pass through
 * untouched. Presses and moves without a button are dropped on the video path, while releases are
 * not tested for this. Redraws are asked for only after the tool handler has run, so they show its
 * result.
 */
#include "drawing/pointerrouter.h"

namespace kestrova {

// Applies the factor once per level and cuts back to float after each step, so one multiplication
// by a power could differ in the last digits. Level 3 takes two steps: 1000 becomes 900, then 810.
// Level -1 takes one: 1000 becomes 1111.1. Levels 0 and 1 change nothing.
QPointF zoomCorrected(int zoomLevel, float x, float y)
{
    double factor = 1.0;
    int times = 0;
    if (zoomLevel > 1) {
        factor = 0.9;
        times = zoomLevel - 1;
    } else if (zoomLevel < 0) {
        factor = 1.1111;
        times = -zoomLevel;
    }
    for (int i = 0; i < times; ++i) {
        x = float(x * factor);
        y = float(y * factor);
    }
    return {x, y};
}

QRect zoomCorrected(int zoomLevel, const QRect& rect)
{
    const QPointF from = zoomCorrected(zoomLevel, float(rect.x()), float(rect.y()));
    // Uses x + width, not QRect::right(), which is one less; the far edge is then scaled as an
    // edge and the size keeps its proportion.
    const QPointF to = zoomCorrected(zoomLevel, float(rect.x() + rect.width()), float(rect.y() + rect.height()));
    return QRectF(from, to).toRect();
}

void PointerRouter::videoMouseDown(int button, int shift, float x, float y)
{
    if (button == 0)
        return;
    const QPointF at = zoomCorrected(host_.zoomLevel(), x, y);
    // Stored after the zoom correction and before the tool handler runs, so the handler finds the
    // new press position in the model.
    m_.lastMouseX = float(at.x());
    tools_.Image1_MouseDown(button, shift, float(at.x()), float(at.y()));
}

void PointerRouter::videoMouseMove(int button, int shift, float x, float y)
{
    if (button == 0)
        return;
    const QPointF at = zoomCorrected(host_.zoomLevel(), x, y);
    tools_.Image1_MouseMove(button, shift, float(at.x()), float(at.y()));
    // With "none" or "step" selected the handler still gets the move, but no redraw follows.
    if (m_.toolSelection != QLatin1String("none") && m_.toolSelection != QLatin1String("step"))
        host_.redraw();
}

void PointerRouter::VideoCapX1_MouseUp(int button, int shift, float x, float y)
{
    const QPointF at = zoomCorrected(host_.zoomLevel(), x, y);
    tools_.Image1_MouseUp(button, shift, float(at.x()), float(at.y()));
    host_.redraw();
    if (button == 1)
        host_.focusSlider1();
    host_.setPlayer2Selected(false);
}

// Answers true once per tagging: it clears the tag as it reports it, so the event that finds the
// tag is swallowed and the next one reaches the tools.
bool PointerRouter::cameraTaggedFull()
{
    if (!host_.camera1FullScreen())
        return false;
    host_.clearCamera1Tag();
    return true;
}

void PointerRouter::mouseDown(PointerView view, int button, int shift, float x, float y)
{
    switch (view) {
    case PointerView::Image1: tools_.Image1_MouseDown(button, shift, x, y); break;
    case PointerView::LeftPlayer:
    case PointerView::Canvas: videoMouseDown(button, shift, x, y); break;
    // The offset is added before the zoom correction, so it is scaled together with the position.
    case PointerView::RightPlayer: videoMouseDown(button, shift, x + host_.rightPlayerLeft(), y); break;
    case PointerView::Camera1:
        if (!cameraTaggedFull())
            videoMouseDown(button, shift, x, y);
        break;
    }
}

void PointerRouter::mouseMove(PointerView view, int button, int shift, float x, float y)
{
    switch (view) {
    case PointerView::Image1: tools_.Image1_MouseMove(button, shift, x, y); break;
    case PointerView::LeftPlayer:
    case PointerView::Canvas: videoMouseMove(button, shift, x, y); break;
    case PointerView::RightPlayer: videoMouseMove(button, shift, x + host_.rightPlayerLeft(), y); break;
    case PointerView::Camera1:
        if (!cameraTaggedFull())
            videoMouseMove(button, shift, x, y);
        break;
    }
}

void PointerRouter::mouseUp(PointerView view, int button, int shift, float x, float y)
{
    switch (view) {
    case PointerView::Image1: tools_.Image1_MouseUp(button, shift, x, y); break;
    case PointerView::LeftPlayer:
    case PointerView::Canvas: VideoCapX1_MouseUp(button, shift, x, y); break;
    case PointerView::RightPlayer:
        // The shared handler focuses Slider1 and selects the left player, so the right player's
        // focus and selection must come after it.
        VideoCapX1_MouseUp(button, shift, x + host_.rightPlayerLeft(), y);
        if (button == 1)
            host_.focusSlider3();
        host_.setPlayer2Selected(true);
        break;
    // Does not go through VideoCapX1_MouseUp, so a release here leaves slider focus and player
    // selection as they were.
    case PointerView::Camera1: {
        if (cameraTaggedFull())
            break;
        const QPointF at = zoomCorrected(host_.zoomLevel(), x, y);
        tools_.Image1_MouseUp(button, shift, float(at.x()), float(at.y()));
        // Drawings made on the capture panel must survive the next restore.
        m_.drawingsSaved = false;
        history_.SaveDrawingState();
        host_.redraw();
        break;
    }
    }
}

void PointerRouter::doubleClick(PointerView view)
{
    if (view != PointerView::Camera1)
        tools_.Image1_DblClick();
}

} // namespace kestrova
