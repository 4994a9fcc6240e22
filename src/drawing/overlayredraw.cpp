#include "drawing/overlayredraw.h"

namespace kestrova {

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
    lastDrawn_ = paintOverlay(model_, texts, state.style);
    handOverOverlay(model_.Picture1, model_.Picture1Drawn, lastDrawn_, state.panelIndex, state.views);
    if (!state.playing)
        host_.refreshPlayer();
}

} // namespace kestrova
