// Pointer input of every view (left and right player, camera 1's view, the canister picture)
// goes through the one router to the drawing tools.
#include "app/form1.h"

#include "app/vbcompat.h"
#include "controls/videocapx.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace kestrova {

namespace {
// Image1 is a plain picture label: its mouse events become the handlers' calls, in twips.
class Image1Mouse : public QObject {
public:
    // The window becomes the filter's parent, so Qt deletes the filter along with it and no one
    // else has to keep the pointer.
    explicit Image1Mouse(form1& w) : QObject(&w), w_(w) {}

protected:
    // Returning true ends an event here, so the label's own mouse handling does not run for the
    // types listed. Other events fall through to the base class, which lets them pass on to the
    // label.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            // Positions are relative to the label's own corner, not to the window.
            const float x = float(pixelsToTwips(e->position().x()));
            const float y = float(pixelsToTwips(e->position().y()));
            const int shift = shiftCode(e->modifiers());
            // Press and release hand on button(), the one that changed. A move has no such button,
            // so it hands on buttons(), those held down, which may be none.
            if (event->type() == QEvent::MouseButtonPress)
                w_.Image1_MouseDown(mouseButtonCode(e->button()), shift, x, y);
            else if (event->type() == QEvent::MouseMove)
                w_.Image1_MouseMove(mouseButtonCode(e->buttons()), shift, x, y);
            else
                w_.Image1_MouseUp(mouseButtonCode(e->button()), shift, x, y);
            return true;
        }
        // Qt sends a double click as press, release, double click, release: the second press
        // arrives here instead of as a press, so Image1_MouseDown runs once and Image1_MouseUp
        // twice.
        case QEvent::MouseButtonDblClick:
            w_.Image1_DblClick();
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    form1& w_;
};
} // namespace

// Call this once, when the views and Image1 exist. A second call would connect the lambdas again,
// and one video event would reach the router twice.
void form1::connectPointerInput()
{
    const struct { VideoCapX* view; PointerView as; } views[] = {
        {VideoCapX1, PointerView::LeftPlayer},
        {VideoCapX3, PointerView::RightPlayer},
        {VideoCapX2[0], PointerView::Camera1},
    };
    for (const auto& v : views) {
        // Copied so that the lambdas hold the value itself: the views array is gone once this
        // function returns.
        const PointerView as = v.as;
        connect(v.view, &VideoCapX::MouseDown, this, [this, as](int b, int s, float x, float y) { router.mouseDown(as, b, s, x, y); });
        connect(v.view, &VideoCapX::MouseMove, this, [this, as](int b, int s, float x, float y) { router.mouseMove(as, b, s, x, y); });
        connect(v.view, &VideoCapX::MouseUp, this, [this, as](int b, int s, float x, float y) { router.mouseUp(as, b, s, x, y); });
    }
    Image1->setMouseTracking(true);   // moves without a button draw free hand and the second arm
    Image1->installEventFilter(new Image1Mouse(*this));
}

void form1::videoMouseDown(int button, int shift, float x, float y) { router.videoMouseDown(button, shift, x, y); }
void form1::videoMouseMove(int button, int shift, float x, float y) { router.videoMouseMove(button, shift, x, y); }
void form1::VideoCapX1_MouseUp(int button, int shift, float x, float y) { router.VideoCapX1_MouseUp(button, shift, x, y); }

void form1::Image1_MouseDown(int button, int shift, float x, float y) { router.mouseDown(PointerView::Image1, button, shift, x, y); }
void form1::Image1_MouseMove(int button, int shift, float x, float y) { router.mouseMove(PointerView::Image1, button, shift, x, y); }
void form1::Image1_MouseUp(int button, int shift, float x, float y) { router.mouseUp(PointerView::Image1, button, shift, x, y); }
// The double click goes straight to the tools, without the router.
void form1::Image1_DblClick() { tools.Image1_DblClick(); }

} // namespace kestrova
