#include "player/nudgebar.h"

#include "app/namedwidgets.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace kestrova {

namespace {
int buttonsOf(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) | (buttons & Qt::MiddleButton ? 4 : 0);
}

int shiftOf(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
        | (modifiers & Qt::AltModifier ? 4 : 0);
}
} // namespace

NudgeBar::NudgeBar(QWidget* parent) : QFrame(parent), knob_(new QFrame(this))
{
    setAutoFillBackground(true);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAcceptDrops(true);
    knob_->setAutoFillBackground(true);
    setBackColor(knob_, Qt::darkBlue);
    // The bar takes the knob's mouse events, so a press on the knob drags it.
    knob_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NudgeBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    emit MouseMove(buttonsOf(event->buttons()), shiftOf(event->modifiers()), float(pixelsToTwips(p.x())),
                   float(pixelsToTwips(p.y())));
}

void NudgeBar::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    emit MouseUp(buttonsOf(event->button()), shiftOf(event->modifiers()), float(pixelsToTwips(p.x())),
                 float(pixelsToTwips(p.y())));
}

void NudgeBar::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void NudgeBar::dropEvent(QDropEvent* event)
{
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        files << url.toLocalFile();
    event->acceptProposedAction();
    emit OLEDragDrop(files, float(pixelsToTwips(event->position().x())));
}

} // namespace kestrova
