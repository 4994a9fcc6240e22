/*
 * Keeps the composed picture in canvas_ and copies it to the label Picture1 only while that can be
 * seen, so canvas_ and not the label is what callers must read. A composer gets the picture from
 * takeCanvas, draws on it and returns it through setCanvas. The window is made by the first
 * instance() call under the owner known at that time, so setOwner has to come earlier to have an
 * effect.
 */
#include "export/mergedwindow.h"

#include "app/twips.h"
#include "app/vbcompat.h"

#include <QLabel>
#include <QPalette>
#include <QPixmap>

#include <cstring>
#include <utility>

namespace kestrova {

QPointer<Merged> Merged::instance_;
QPointer<QWidget> Merged::owner_;

Merged* Merged::instance()
{
    if (!instance_)
        instance_ = new Merged(owner_);
    return instance_;
}

bool Merged::loaded() { return !instance_.isNull(); }

void Merged::unload()
{
    // Deleting the window sets the QPointer to null, so loaded() turns false and the next
    // instance() makes a new window. With none loaded the delete does nothing.
    delete instance_.data();
}

void Merged::setOwner(QWidget* owner) { owner_ = owner; }

Merged::Merged(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint)
{
    setObjectName("Merged");
    setWindowTitle("Blended View");
    if (parent)
        setWindowIcon(parent->windowIcon());
    resize(toPixels(9075), toPixels(7515));
    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    placeTwips(Picture1, 0, 0, 3975, 3615);
    Picture2 = new QLabel(this);
    Picture2->setObjectName("Picture2");
    placeTwips(Picture2, 4110, 60, 3555, 2925);
}

void Merged::setCanvas(const QImage& picture)
{
    canvas_ = picture;
    // The shown canvas is refreshed only while someone can see it.
    if (isVisible() && Picture1->isVisible())
        Picture1->setPixmap(QPixmap::fromImage(picture));
}

QImage Merged::takeCanvas()
{
    // The member is emptied in the same step; if it kept its reference, isDetached would be false
    // each time and every handover would need a copy.
    QImage canvas = std::exchange(canvas_, QImage());
    if (canvas.isNull() || canvas.isDetached())
        return canvas;
    QImage spare = spareCanvases_.take(canvas.size());
    // The raw memcpy below needs the same format and line length on both sides. A null spare has
    // the invalid format, so it fails this test and a plain copy is made.
    const bool fits = spare.format() == canvas.format() && spare.bytesPerLine() == canvas.bytesPerLine();
    spareCanvases_.give(canvas); // free again once the screen shows a later one
    if (!fits)
        return canvas.copy();
    std::memcpy(spare.bits(), canvas.constBits(), size_t(canvas.sizeInBytes()));
    return spare;
}

void Merged::setBackColor(long colour)
{
    backColor_ = colour;
    QPalette palette = Picture1->palette();
    palette.setColor(QPalette::Window, colorFromBgr(unsigned(colour)));
    Picture1->setPalette(palette);
    Picture1->setAutoFillBackground(true);
}

void Merged::clearCanvas()
{
    canvas_ = QImage();
    spareCanvases_.clear();
    Picture1->clear();
}

void Merged::sizeForExport(long width, long height)
{
    Picture2->hide();
    Picture1->setGeometry(0, 0, toPixels(width), toPixels(height));
    Picture1->show();
    resize(toPixels(width), toPixels(height + 250));
}

} // namespace kestrova
