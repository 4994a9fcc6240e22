// The capture panel on real camera views with the virtual test devices, end to end: the lists a
// coach sees, camera 1 live on entry, camera 2 beside it in Dual Camera Mode, and both released
// on leaving the panel.
#include "app/formfixture.h"
#include "app/settings.h"
#include "support/waiting.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

using namespace kestrova;

namespace {
const QStringList kVirtualCameras = {"Test Camera A", "Test Camera B", "Test DV Camcorder"};

QStringList entries(const QComboBox* list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->itemText(i);
    return all;
}

// Waits, serving events, until the view shows a live picture.
QSize livePictureSize(const VideoCapX& view)
{
    QElapsedTimer waited;
    waited.start();
    while (view.CurrentPicture().isNull() && waited.elapsed() < test::kPatienceMs)
        QTest::qWait(10);
    return view.CurrentPicture().size();
}

using LiveCapturePanel = test::VirtualDevicesForm;
} // namespace

TEST_F(LiveCapturePanel, TestCamerasConnectAndShowLivePictures)
{
    form1& w = start();
    chooseCameras("Test Camera A", "Test Camera B");
    w.Option1[2]->click();
    EXPECT_EQ(entries(w.cams).mid(w.cams->count() - kVirtualCameras.size()), kVirtualCameras);
    EXPECT_TRUE(hooks->messages.isEmpty());
    EXPECT_TRUE(entries(w.Combo4).endsWith("Test Trigger"));
    EXPECT_GT(w.VideoCodec->count(), 1);

    // Camera 1 comes up on its stored device at its first size.
    ASSERT_TRUE(w.VideoCapX2[0]->Connected());
    EXPECT_EQ(cameraShown(0), "Test Camera A");
    EXPECT_EQ(livePictureSize(*w.VideoCapX2[0]), QSize(640, 480));
    EXPECT_EQ(w.vidsize->itemText(0).section(',', 0, 0), "640x480x30");

    // Dual Camera Mode brings camera 2 up on its stored device, beside camera 1.
    w.DualCam_Click();
    ASSERT_TRUE(w.VideoCapX2[1]->Connected());
    EXPECT_EQ(livePictureSize(*w.VideoCapX2[1]), QSize(720, 480));
    EXPECT_TRUE(w.VideoCapX2[1]->isVisibleTo(w.RecorderBox));

    // Leaving the panel releases both cameras.
    w.Option1[1]->click();
    EXPECT_FALSE(w.VideoCapX2[0]->Connected());
    EXPECT_FALSE(w.VideoCapX2[1]->Connected());
}
