// The overlay over a video shown at another size than its own (an HD video fitted to the
// window): drawings land where the pointer was, after a comparison too, and texts read at their
// point size on the screen.
#include "drawing/hdform.h"

#include "drawing/overlaytext.h"
#include "drawing/textform.h"
#include "support/greenpixels.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace kestrova;

namespace {

using test::greenish;
using test::greenNear;

constexpr QRgb kGreen = 0xFF00FF00;   // the start drawing colour

// Rows of `area` where green pixels show that `before` did not have: the height of green text
// written there, in pixels.
int greenRows(const QImage& picture, const QImage& before, QRect area)
{
    int first = -1, last = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.valid(x, y) && greenish(picture.pixel(x, y)) && !greenish(before.pixel(x, y))) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

// What the player shows on the screen, at its size there.
QImage onScreen(VideoCapX* player) { return player->grab().toImage().convertToFormat(QImage::Format_RGB32); }

class OverlayOnScreen : public test::HdForm {};

} // namespace

// After a comparison has been opened and closed, a free-hand stroke from corner to corner of the
// player shows along the whole diagonal of the video, on the composed picture and on the screen.
TEST_F(OverlayOnScreen, FreeHandReachesTheFarCornerAfterAComparisonCloses)
{
    form1& w = openVideo(test::hdClip());
    w.show();
    ASSERT_LT(w.VideoCapX1->width(), 1920);   // fitted to the window, below its own size
    compareAndClose(w, test::smallClip());

    w.DrawGridOrBox_Click(2);
    const QSizeF shown = w.VideoCapX1->size();
    drag(w, {2, 2}, {shown.width() - 3, shown.height() - 3}, 16);

    EXPECT_EQ(w.drawing.Picture1.height(), 1080);
    EXPECT_GE(w.drawing.Picture1.width(), 1920);
    const QImage picture = w.VideoCapX1->CurrentPicture();
    const QImage screen = onScreen(w.VideoCapX1);
    for (double f : {0.1, 0.5, 0.9}) {
        EXPECT_TRUE(greenNear(picture, QPoint(int(f * 1920), int(f * 1080)), 12)) << f;
        EXPECT_TRUE(greenNear(screen, QPoint(int(f * shown.width()), int(f * shown.height())), 4)) << f;
    }
}

// Two 1080p videos side by side in the default window: AutoZoom takes them below the lowest
// level a zoom out reaches. The caption shows the level used, and a free-hand stroke lands where
// the pointer was at that level, after a zoom in, and after a zoom out (refused there).
TEST_F(OverlayOnScreen, FreeHandLandsWhereThePointerWasBelowTheLowestZoomOutLevel)
{
    form1& w = openVideo(test::hdClip(), {800, 600});
    w.show();
    hooks->fileAnswers << test::hdClip();
    w.compare->setChecked(true);
    ASSERT_TRUE(w.VideoCapX3->Visible());
    ASSERT_LT(w.zoomLevel, -11);
    w.DrawGridOrBox_Click(2);

    using Zoom = void (form1::*)();
    const struct {
        Zoom zoom;
        QPointF from, to;   // the stroke, in parts of the picture
    } strokes[] = {
        {nullptr, {0, 0}, {1, 1}},
        {&form1::ZoomIn_Click, {1, 0}, {0, 1}},
        {&form1::zoomout_Click, {0, 0.25}, {1, 0.25}},
    };
    for (const auto& stroke : strokes) {
        if (stroke.zoom)
            (w.*stroke.zoom)();
        SCOPED_TRACE(w.zoomLevel);
        EXPECT_EQ(w.ZoomText->text(), QString("Zoom = %1").arg(w.zoomLevel));
        const QSizeF shown = w.VideoCapX1->size() - QSizeF(1, 1);
        const auto onPlayer = [&](QPointF p) { return QPointF(p.x() * shown.width(), p.y() * shown.height()); };
        drag(w, onPlayer(stroke.from), onPlayer(stroke.to), 16);
        const QImage picture = w.VideoCapX1->CurrentPicture();
        ASSERT_EQ(picture.size(), QSize(1920, 1080));
        for (double f : {0.1, 0.9}) {
            const QPointF at = stroke.from + (stroke.to - stroke.from) * f;
            EXPECT_TRUE(greenNear(picture, QPoint(int(at.x() * 1920), int(at.y() * 1080)), 12)) << f;
        }
    }
}

// The centres of the bright marks in the left and the right half of a picture.
std::pair<QPoint, QPoint> marksOn(const QImage& picture)
{
    const QRect left = test::brightBounds(picture.copy(0, 0, picture.width() / 2, picture.height()));
    const QRect right = test::brightBounds(picture.copy(picture.width() / 2, 0, picture.width() / 2, picture.height()));
    return {left.center(), right.center() + QPoint(picture.width() / 2, 0)};
}

// The bounding box of the green pixels of a picture.
QRect greenBounds(const QImage& picture)
{
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (greenish(picture.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// A line drawn with the mouse between the two marks of a 16:9 clip, shown letterboxed in the
// right player beside a 4:3 clip, ends on those marks in the right video's own pixels, at the
// videos' size and zoomed in.
TEST_F(OverlayOnScreen, ALineBetweenTwoMarksOfTheRightPictureEndsOnThem)
{
    const QSize right(640, 360);
    for (int zoomSteps : {0, 2}) {
        SCOPED_TRACE(zoomSteps);
        form1& w = openVideo(test::smallClip(), {1600, 1000}, false);
        w.show();
        hooks->fileAnswers << test::makeMarksClip(right);
        w.compare->setChecked(true);
        ASSERT_TRUE(w.VideoCapX3->Visible());
        for (int i = 0; i < zoomSteps; ++i)
            w.ZoomIn_Click();
        w.LineWidth->setValue(10);   // the thinnest pen
        w.LineOpt->click();

        const auto [from, to] = marksOn(onScreen(w.VideoCapX3));
        QTest::mousePress(w.VideoCapX3, Qt::LeftButton, {}, from);
        QTest::mouseMove(w.VideoCapX3, (from + to) / 2);
        QTest::mouseMove(w.VideoCapX3, to);
        QTest::mouseRelease(w.VideoCapX3, Qt::LeftButton, {}, to);

        const QImage picture = w.VideoCapX3->CurrentPicture();
        ASSERT_EQ(picture.size(), right);
        const QPoint a = test::clipMark(right, 0), b = test::clipMark(right, 1);
        EXPECT_TRUE(greenNear(picture, a, 3));
        EXPECT_TRUE(greenNear(picture, b, 3));
        // The thin line from mark to mark: its ends within a pixel or two of theirs, where a
        // screen pixel spans two of the video's.
        const QRect line = greenBounds(picture);
        EXPECT_NEAR(line.left(), a.x(), 4) << line.left();
        EXPECT_NEAR(line.right(), b.x(), 4) << line.right();
        EXPECT_NEAR(line.center().y(), a.y(), 3) << line.center().y();
        EXPECT_LE(line.height(), 4);
    }
}

// The picture text and the angle readout at 12 points read at the same height on the screen on
// a small video at its own size and on an HD video fitted to the default window, also after a
// zoom step.
TEST_F(OverlayOnScreen, TextsReadAtTheirPointSizeOnTheScreen)
{
    const QFontMetrics metrics(canvasFont(12));
    const int line = metrics.height();
    const int picture = metrics.tightBoundingRect("HELLO").height();
    const int angle = metrics.tightBoundingRect("45 degrees").height();
    const struct {
        const char* name;
        QString clip;
        bool autoZoom;
    } cases[] = {
        {"320x240 at its size", test::smallClip(), false},
        {"1080p fitted", test::hdClip(), true},
    };
    for (const auto& c : cases) {
        form1& w = openVideo(c.clip, {800, 600}, c.autoZoom);
        w.show();
        const QImage before = onScreen(w.VideoCapX1);
        TextForm* text = w.textForm();
        ASSERT_EQ(text->fontsz->value(), 12);
        text->PictureText->setPlainText("HELLO");
        TextForm::setText(text->AngleText, "45 degrees");
        w.refreshPicturebox();

        const QImage screen = onScreen(w.VideoCapX1);
        EXPECT_NEAR(greenRows(screen, before, QRect(0, 0, 200, line)), picture, 2) << c.name;
        EXPECT_NEAR(greenRows(screen, before, QRect(0, line, 200, line)), angle, 2) << c.name << " angle";

        w.ZoomIn_Click();
        const QImage zoomedBefore = before.scaled(w.VideoCapX1->size());
        EXPECT_NEAR(greenRows(onScreen(w.VideoCapX1), zoomedBefore, QRect(0, 0, 200, line)), picture, 2)
            << c.name << " zoomed";
    }
}
