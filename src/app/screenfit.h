#pragma once
// Windows that fit the screen: a window larger than the screen's free area (the area without
// panels and docks) is made smaller as far as its minimum size allows, or laid out again smaller
// when it is a little too large, a window placed by the program is kept inside that area with its
// title bar on it, and the controls of a window that cannot be made small enough scroll inside
// it instead of being cut off.
#include <QMargins>
#include <QRect>
#include <QScrollArea>

class QWidget;

namespace kestrova {

// The frame a window manager is expected to put round a window that has none yet.
QMargins expectedFrame(const QWidget* window);

// The outer rectangle (frame included) of a window of `outer` rectangle, `minimum` inner size and
// `frame`, shrunk and moved into `available`. Inner sizes never go below `minimum`.
QRect fittedOnScreen(const QRect& outer, QSize minimum, QMargins frame, const QRect& available, bool placed);

// A window with this property true fits itself on the screen as it shows (a viewer scales its
// picture to the screen); keepOnScreen leaves it alone.
inline constexpr const char* kFitsItself = "fitsItself";

// Applies fittedOnScreen to a window about to show. A window whose controls are placed by hand
// and that is a little larger than the screen's free area (by a tenth of its size at most, each
// way) is laid out again at the free area's size, every place and size scaled alike; a larger
// one gets its controls scrolled first.
void keepOnScreen(QWidget* window);

// Keeps a window on the screen after Qt placed it as it showed (a dialog centred on its owner):
// until a window manager frames the window, that place is its inside's, not its frame's.
void keepPlacedOnScreen(QWidget* window);

// A control placed by hand in a window that keepOnScreen laid out smaller, after it did, is
// scaled alike. Nothing happens in any other window.
void shrinkLikeItsWindow(QWidget* control);

// A scroll area as large as the widget it holds, up to the screen's free area less the window's
// frame: a window laid out around it is as large as its contents where the screen has room and
// scrolls them where it has not.
class FittingScrollArea : public QScrollArea {
public:
    explicit FittingScrollArea(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // What the rest of the window needs beside the scroll area (buttons kept in view below it).
    void setRoomBeside(QSize room) { roomBeside_ = room; updateGeometry(); }

protected:
    // Contents that change size ask the window to fit them again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize roomBeside_{0, 0};
};

// Whether `w` is what a scroll area scrolls (the widget it holds).
bool isScrolledContents(const QWidget* w);

// Moves the controls a window places by hand into a scroll area that fills it, each keeping its
// place; the window then takes their size where the screen has room. Harmless to repeat.
void scrollControls(QWidget* window);

} // namespace kestrova
