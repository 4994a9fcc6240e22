#include "app/screenfit.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

const char* const kScrolledControls = "scrolledControls";
// What a window laid out smaller was shrunk by, across and down (a QSizeF), for controls it gets later.
const char* const kShrunkBy = "shrunkBy";

QRect availableFor(const QWidget* window)
{
    const QScreen* screen = window->parentWidget() ? window->parentWidget()->screen() : window->screen();
    return screen ? screen->availableGeometry() : QRect();
}

bool placedByHand(const QWidget* window)
{
    return !window->layout() && !qobject_cast<const QMainWindow*>(window);
}

// A window placed by hand at most this much larger than its room (in each direction, as a
// share of its size) is laid out again smaller rather than scrolled.
constexpr double kLeastShrink = 0.9;

// Whether `w` only holds controls placed by hand: a plain widget, frame or group box without a
// layout. Other controls keep the parts they are made of.
bool holdsPlacedControls(const QWidget* w)
{
    const QMetaObject* type = w->metaObject();
    return !w->layout()
           && (type == &QWidget::staticMetaObject || type == &QFrame::staticMetaObject
               || type == &QGroupBox::staticMetaObject);
}

// The control `w` placed by hand takes its place and size times `across` and `down`, and so do
// the controls it holds: the gaps between controls shrink with them, and no two come to overlap.
void shrinkPlace(QWidget* w, double across, double down)
{
    const QRect g = w->geometry();
    const auto scaled = [](int at, double by) { return int(std::lround(at * by)); };
    const QPoint topLeft(scaled(g.left(), across), scaled(g.top(), down));
    const QPoint end(scaled(g.left() + g.width(), across), scaled(g.top() + g.height(), down));
    w->setGeometry(QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())));
    if (!holdsPlacedControls(w))
        return;
    for (QObject* child : w->children())
        if (auto* inner = qobject_cast<QWidget*>(child); inner && !inner->isWindow())
            shrinkPlace(inner, across, down);
}

// Lays out a window placed by hand that is a little larger than `room` again at the room's size;
// false, leaving it as it is, when it is larger than that.
bool shrinkToRoom(QWidget* window, QSize room)
{
    const double across = std::min(1.0, double(room.width()) / window->width());
    const double down = std::min(1.0, double(room.height()) / window->height());
    if (across < kLeastShrink || down < kLeastShrink)
        return false;
    // The window first, so that a caption fitted as its control shrinks finds the new edge.
    const QSize smaller = window->size().boundedTo(room);
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(smaller);
    else
        window->setMinimumSize(window->minimumSize().boundedTo(smaller));
    window->resize(smaller);
    for (QObject* child : window->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            shrinkPlace(w, across, down);
    const QSizeF before = window->property(kShrunkBy).toSizeF();
    window->setProperty(kShrunkBy, before.isValid() ? QSizeF(before.width() * across, before.height() * down)
                                                    : QSizeF(across, down));
    return true;
}

// A window that exists but that no window manager has framed yet (it is showing for the first
// time): move() places its inside, and the frame then goes round it, the title bar above.
bool frameUnknown(const QWidget* window)
{
    return window->testAttribute(Qt::WA_WState_Created) && window->frameGeometry() == window->geometry();
}

// Sizes and moves `window`, whose frame's corner is at `corner`, into `available`.
void placeOnScreen(QWidget* window, QMargins frame, const QRect& available, QPoint corner)
{
    const QRect outer(corner, window->size().grownBy(frame));
    const QRect fitted = fittedOnScreen(outer, window->minimumSize(), frame, available, true);
    if (fitted.size() != outer.size())
        window->resize(fitted.size().shrunkBy(frame));
    if (fitted.topLeft() == outer.topLeft())
        return;
    // Not yet framed, its inside goes where the expected frame leaves room for it.
    window->move(frameUnknown(window) ? fitted.topLeft() + QPoint(frame.left(), frame.top()) : fitted.topLeft());
}

} // namespace

QMargins expectedFrame(const QWidget* window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    // A platform without a window manager (the offscreen one) draws no title bar: the frame is
    // counted as a desktop's would be, so a window fits wherever it is shown.
    const QString platform = QGuiApplication::platformName();
    const QRect framed = window->frameGeometry(), inner = window->geometry();
    if (framed != inner && platform != "offscreen" && platform != "minimal")
        return {inner.left() - framed.left(), inner.top() - framed.top(), framed.right() - inner.right(),
                framed.bottom() - inner.bottom()};
    return {4, 4 + window->style()->pixelMetric(QStyle::PM_TitleBarHeight), 4, 4};
}

QRect fittedOnScreen(const QRect& outer, QSize minimum, QMargins frame, const QRect& available, bool placed)
{
    const QSize chrome(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize size = outer.size().boundedTo(available.size()).expandedTo(minimum + chrome);
    QPoint at = outer.topLeft();
    if (placed) {
        at.setX(std::max(available.left(), std::min(at.x(), available.left() + available.width() - size.width())));
        at.setY(std::max(available.top(), std::min(at.y(), available.top() + available.height() - size.height())));
    }
    return {at, size};
}

void keepOnScreen(QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    if ((type != Qt::Window && type != Qt::Dialog && type != Qt::Tool)
        || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;   // menus, tips and splash screens place themselves, as a maximized window is placed
    if (window->property(kFitsItself).toBool())
        return;
    const QRect available = availableFor(window);
    if (available.isEmpty())
        return;
    const QMargins frame = expectedFrame(window);
    const QSize room = available.size().shrunkBy(frame);
    const QSize needed = window->size().expandedTo(window->minimumSize());
    const bool tooLarge = needed.width() > room.width() || needed.height() > room.height();
    if (tooLarge && qobject_cast<const QMainWindow*>(window)) {
        // Its rows of tools need the design's width: on a smaller screen it fills the screen,
        // where the window manager leaves out the side borders.
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
        return;
    }
    if (tooLarge && placedByHand(window) && !shrinkToRoom(window, room)) {
        scrollControls(window);
        window->layout()->activate();
    }
    // pos() is the frame's corner for a window, as move() takes it. A window inside the area
    // stays where it is (the window manager places one the program never placed); one that
    // reaches over an edge, its title bar above the top or its buttons below the bottom, moves in.
    placeOnScreen(window, frame, available, window->pos());
}

void keepPlacedOnScreen(QWidget* window)
{
    const QRect available = availableFor(window);
    if (available.isEmpty() || window->isMaximized() || window->isFullScreen())
        return;
    const QMargins frame = expectedFrame(window);
    const QPoint corner = frameUnknown(window) ? window->pos() - QPoint(frame.left(), frame.top()) : window->pos();
    placeOnScreen(window, frame, available, corner);
}

void shrinkLikeItsWindow(QWidget* control)
{
    const QSizeF by = control->window()->property(kShrunkBy).toSizeF();
    if (by.isValid())
        shrinkPlace(control, by.width(), by.height());
}

FittingScrollArea::FittingScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The window's own background shows behind its controls, as before they scrolled.
    viewport()->setAutoFillBackground(false);
}

QSize FittingScrollArea::sizeHint() const
{
    const QWidget* contents = widget();
    if (!contents)
        return QScrollArea::sizeHint();
    const QSize own = contents->layout() ? contents->sizeHint() : contents->size();
    QSize hint = own.expandedTo(contents->minimumSize()).grownBy(contentsMargins());
    const QRect available = availableFor(window());
    if (available.isEmpty())
        return hint;
    const QSize room = available.size().shrunkBy(expectedFrame(window())) - roomBeside_;
    // A scroll bar along one side takes room from the other.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (hint.width() > room.width())
        hint.rheight() += bar;
    if (hint.height() > room.height())
        hint.rwidth() += bar;
    return hint.boundedTo(room);
}

bool FittingScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::Resize)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

bool isScrolledContents(const QWidget* w)
{
    const QWidget* viewport = w->parentWidget();
    const auto* area = viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->widget() == w;
}

void scrollControls(QWidget* window)
{
    if (window->findChild<QWidget*>(kScrolledControls) || window->layout())
        return;
    auto* controls = new QWidget;
    controls->setObjectName(kScrolledControls);
    controls->setFixedSize(window->size());
    const QObjectList children = window->children();
    for (QObject* child : children) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow())
            continue;
        const bool hidden = w->isHidden();
        const QRect place = w->geometry();
        w->setParent(controls);
        w->setGeometry(place);
        w->setVisible(!hidden);
    }
    auto* area = new FittingScrollArea(window);
    area->setObjectName("scrollArea");
    area->setWidget(controls);
    controls->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(area);
    controls->show();   // a window being shown shows only the children it had before
    area->show();
}

} // namespace kestrova
