#include "drawing/overlayredraw.h"

namespace kestrova {

namespace {
// Widens and heightens the canvas and the free-hand layer to reach the far edges of `picture`
// (canvas pixels), keeping what they hold; the part added is white.
void growCanvasToReach(DrawingModel& model, const QRect& picture)
{
    if (model.Picture1.isNull() || picture.isEmpty())
        return;
    const QSize reach(picture.x() + picture.width(), picture.y() + picture.height());
    const QSize size = model.Picture1.size().expandedTo(reach);
    if (size == model.Picture1.size())
        return;
    // The canvas's part at a larger size: what it holds, then white.
    model.Picture1 = leftVideoOverlay(model.Picture1, size);
    model.Picture2 = leftVideoOverlay(model.Picture2, size);
}
} // namespace

void OverlayRedraw::refreshPicturebox()
{
    if (running_) {
        again_ = true;
        return;
    }
    RedrawHost::State state = host_.redrawState();
    if (state.lessonActive) {
        if (state.lessonTag != QLatin1String("1")) {
            model_.pictureRefreshNeeded = true;
            return;
        }
        if (!model_.pictureRefreshNeeded)
            return;
        host_.lessonPictureChanged();
    }
    running_ = true;
    // One pass, and one more when a redraw was asked for meanwhile; a bound, not a loop.
    for (int pass = 0; pass < 2; ++pass) {
        again_ = false;
        redrawOnce(pass == 0 ? state : host_.redrawState());
        if (!again_)
            break;
    }
    running_ = false;
}

void OverlayRedraw::redrawOnce(const RedrawHost::State& state)
{
    model_.pictureRefreshNeeded = false;
    OverlayTexts texts = host_.overlayTexts();
    if (const auto angleText = angleTextForRedraw(model_)) {
        if (*angleText != texts.AngleText)
            host_.setAngleText(*angleText);
        texts.AngleText = *angleText;
    }
    // Camera 1's picture goes where the capture panel's layout and zoom put it, which may reach
    // past the canvas made when the camera connected: the canvas grows to take drawings there.
    if (state.panelIndex == 2)
        growCanvasToReach(model_, state.views.camera1Picture);
    lastDrawn_ = paintOverlay(model_, texts, state.style);
    handOverOverlay(model_.Picture1, model_.Picture1Drawn, lastDrawn_, state.panelIndex, state.views);
    if (!state.playing)
        host_.refreshPlayer();
}

} // namespace kestrova
