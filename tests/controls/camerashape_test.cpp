// A camera view shows its live picture at the camera's display aspect (its pixels' shape
// applied), centred in a box of any shape: real virtual cameras, real widgets.
#include "controls/cameradevices.h"
#include "controls/fullscreenview.h"
#include "controls/videocapxplayer.h"
#include "support/devicenames.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrova;
using namespace kestrova::test;

namespace {

double shapeOf(QSize size) { return double(size.width()) / size.height(); }

// 720x480 cameras showing a white disc on black, round at their display aspect, its diameter
// half the picture's height: pixels of shape 32:27 (16:9) and 8:9 (4:3).
CameraDevice discCamera(const QString& name, const char* source)
{
    return CameraDevice{name, CameraKind::Virtual, {}, {{{720, 480, "30", "yuv420p"}, source}}, {"Disc"}, {}};
}
const char* const kWideDisc = "color=c=black:size=720x480:rate=30,format=gray,"
                              "geq=lum='255*lt(hypot((X-360)*32/27,Y-240),120)',setsar=32/27,format=yuv420p,realtime";
const char* const kNarrowDisc = "color=c=black:size=720x480:rate=30,format=gray,"
                                "geq=lum='255*lt(hypot((X-360)*8/9,Y-240),120)',setsar=8/9,format=yuv420p,realtime";

class CameraShape : public ::testing::Test {
protected:
    void SetUp() override { qputenv("KESTROVA_TEST_DEVICES", "1"); }
    void TearDown() override
    {
        qunsetenv("KESTROVA_TEST_DEVICES");
        setVirtualCamerasForTests(std::nullopt);
    }

    // Connects `view` to the named camera, shows it, and waits for its first live picture.
    static bool showLive(VideoCapXPlayer& view, const QString& name)
    {
        view.setVideoDeviceIndex(cameraNumber(name));
        view.setConnected(true);
        view.show();
        return view.Connected() && waitUntil([&] { return !view.CurrentPicture().isNull(); });
    }
};

const QSize kBoxes[] = {{648, 432}, {382, 256}, {400, 400}, {900, 300}};

} // namespace

// The test cameras' pictures take their display aspect in boxes of other shapes: 4:3, 3:2, and
// the camcorder's 16:9 DV (720x480 wide pixels).
TEST_F(CameraShape, TestCamerasShowAtTheirDisplayAspect)
{
    const struct {
        const char* camera;
        QSize display;
    } cases[] = {{"Test Camera A", {640, 480}}, {"Test Camera B", {720, 480}}, {"Test DV Camcorder", {854, 480}}};
    for (const auto& c : cases) {
        VideoCapXPlayer view;
        ASSERT_TRUE(showLive(view, c.camera)) << c.camera;
        EXPECT_EQ(view.pictureDisplaySize(), c.display) << c.camera;
        for (const QSize box : kBoxes) {
            SCOPED_TRACE(QString("%1 in %2x%3").arg(c.camera).arg(box.width()).arg(box.height()).toStdString());
            view.resize(box);
            const QRect picture = view.pictureRect();
            EXPECT_NEAR(shapeOf(picture.size()), shapeOf(c.display), 0.01);
            EXPECT_NEAR(picture.center().x(), box.width() / 2, 1);
            EXPECT_NEAR(picture.center().y(), box.height() / 2, 1);
            EXPECT_TRUE(picture.width() == box.width() || picture.height() == box.height());
        }
    }
}

// A disc round at the camera's display aspect is round on the screen, in the middle of the
// box, as tall as half the picture: wide (16:9) and narrow (4:3) pixels alike.
TEST_F(CameraShape, ALiveDiscIsRoundOnTheScreenInAnyBox)
{
    const CameraDevice wide = discCamera("Wide Disc Camera", kWideDisc);
    const CameraDevice narrow = discCamera("Narrow Disc Camera", kNarrowDisc);
    setVirtualCamerasForTests(QList<CameraDevice>{wide, narrow});
    const struct {
        const CameraDevice& camera;
        double shape;
    } cases[] = {{wide, 16.0 / 9}, {narrow, 4.0 / 3}};
    for (const auto& [camera, shape] : cases) {
        VideoCapXPlayer view;
        ASSERT_TRUE(showLive(view, camera.name)) << camera.name.toStdString();
        for (const QSize box : kBoxes) {
            SCOPED_TRACE(QString("%1 in %2x%3").arg(camera.name).arg(box.width()).arg(box.height()).toStdString());
            view.resize(box);
            const QImage screen = view.grab().toImage();
            ASSERT_EQ(screen.size(), box);
            const QRect disc = brightBounds(screen);
            ASSERT_FALSE(disc.isEmpty());
            EXPECT_NEAR(double(disc.width()) / disc.height(), 1.0, 0.03) << disc.width() << "x" << disc.height();
            EXPECT_NEAR(disc.center().x(), box.width() / 2, 2);
            EXPECT_NEAR(disc.center().y(), box.height() / 2, 2);
            EXPECT_NEAR(disc.height(), std::min(box.height(), int(box.width() / shape)) / 2, 2);
        }
    }
}

// A view that goes from a 4:3 camera to the 16:9 camcorder says its picture moved, once the
// camcorder's picture shows, so that what is laid over it can follow.
TEST_F(CameraShape, AViewSaysWhenItsPictureTakesAnotherShape)
{
    VideoCapXPlayer view;
    view.resize(648, 432);
    ASSERT_TRUE(showLive(view, "Test Camera A"));
    view.setConnected(false);
    QSignalSpy moved(&view, &VideoCapX::PictureRectChanged);
    ASSERT_TRUE(showLive(view, "Test DV Camcorder"));
    ASSERT_TRUE(waitUntil([&] { return view.pictureDisplaySize() == QSize(854, 480); }));
    EXPECT_GE(moved.count(), 1);
}

// Full screen lays a live picture out at the camera's display aspect, not at the shape of its
// stored pixels (720x480 for both): the disc stays round on the whole screen.
TEST_F(CameraShape, FullScreenShowsALivePictureAtItsDisplayAspect)
{
    const CameraDevice wide = discCamera("Wide Disc Camera", kWideDisc);
    const CameraDevice narrow = discCamera("Narrow Disc Camera", kNarrowDisc);
    setVirtualCamerasForTests(QList<CameraDevice>{wide, narrow});
    for (const CameraDevice& camera : {wide, narrow}) {
        SCOPED_TRACE(camera.name.toStdString());
        VideoCapXPlayer view;
        ASSERT_TRUE(showLive(view, camera.name));
        view.FullScreen(1);
        FullScreenView* full = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<FullScreenView*>(window); shown && shown->isVisible())
                full = shown;
        ASSERT_TRUE(full);
        QRect disc;
        ASSERT_TRUE(waitUntil([&] { return !(disc = brightBounds(full->grab().toImage())).isEmpty(); }));
        EXPECT_NEAR(double(disc.width()) / disc.height(), 1.0, 0.03) << disc.width() << "x" << disc.height();
        EXPECT_NEAR(disc.center().x(), full->width() / 2, 2);
        EXPECT_NEAR(disc.center().y(), full->height() / 2, 2);
        view.FullScreen(0);
    }
}
