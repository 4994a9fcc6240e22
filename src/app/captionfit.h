#pragma once
// Captions that always show whole. Windows are laid out at their design sizes in twips, but the
// screen's font may be wider than the one they were designed for; a push button, label, check box,
// option button or drop-down list whose text does not fit grows from its design size (or a label
// wraps) so that the whole text shows.
#include <QRect>
#include <QSize>

class QCoreApplication;
class QWidget;

namespace kestrova {

// The rectangle a control draws its caption in (widget coordinates) and the size its caption
// needs by the font's metrics at that width. Empty sizes for controls without a caption.
struct CaptionRoom {
    QRect contents;
    QSize text;
    bool fits() const { return text.width() <= contents.width() && text.height() <= contents.height(); }
};

// Whether the widget is a push button, label, check box or option button showing text, or a
// drop-down list with items.
bool hasCaption(const QWidget* w);
CaptionRoom captionRoom(const QWidget* w);
// Where the control draws its caption (widget coordinates), as far as its contents rectangle
// shows it; empty for controls without a caption.
QRect captionRect(const QWidget* w);

// Whether `other` is painted after `w`, over it: of their ancestors that are children of one
// parent, the later child.
bool paintedOver(const QWidget* other, const QWidget* w);

// Grows a control placed by hand (not by a Qt layout) until its caption fits, never over another
// control: into the free space beside it (first on the side its text is aligned away from), then
// into room a neighbour can spare; a label that still does not fit wraps and grows downwards;
// then the font gets a little smaller, and last the window grows wider (or taller, for a wrapped
// label), the controls beyond it moving along, and fitted again where that takes them. Only what
// the window shows of the control's parent counts as room: a control reaching past it is cut to
// it first. Does nothing to a control that fits whole in sight.
void fitCaption(QWidget* w);

// Fits every caption of every window of the application, whenever a control is shown, resized,
// changes font or text, and keeps every window on the screen as it shows. Installing twice is
// harmless.
void fitCaptionsEverywhere(QCoreApplication* app);

} // namespace kestrova
