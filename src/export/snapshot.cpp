// Quick snapshot (Ctrl-C): what the current panel shows goes onto the clipboard and into the
// picture viewer in one step; and the viewer as the snapshot export shows it.
#include "export/snapshot.h"

#include "app/form1.h"
#include "app/panelholder.h"
#include "app/services.h"
#include "app/twips.h"
#include "controls/videocapx.h"
#include "export/bmporjpg.h"
#include "export/exportform.h"
#include "lessons/moviemaker.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>

namespace kestrova {

QImage filmStripSnapshot(QSize size, const QColor& back, const QList<PlacedPicture>& pictures)
{
    QImage canvas(size, QImage::Format_RGB32);
    if (canvas.isNull())
        return canvas;
    canvas.fill(back);
    QPainter p(&canvas);
    for (const PlacedPicture& item : pictures) {
        if (item.place.top() > size.height())
            break;
        if (!item.picture.isNull())
            p.drawImage(item.place, item.picture);
    }
    return canvas;
}

// What every picture viewer reads of the main window when its buttons are pressed.
void form1::connectViewerHost()
{
    Export::setOwner(this);
    MovieMaker::setOwner(this);
    Export::Host& host = Export::host();
    host.lastExportFolder = [this] { return lastExportFolder; };
    host.jpgQuality = [] { return bmporjpg::instance()->jpgQualityValue(); };
    host.saveJpeg = [](const QImage& picture, const QString& name, long quality) {
        return MovieMaker::instance()->VideoCapX1->SavePictureAsJpeg(picture, name, quality);
    };
    host.pictureArea = [this] {
        QWidget* area = centralWidget();
        for (QWidget* panel : {videoFrame, ImageContentFrame, RecorderBox})
            if (panel->isVisible()) {
                area = panel;
                break;
            }
        return QRect(area->mapToGlobal(QPoint(0, 0)), area->size());
    };
    host.menuBar = [this] {
        const QWidget* bar = menuBar();
        return isVisible() && bar->isVisible() ? QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()) : QRect();
    };
}

Export* form1::exportViewer()
{
    connectViewerHost();
    return Export::instance();
}

Export* form1::newPictureViewer()
{
    connectViewerHost();
    return Export::newWindow();
}

void form1::showSnapshotViewer(const QImage& picture, QSize windowSize)
{
    Export* viewer = exportViewer();
    viewer->hide();
    QPalette white = viewer->Picture1->palette();
    white.setColor(QPalette::Window, Qt::white);
    viewer->Picture1->setPalette(white);
    viewer->setPicture(picture);
    viewer->resize(windowSize);
    viewer->setWindowTitle("Snapshot Viewer");
    viewer->show();
}

void form1::quickSnapshot()
{
    const int panel = SStab->Tab();
    if (panel == 2) {
        Beep();
        return;
    }
    QGuiApplication::clipboard()->clear();
    if (dontusefilter->isChecked())
        dontusefilter->setChecked(false);   // its handler brings back the mode with drawings
    Export* viewer = exportViewer();
    // A picture that cannot be had leaves the viewer's picture as it was.
    QImage picture = viewer->picture();
    if (panel == 1) {
        const QImage frame = VideoCapX1->CurrentPicture();
        if (!frame.isNull())
            picture = frame;
        VideoCapX1->Pause();
    } else if (!filmStripMode) {
        if (!Image1->pixmap().isNull())
            picture = Image1->pixmap().toImage();
    } else {
        QList<PlacedPicture> strip;
        for (int i = 0; i < std::min(filmStripCount, int(FilmStrip.size())); ++i)
            strip.append({FilmStrip[size_t(i)]->pixmap().toImage(), FilmStrip[size_t(i)]->geometry()});
        picture = filmStripSnapshot(ImageContentFrame->size(), viewer->Picture1->palette().color(QPalette::Window), strip);
    }
    viewer->setPicture(picture);
    copyPictureToClipboard(picture);
    viewer->resize(viewer->Picture1->width(), viewer->Picture1->height() + toPixels(450));
    viewer->show();
    viewer->fitOnScreen();   // already shown: the new picture is fitted all the same
}

} // namespace kestrova
