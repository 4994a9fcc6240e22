/*
 * Builds the start window around one picture and gives it a single way out. The constructor
 * creates the label and the timer, then Form_Load picks the picture, fits the window to it and
 * starts the timer. The timeout, a typed character and a click on the picture all end in
 * closeSplash, which finishes the dialog as accepted.
 */
#include "app/splash.h"

#include "app/paths.h"
#include "app/namedwidgets.h"
#include "app/product.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace kestrova {

QPixmap builtInSplashPicture()
{
    QPixmap picture(480, 270);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.fillRect(0, 0, 480, 8, QColor(0, 96, 48));
    p.fillRect(0, 262, 480, 8, QColor(0, 96, 48));
    QFont big = p.font();
    big.setPixelSize(48);
    big.setBold(true);
    p.setFont(big);
    p.setPen(QColor(0, 96, 48));
    p.drawText(QRect(0, 60, 480, 70), Qt::AlignCenter, "Kestrova!");
    QFont small = big;
    small.setPixelSize(18);
    small.setBold(false);
    p.setFont(small);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 135, 480, 30), Qt::AlignCenter, "Sports Video Analyzer");
    p.drawText(QRect(0, 200, 480, 30), Qt::AlignCenter, kPublisherName);
    return picture;
}

frmSplash::frmSplash(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("frmSplash");
    setModal(true);
    setAutoFillBackground(true);
    setBackColor(this, Qt::white);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->installEventFilter(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    // Runs last because it uses Image1 and Timer1, which are null until created above.
    Form_Load();
}

void frmSplash::Form_Load()
{
    // A missing or unreadable picture keeps the built-in one, without a message.
    QPixmap picture(execpath() + "/splash.jpg");
    if (picture.isNull())
        picture = builtInSplashPicture();
    Image1->setPixmap(picture);
    Image1->setGeometry(0, 0, picture.width(), picture.height());
    setFixedSize(picture.size());
    // Subtracting half the window's size from the screen's centre gives the top-left corner, so
    // the size must be set first.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    Timer1->start();
}

void frmSplash::Timer1_Timer()
{
    Timer1->stop();
    closeSplash();
}

void frmSplash::closeSplash()
{
    // A key or click can come before the timeout; without this stop, a later timeout could finish
    // the dialog a second time.
    Timer1->stop();
    done(QDialog::Accepted);
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    // Any key that produces a character closes; others (Shift, arrows) do nothing.
    if (!event->text().isEmpty())
        closeSplash();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        closeSplash();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kestrova
