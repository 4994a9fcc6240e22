#include "app/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace kestrova {

QMargins expectedFrame(const QWidget* window)
{
    // Platforms without a window manager draw no frames.
    const QString platform = QGuiApplication::platformName();
    if (window->windowFlags() & Qt::FramelessWindowHint || platform == "offscreen" || platform == "minimal")
        return {};
    const QRect framed = window->frameGeometry(), inner = window->geometry();
    if (framed != inner)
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
    const QScreen* screen = window->parentWidget() ? window->parentWidget()->screen() : window->screen();
    if (!screen)
        return;
    const QMargins frame = expectedFrame(window);
    // pos() is the frame's corner for a window, as move() takes it.
    const QRect outer(window->pos(), window->size().grownBy(frame));
    // A window the program never placed is left where the window manager puts it.
    const bool placed = window->testAttribute(Qt::WA_Moved);
    const QRect fitted = fittedOnScreen(outer, window->minimumSize(), frame, screen->availableGeometry(), placed);
    if (fitted.size() != outer.size())
        window->resize(fitted.size().shrunkBy(frame));
    if (placed && fitted.topLeft() != outer.topLeft())
        window->move(fitted.topLeft());
}

} // namespace kestrova
