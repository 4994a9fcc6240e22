// Picture viewers fit the screen: the picture scaled down with its shape kept, the window over
// the main window's picture area, above the main window.
#include "app/formfixture.h"

#include "app/screenfit.h"
#include "export/exportform.h"
#include "export/exportrun.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>

namespace kestrova {
namespace {

TEST(ViewerPlace, ScalesDownKeepingTheShapeAndStaysOnTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const QMargins frame(4, 26, 4, 4);
    const struct {
        const char* label;
        QSize picture;
        QPoint anchor;
        QSize shown;
        QPoint topLeft;
    } cases[] = {
        {"fits as it is", {640, 480}, {100, 90}, {640, 480}, {100, 90}},
        {"full HD scaled down", {1920, 1080}, {100, 90}, {1818, 1023}, {94, 0}},
        {"near the corner moves in", {640, 480}, {1800, 1000}, {640, 480}, {1272, 543}},
    };
    for (const auto& c : cases) {
        const ViewerPlace place = viewerPlace(c.picture, {0, 27}, frame, c.anchor, screen);
        EXPECT_EQ(place.picture, c.shown) << c.label;
        EXPECT_EQ(place.topLeft, c.topLeft) << c.label;
        const QRect outer(place.topLeft, place.picture + QSize(8, 27 + 30));
        EXPECT_TRUE(screen.contains(outer)) << c.label;
    }
}

class Viewers : public test::StartedForm {};

TEST_F(Viewers, SnapshotOfAFullHdPictureFitsOverThePictureArea)
{
    form1& w = start();
    w.show();
    const QRect available = w.screen()->availableGeometry();
    w.showSnapshotViewer(QImage(1920, 1080, QImage::Format_RGB32), QSize(1920, 1097));
    Export* viewer = Export::instance();
    ASSERT_TRUE(viewer->isVisible());

    const QRect outer(viewer->pos(), viewer->size().grownBy(expectedFrame(viewer)));
    EXPECT_TRUE(available.contains(outer)) << "screen " << available.width() << "x" << available.height()
                                           << ", window " << outer.width() << "x" << outer.height();
    const QSize shown = viewer->Picture1->size();
    EXPECT_NEAR(double(shown.width()) / shown.height(), 16.0 / 9.0, 0.02);
    EXPECT_EQ(viewer->picture().size(), QSize(1920, 1080)) << "Save, Copy and Print keep the whole picture";

    EXPECT_EQ(viewer->windowType(), Qt::Tool);
    EXPECT_EQ(viewer->parentWidget(), &w);
    // A picture that fits goes where the picture area starts.
    w.showSnapshotViewer(QImage(320, 240, QImage::Format_RGB32), QSize(320, 257));
    EXPECT_EQ(viewer->Picture1->size(), QSize(320, 240));
    EXPECT_EQ(viewer->pos(), Export::host().pictureArea().topLeft());
}

// A viewer made smaller to fit the screen (a picture as tall as the screen or taller) stays below
// the main window's menu bar, so File > Open is still the main window's.
TEST_F(Viewers, AScreenHighViewerLeavesTheMenuBarFree)
{
    form1& w = start();
    w.move(0, 0);
    w.show();
    const QRect available = w.screen()->availableGeometry();
    w.showSnapshotViewer(QImage(available.size() * 2, QImage::Format_RGB32), available.size() * 2);
    Export* viewer = Export::instance();
    ASSERT_TRUE(viewer->isVisible());
    const QRect outer(viewer->pos(), viewer->size().grownBy(expectedFrame(viewer)));
    const QRect menu(w.menuBar()->mapToGlobal(QPoint(0, 0)), w.menuBar()->size());
    EXPECT_FALSE(outer.intersects(menu)) << "viewer top " << outer.top() << ", menu bar bottom " << menu.bottom();
    EXPECT_TRUE(available.contains(outer));
}

} // namespace
} // namespace kestrova
