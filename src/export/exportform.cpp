/*
 * Shows one still picture in a tool window and lets the user copy, save, print or close it. The
 * full-size image is kept apart from the label that displays it, so scaling the label to the
 * screen leaves what the buttons work on untouched. The shared window is created on demand and
 * tracked by a guarded pointer, which empties itself when closing deletes the window. What it
 * needs of the main program comes through a set of hooks, each tested before it is called.
 */
#include "export/exportform.h"

#include "app/screenfit.h"
#include "app/services.h"
#include "app/twips.h"
#include "controls/regularfile.h"
#include "export/exportrun.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace kestrova {

QPointer<Export> Export::instance_;
QPointer<QWidget> Export::owner_;

Export::Host& Export::host()
{
    // One set of hooks serves all the windows; it is created empty at the first call, and whoever
    // fills it changes it through the returned reference.
    static Host hooks;
    return hooks;
}

Export* Export::instance()
{
    // The pointer is null before first use and again after the window was closed, so a caller must
    // ask anew and not keep the result across a close.
    if (!instance_)
        instance_ = new Export(owner_);
    return instance_;
}

// Not recorded in instance_, so loaded() and unload() don't see it; it goes away when closed or
// together with its owner.
Export* Export::newWindow() { return new Export(owner_); }

bool Export::loaded() { return !instance_.isNull(); }

void Export::unload() { delete instance_.data(); }

// Only windows created from now on get this owner.
void Export::setOwner(QWidget* owner) { owner_ = owner; }

// A tool window: it stays above the main window when the main window is clicked.
Export::Export(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint)
{
    setObjectName("Export");
    // Closing destroys the window and its picture, which is also what lets instance() build a
    // fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Export Preview");
    setProperty(kFitsItself, true);
    if (parent)
        setWindowIcon(parent->windowIcon());
    resize(toPixels(4680), toPixels(3090));
    Picture1 = new QLabel(this);
    Picture1->setObjectName("Picture1");
    Picture1->setAutoFillBackground(true);

    auto button = [](const QString& name, const QString& caption, QWidget* parent, long left, long top) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(name);
        placeTwips(b, left, top, 735, 285);
        return b;
    };
    Command2 = button("Command2", "Copy", Picture1, 90, 60);
    // Three buttons are children of the picture label and this one of the window. The label sits
    // at the window's corner, so the positions still line up in one column.
    Command1 = button("Command1", "Save", this, 120, 420);
    Command4 = button("Command4", "Print", Picture1, 90, 720);
    Command3 = button("Command3", "Close", Picture1, 90, 1050);
    Command1->raise();   // on the window, but shown over the picture in the column
    connect(Command1, &QPushButton::clicked, this, &Export::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Export::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Export::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Export::Command4_Click);
}

void Export::setPicture(const QImage& picture)
{
    // The window's own size is left alone here; loadPicture() or fitOnScreen() adapts it.
    picture_ = picture;
    Picture1->setPixmap(QPixmap::fromImage(picture));
    Picture1->resize(picture.size());
    Picture1->show();
}

void Export::showEvent(QShowEvent* event)
{
    // Done before the base class handles the event, so that the size and place are set by then.
    fitOnScreen();
    QWidget::showEvent(event);
}

void Export::fitOnScreen()
{
    if (picture_.isNull())
        return;
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    const QMargins frame = expectedFrame(this);
    const Host& h = host();
    const QPoint anchor = h.pictureArea ? h.pictureArea().topLeft()
                                        : parentWidget() ? parentWidget()->geometry().topLeft() : QPoint();
    // The room the window has beyond the picture, such as the 400 twips loadPicture() adds below
    // it. It is added back after scaling, so fitting again keeps it; a picture larger than the
    // window counts as no extra room.
    const QSize extra = (size() - Picture1->size()).expandedTo(QSize(0, 0));
    // The viewer stays above the main window: it keeps below its menu bar so the menus stay in reach.
    QRect free = screen->availableGeometry();
    // A menu bar whose last row is 24 makes the free area start at 25. The clamp keeps that start
    // within the screen's own area when the menu bar lies outside it.
    if (const QRect menu = h.menuBar ? h.menuBar() : QRect(); !menu.isEmpty())
        free.setTop(std::clamp(menu.bottom() + 1, free.top(), free.bottom()));
    const ViewerPlace place = viewerPlace(picture_.size(), extra, frame, anchor, free);
    Picture1->setScaledContents(true);   // Save, Copy and Print still take the whole picture
    Picture1->resize(place.picture);
    resize(place.picture + extra);
    move(place.topLeft);
}

bool Export::loadPicture(const QString& fileName)
{
    const QImage picture = readPictureFile(fileName);
    // Returns before anything is changed, so a failed load leaves the previous picture and size in
    // place.
    if (picture.isNull())
        return false;
    setPicture(picture);
    // As wide as the picture and 400 twips higher than it.
    resize(Picture1->width(), Picture1->height() + toPixels(400));
    return true;
}

// Save: a JPG named in the save dialog, at the export options' quality.
void Export::Command1_Click()
{
    const Host& h = host();
    const QString folder = h.lastExportFolder ? h.lastExportFolder() : QString();
    const QString name =
        GetSaveFileName("Save JPG Image File", folder + "swing0000.jpg", "Image Files (*.jpg)|*.jpg", this, "jpg");
    // With no name, or no hook to write the file, nothing is saved and no message appears.
    if (name.isEmpty() || !h.saveJpeg)
        return;
    const long quality = h.jpgQuality ? h.jpgQuality() : 70;
    // The hook returns zero on failure, and picture_ is handed over at full size, not as scaled on
    // the screen.
    if (h.saveJpeg(picture_, name, quality) == 0)
        MsgBox("Failed to save the picture!", vbOKOnly, productCaption(), this);
}

void Export::Command2_Click() { copyPictureToClipboard(picture_); }

void Export::Command3_Click() { close(); }

// Print: one landscape page, the picture as large as fits with a margin all round.
void Export::Command4_Click()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    // The dialog runs even without a picture; the check for one comes after it.
    const bool chosen = printDialog ? printDialog(printer, this)
                                    : QPrintDialog(&printer, this).exec() == QDialog::Accepted;
    if (!chosen || picture_.isNull())
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // 500 twips at 1440 to the inch, in printer dots: about 208 at 600 dpi.
    const double margin = 500.0 / 1440.0 * printer.resolution();
    // Only the page's size is passed on, because the painter's origin already lies at the corner
    // of the printable area.
    const QRectF place = printPlacement(page.size(), picture_.size(), margin);
    painter.drawImage(place, picture_);
    painter.end();
}

void copyPictureToClipboard(const QImage& picture)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picture);
}

} // namespace kestrova
