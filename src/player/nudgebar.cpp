/*
 * Turns the bar's mouse and drop events into signals, with places converted from pixels to twips
 * inside the bar. Nothing here moves the knob: that is left to whoever receives MouseMove and
 * MouseUp and reaches the knob through knob().
 */
#include "player/nudgebar.h"

#include "app/namedwidgets.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace kestrova {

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
    emit MouseMove(mouseButtonCode(event->buttons()), shiftCode(event->modifiers()), float(pixelsToTwips(p.x())),
                   float(pixelsToTwips(p.y())));
}

void NudgeBar::mouseReleaseEvent(QMouseEvent* event)
{
    // The released button is no longer in buttons(), so button() names it; a move has no button of
    // its own and reports the held ones.
    const QPointF p = event->position();
    emit MouseUp(mouseButtonCode(event->button()), shiftCode(event->modifiers()), float(pixelsToTwips(p.x())),
                 float(pixelsToTwips(p.y())));
}

void NudgeBar::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers no drop unless the drag was accepted here.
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
