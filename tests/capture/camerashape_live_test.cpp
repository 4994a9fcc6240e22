// The camera views of the capture panel show each live picture at its camera's display aspect
// in whatever box the layout gives them, and what is drawn over camera 1's view in Magic Mirror
// Mode lands where the pointer was, on the screen and in the picture the view composes.
#include "capture/livecapture.h"
#include "controls/fullscreenview.h"
#include "controls/picturecomposer.h"
#include "support/testvideo.h"
#include "support/waiting.h"
#include "support/greenpixels.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

using namespace kestrova;

namespace {

using test::greenish;
using test::greenNear;

double shapeOf(QSize size) { return double(size.width()) / size.height(); }

bool darkColumn(const QImage& screen, int x)
{
    for (int y = 0; y < screen.height(); ++y)
        if (qGray(screen.pixel(x, y)) > 16)
            return false;
    return true;
}

// The points along the four sides of `area`, its corners among them, with no green within
// `reach` pixels; empty when the green runs round the whole of it.
QString sidesWithoutGreen(const QImage& picture, const QRect& area, int reach)
{
    QStringList missing;
    for (const double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        const int x = area.left() + int(f * (area.width() - 1));
        const int y = area.top() + int(f * (area.height() - 1));
        for (const QPoint p : {QPoint(x, area.top()), QPoint(x, area.bottom()), QPoint(area.left(), y),
                               QPoint(area.right(), y)})
            if (!greenNear(picture, p, reach))
                missing << QString("%1,%2").arg(p.x()).arg(p.y());
    }
    missing.removeDuplicates();
    return missing.join(' ');
}

FullScreenView* shownFullScreen()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* view = qobject_cast<FullScreenView*>(window); view && view->isVisible())
            return view;
    return nullptr;
}

class CameraViewShape : public test::LiveCaptureForm {
protected:
    static bool showsLive(const VideoCapX* view)
    {
        return test::waitUntil([&] { return !view->CurrentPicture().isNull() && !view->pictureRect().isEmpty(); });
    }
};

} // namespace

// Dual Camera Mode gives both views one box, that of the analysis video: Test Camera A (4:3)
// and Test Camera B (3:2) each keep their own shape in it, centred, with black beside them.
TEST_F(CameraViewShape, BothCamerasKeepTheirShapeInTheirBoxes)
{
    ASSERT_TRUE(onCapturePanel(true));
    form1& w = *form;
    w.show();
    const struct {
        VideoCapX* view;
        double shape;
    } cameras[] = {{w.VideoCapX2[0], 4.0 / 3}, {w.VideoCapX2[1], 3.0 / 2}};
    for (int zoomSteps : {0, 2}) {
        for (int i = 0; i < zoomSteps; ++i)
            w.zoomout_Click();
        for (const auto& [view, shape] : cameras) {
            SCOPED_TRACE(QString("%1 zoomed out %2 steps, %3x%4")
                             .arg(view->objectName())
                             .arg(zoomSteps)
                             .arg(view->width())
                             .arg(view->height())
                             .toStdString());
            ASSERT_TRUE(showsLive(view));
            const QRect picture = view->pictureRect();
            EXPECT_NEAR(shapeOf(picture.size()), shape, 0.01);
            EXPECT_NEAR(picture.center().x(), view->width() / 2, 1);
            EXPECT_NEAR(picture.center().y(), view->height() / 2, 1);
            const QImage screen = view->grab().toImage();
            if (picture.left() > 0) {
                EXPECT_TRUE(darkColumn(screen, picture.left() - 1));
                EXPECT_TRUE(darkColumn(screen, picture.right() + 1));
            }
        }
        // The 4:3 camera in the 3:2 box of the default analysis video: the case the shapes differ.
        EXPECT_GT(shapeOf(w.VideoCapX2[0]->size()), 4.0 / 3 * 1.05);
    }
}

// In Magic Mirror Mode a line drawn with the mouse over camera 1's picture, shown with black
// beside it, shows under the pointer's path on the screen and ends on the matching points of
// the camera's own picture, which is what a recording lays it over.
TEST_F(CameraViewShape, ALineDrawnOnCamera1LandsWhereThePointerWas)
{
    ASSERT_TRUE(onCapturePanel(false));
    form1& w = *form;
    w.show();
    w.MagicMirrorMenu->trigger();
    VideoCapX* view = w.VideoCapX2[0];
    ASSERT_TRUE(showsLive(view));
    const QRect shown = view->pictureRect();
    ASSERT_GT(shown.left(), 4) << "the picture has black beside it";
    w.LineWidth->setValue(10);   // the thinnest pen
    w.LineOpt->click();

    const QPoint from = shown.topLeft() + QPoint(shown.width() / 4, shown.height() / 3);
    const QPoint to = shown.topLeft() + QPoint(shown.width() * 3 / 4, shown.height() * 2 / 3);
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, (from + to) / 2);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);

    const QImage screen = view->grab().toImage();
    EXPECT_TRUE(greenNear(screen, from, 3));
    EXPECT_TRUE(greenNear(screen, to, 3));
    EXPECT_FALSE(greenNear(screen, QPoint(shown.left() / 2, from.y()), 2));
    const QImage picture = view->CurrentPicture();
    ASSERT_EQ(picture.size(), QSize(640, 480));
    for (const QPoint& p : {from, to}) {
        const QPoint inPicture((p.x() - shown.left()) * 640 / shown.width(), (p.y() - shown.top()) * 480 / shown.height());
        EXPECT_TRUE(greenNear(picture, inPicture, 3)) << inPicture.x() << "," << inPicture.y();
    }

    // The view takes another shape: the picture moves in it, and the line stays where it was
    // drawn on the screen.
    view->resize(view->width() + 2 * shown.left(), view->height());
    ASSERT_GT(view->pictureRect().left(), shown.left() + 4);
    const QImage wider = view->grab().toImage();
    EXPECT_TRUE(greenNear(wider, from, 3));
    EXPECT_TRUE(greenNear(wider, to, 3));
}

// A rectangle dragged over the whole of camera 1's picture in Magic Mirror Mode, alone and beside
// camera 2, keeps its four sides at the picture's edges in windows the size of small and large
// screens: on the screen, in the picture the view composes (what Embed Drawings records) and in
// full screen.
TEST_F(CameraViewShape, ARectangleOverAllOfCamera1ReachesEveryEdge)
{
    const QSize windows[] = {{800, 600}, {1366, 768}, {1920, 1080}};
    for (const bool dual : {false, true}) {
        ASSERT_TRUE(onFreshCapturePanel(dual));
        form1& w = *form;
        w.show();
        w.MagicMirrorMenu->trigger();
        VideoCapX* view = w.VideoCapX2[0];
        for (const QSize window : windows) {
            w.resize(window);
            ASSERT_TRUE(showsLive(view));
            const QRect shown = view->pictureRect();
            SCOPED_TRACE(QString("%1 window %2x%3, picture %4x%5 at %6,%7, zoom %8")
                             .arg(dual ? "Dual Camera Mode," : "Magic Mirror Mode,")
                             .arg(window.width())
                             .arg(window.height())
                             .arg(shown.width())
                             .arg(shown.height())
                             .arg(shown.left())
                             .arg(shown.top())
                             .arg(w.zoomLevel)
                             .toStdString());
            w.ClearOpt->click();
            w.SquareOpt->click();
            QTest::mousePress(view, Qt::LeftButton, {}, shown.topLeft());
            QTest::mouseMove(view, shown.center());
            QTest::mouseMove(view, shown.bottomRight());
            QTest::mouseRelease(view, Qt::LeftButton, {}, shown.bottomRight());

            EXPECT_EQ(sidesWithoutGreen(view->grab().toImage(), shown, 3), "") << "on the screen";
            const QImage picture = view->CurrentPicture();
            EXPECT_EQ(sidesWithoutGreen(picture, picture.rect(), 4), "") << "in the composed picture";

            w.captureFullScreen();
            ASSERT_EQ(w.VideoCapX2[0]->Tag, "full");
            FullScreenView* full = shownFullScreen();
            ASSERT_TRUE(full);
            const QRect fullPicture = pictureRectIn(view->pictureDisplaySize(), full->size());
            EXPECT_EQ(sidesWithoutGreen(full->grab().toImage(), fullPicture, 4), "") << "in full screen";
            full->close();
            ASSERT_TRUE(test::waitUntil([&] { return w.VideoCapX2[0]->Tag.isEmpty(); }));
        }
    }
}

// Dual Camera Mode after the cameras were chosen one after the other (the camcorder for camera 2,
// then for camera 1, and camera 2 given the 4:3 camera): a zoom step out and back leaves both
// views as they were, Record moves neither, and a rectangle over the whole of camera 1's picture
// is recorded on the picture's edges.
TEST_F(CameraViewShape, AfterCameraChoicesTheDrawingIsRecordedWhereItShows)
{
    form1& w = start();
    chooseCameras("Test Camera A", "Test Camera B");
    w.DualCam->trigger();
    w.Option1[2]->click();
    w.show();
    auto choose = [&](int c, const QString& name) {
        w.SelCam1[size_t(c)]->click();
        w.cams->setCurrentIndex(w.cams->findText(name));
        w.SaveCamSettings->click();
        ASSERT_EQ(cameraShown(c), name);
    };
    choose(1, "Test DV Camcorder");
    w.MagicMirrorMenu->trigger();
    choose(0, "Test DV Camcorder");
    choose(1, "Test Camera A");
    VideoCapX* view = w.VideoCapX2[0];
    ASSERT_TRUE(showsLive(view));
    auto placed = [&] {
        QStringList places;
        for (const QRect r : {w.VideoCapX2[0]->geometry(), w.VideoCapX2[1]->geometry(), view->pictureRect()})
            places << QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        return places.join(" / ");   // camera 1's view, camera 2's view, camera 1's picture
    };
    const QString before = placed();
    const QRect shown = view->pictureRect();
    w.SquareOpt->click();
    QTest::mousePress(view, Qt::LeftButton, {}, shown.topLeft());
    QTest::mouseMove(view, shown.center());
    QTest::mouseMove(view, shown.bottomRight());
    QTest::mouseRelease(view, Qt::LeftButton, {}, shown.bottomRight());
    w.zoomout_Click();
    w.ZoomIn_Click();
    EXPECT_EQ(placed(), before) << "after a zoom step out and back";
    EXPECT_EQ(sidesWithoutGreen(view->grab().toImage(), view->pictureRect(), 3), "") << "on the screen";
    w.RecLines->click();
    hooks->messageAnswers = {vbNo};
    w.Direction->click();
    ASSERT_TRUE(view->Capturing()) << view->CaptureError().toStdString();
    EXPECT_EQ(placed(), before) << "when Record started";
    ASSERT_TRUE(test::waitUntil([&] {
        long a = 0, b = 0, frames = 0, dropped = 0, ms = 0, f = 0;
        view->GetCaptureStats(a, b, frames, dropped, ms, f);
        return frames >= 10;
    }));
    w.Direction->click();
    ASSERT_TRUE(test::waitUntil([&] { return !hooks->messages.isEmpty() && hooks->messages.last().text == "Save this recording?"; }));

    std::unique_ptr<VideoCapX> player(createVideoCapX());
    ASSERT_GE(player->OpenFile(driveRoot() + "/capture.avi"), 0);
    player->SeekToMs(100);
    const QImage recorded = player->CurrentPicture();
    ASSERT_FALSE(recorded.isNull());
    EXPECT_EQ(sidesWithoutGreen(recorded, recorded.rect(), 4), "") << "in the recording";
}

// Camera 1 set again in Dual Camera Mode, in a window where the layout shows both views smaller
// than their pictures: at once, before any redraw, the canvas drawings go on covers camera 1's
// picture at zoom level 1, where pointer positions are brought, so a first stroke is not cut.
TEST_F(CameraViewShape, TheCanvasCoversCamera1AsSoonAsItIsSetBesideCamera2)
{
    ASSERT_TRUE(onCapturePanel(true));
    form1& w = *form;
    w.show();
    w.resize(800, 600);
    VideoCapX* camera1 = w.VideoCapX2[0];
    ASSERT_TRUE(showsLive(camera1));
    w.SelCam1[0]->click();
    w.SaveCamSettings->click();
    const QSize canvas = w.drawing.Picture1.size();
    SCOPED_TRACE(QString("canvas %1x%2, view %3x%4, zoom %5")
                     .arg(canvas.width())
                     .arg(canvas.height())
                     .arg(camera1->width())
                     .arg(camera1->height())
                     .arg(w.zoomLevel)
                     .toStdString());
    EXPECT_GE(canvas.width(), 2 * camera1->VideoWidthPixels());
    EXPECT_GE(canvas.height(), camera1->VideoHeightPixels());
}
