#pragma once
// form1.refreshPicturebox without the window: the lesson gate, one render of the model, the
// hand-over to the views and the reseek of idle players. A redraw asked for while one runs
// (the angle text's change handler does that) is done once more after it, never nested.
#include "drawing/drawingmodel.h"
#include "drawing/overlayrenderer.h"

namespace kestrova {

// What the redraw reads of the window at each call and the steps it asks of it.
class RedrawHost {
public:
    struct State {
        int panelIndex = 1;      // SStab.Tab
        bool playing = false;
        bool lessonActive = false;
        QString lessonTag;       // frameGen(3).Tag: "1" while the lesson loop redraws
        OverlayStyle style;
        OverlayViews views;
    };
    virtual ~RedrawHost() = default;
    virtual State redrawState() const = 0;
    virtual OverlayTexts overlayTexts() const = 0;
    virtual void setAngleText(const QString& text) = 0;  // TextForm.AngleText; may ask for a redraw
    virtual void refreshPlayer() = 0;                     // form1.refreshPlayer
    virtual void lessonPictureChanged() = 0;              // lastslider1 = lastslider3 = -1
};

class OverlayRedraw {
public:
    OverlayRedraw(DrawingModel& model, RedrawHost& host) : model_(model), host_(host) {}

    void refreshPicturebox();

    // Whether the last render counted anything as drawn.
    bool lastDrawn() const { return lastDrawn_; }

private:
    void redrawOnce(const RedrawHost::State& state);

    DrawingModel& model_;
    RedrawHost& host_;
    bool running_ = false;
    bool again_ = false;
    bool lastDrawn_ = false;
};

} // namespace kestrova
