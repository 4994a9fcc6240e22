#include "app/pictureform.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace kestrova {

namespace {
constexpr int kSize = 24;

QIcon drawn(const std::function<void(QPainter&)>& draw)
{
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    draw(p);
    return QIcon(picture);
}

QIcon triangle(bool right, int count, QColor colour = QColor(30, 30, 30))
{
    return drawn([=](QPainter& p) {
        p.setBrush(colour);
        const int w = (kSize - 8) / count;
        for (int i = 0; i < count; ++i) {
            const int x0 = 4 + i * w;
            QPainterPath path;
            path.moveTo(right ? x0 : x0 + w, 4);
            path.lineTo(right ? x0 + w : x0, kSize / 2);
            path.lineTo(right ? x0 : x0 + w, kSize - 4);
            path.closeSubpath();
            p.drawPath(path);
        }
    });
}

QIcon bracket(bool left, bool right)
{
    return drawn([=](QPainter& p) {
        p.fillRect(4, 10, kSize - 8, 4, QColor(30, 30, 30));
        if (left)
            p.fillRect(4, 4, 3, kSize - 8, QColor(0, 128, 0));
        if (right)
            p.fillRect(kSize - 7, 4, 3, kSize - 8, QColor(192, 0, 0));
    });
}
} // namespace

PictureForm::PictureForm(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("PictureForm");
    if (parent)
        setWindowIcon(parent->windowIcon());
    PlayImage = triangle(true, 1);
    StopImage = drawn([](QPainter& p) { p.drawRect(6, 6, kSize - 12, kSize - 12); });
    FasterImage = triangle(true, 2);
    SlowerImage = triangle(false, 2);
    MarkInImage = bracket(true, false);
    MarkOutImage = bracket(false, true);
    MarkAllImage = bracket(true, true);
    AutoReverseImage = drawn([](QPainter& p) {
        p.setPen(QPen(QColor(30, 30, 30), 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(5, 5, kSize - 10, kSize - 10);
    });
    RecordImage = drawn([](QPainter& p) {
        p.setBrush(QColor(200, 0, 0));
        p.drawEllipse(5, 5, kSize - 10, kSize - 10);
    });
    ReverseImage = triangle(false, 1);
    createLibraryImage = drawn([](QPainter& p) { p.fillRect(5, 5, kSize - 10, kSize - 10, QColor(0, 90, 160)); });
    abortLibraryImage = drawn([](QPainter& p) { p.fillRect(5, 5, kSize - 10, kSize - 10, QColor(200, 0, 0)); });
    KiteImage = drawn([](QPainter& p) {
        p.setPen(QPen(QColor(0, 160, 0), 3));
        p.drawLine(4, kSize - 4, kSize - 4, 4);
    });
    NoKiteImage = drawn([](QPainter& p) {
        p.setPen(QPen(QColor(160, 160, 160), 3));
        p.drawLine(4, kSize - 4, kSize - 4, 4);
    });
    ClockImage = drawn([](QPainter& p) {
        p.setPen(QPen(QColor(0, 160, 0), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(2, 2, kSize - 4, kSize - 4);
        p.drawLine(kSize / 2, kSize / 2, kSize / 2, 5);
    });
}

} // namespace kestrova
