#pragma once
// Windows that fit the screen: a window larger than the screen's free area (the area without
// panels and docks) is made smaller as far as its minimum size allows, and a window placed by
// the program is kept inside that area.
#include <QMargins>
#include <QRect>

class QWidget;

namespace kestrova {

// The frame a window manager is expected to put round a window that has none yet.
QMargins expectedFrame(const QWidget* window);

// The outer rectangle (frame included) of a window of `outer` rectangle, `minimum` inner size and
// `frame`, shrunk and moved into `available`. Inner sizes never go below `minimum`.
QRect fittedOnScreen(const QRect& outer, QSize minimum, QMargins frame, const QRect& available, bool placed);

// Applies fittedOnScreen to a window about to show.
void keepOnScreen(QWidget* window);

} // namespace kestrova
