/*
 * Shows the last picture it was given until a click or Esc closes it. setPicture only stores the
 * picture and requests a repaint; paintEvent later draws whatever is stored by then.
 */
#include "controls/fullscreenview.h"

#include "controls/picturecomposer.h"

#include <QKeyEvent>
#include <QPainter>

namespace kestrova {

FullScreenView::FullScreenView() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    // Closing deletes the object, so it must be made with new and not used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // Qt then skips clearing the background, so paintEvent has to cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::BlankCursor);
}

void FullScreenView::setPicture(const QImage& picture, QSize displaySize)
{
    picture_ = picture;
    displaySize_ = displaySize.isEmpty() ? picture.size() : displaySize;
    update();
}

// The picture as large as the screen allows with its proportions kept, on black.
void FullScreenView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (picture_.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRectIn(displaySize_, size()), picture_);
}

void FullScreenView::mousePressEvent(QMouseEvent*)
{
    close();
}

void FullScreenView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

} // namespace kestrova
