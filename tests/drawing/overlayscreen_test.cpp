// The overlay over a video shown at another size than its own (an HD video fitted to the
// window): drawings land where the pointer was, after a comparison too, and texts read at their
// point size on the screen.
#include "drawing/hdform.h"

#include "drawing/overlaytext.h"
#include "drawing/textform.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>

using namespace kestrova;

namespace {

constexpr QRgb kGreen = 0xFF00FF00;   // the start drawing colour

bool greenish(QRgb p) { return qGreen(p) > 150 && qRed(p) < 110 && qBlue(p) < 110; }

// Whether a green pixel lies within `radius` of `at`.
bool greenNear(const QImage& picture, QPoint at, int radius)
{
    for (int y = at.y() - radius; y <= at.y() + radius; ++y)
        for (int x = at.x() - radius; x <= at.x() + radius; ++x)
            if (picture.valid(x, y) && greenish(picture.pixel(x, y)))
                return true;
    return false;
}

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
