// Camera views on the virtual test devices: real FFmpeg capture, headless.
#include "controls/cameraview.h"
#include "controls/videocapxplayer.h"
#include "support/waiting.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kestrova;
using kestrova::test::kPatienceMs;
using kestrova::test::waitUntil;

namespace {

// The order matters as well as the names: the first test compares these lists with the tail of the
// device lists, element by element.
const QStringList kVirtualCameras = {"Test Camera A", "Test Camera B", "Test DV Camcorder"};
const QStringList kVirtualMicrophones = {"Test Tone", "Test Trigger"};

// A name's position in the result is its device index, which is what lets connectTo() turn a name
// into an index with indexOf().
QStringList videoNames(const VideoCapX& view)
{
    QStringList names;
    for (long i = 0; i < view.VideoDeviceCount(); ++i)
        names << view.VideoDeviceName(i);
    return names;
}

QStringList audioNames(const VideoCapX& view)
{
    QStringList names;
    for (long i = 0; i < view.AudioDeviceCount(); ++i)
        names << view.AudioDeviceName(i);
    return names;
}

// Waits, serving events, until the view shows a live picture.
QImage waitForPicture(const VideoCapX& view, int timeoutMs = kPatienceMs)
{
    // On a timeout the null picture itself is returned, so a caller comparing its size with an
    // expected one fails without a separate check.
    QElapsedTimer waited;
    waited.start();
    while (view.CurrentPicture().isNull() && waited.elapsed() < timeoutMs)
        QTest::qWait(5);
    return view.CurrentPicture();
}

// Waits, serving events, until the view has shown `frames` more live pictures; the time it took
// in ms, or -1 when they never came. Waiting for the pictures rather than counting them over a
// fixed time keeps the test true on a loaded or instrumented build.
qint64 msToShow(VideoCapXPlayer& view, long frames)
{
    // The loop below adds up framesShown from successive calls, treating each as new since the
    // call before. This discarded call drops the pictures shown earlier, so only those arriving
    // from now on count.
    view.cameraView()->takeStats();
    QElapsedTimer clock;
    clock.start();
    long shown = 0;
    while (shown < frames && clock.elapsed() < kPatienceMs) {
        QTest::qWait(5);
        shown += view.cameraView()->takeStats().framesShown;
    }
    // The count decides, not the clock: pictures that arrive in the last pass before the time
    // limit still make this a success.
    return shown >= frames ? clock.elapsed() : -1;
}

// Each test gets a fresh pair of views and runs with the virtual devices switched on through the
// environment. GoogleTest constructs the views before SetUp() and destroys them after TearDown(),
// so they exist before the variable is set and outlive its removal. A test therefore depends on
// device lists being read when asked for, not when a view is constructed.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("KESTROVA_TEST_DEVICES", "1");
        setVirtualCamerasForTests(std::nullopt);
    }
    void TearDown() override
    {
        qunsetenv("KESTROVA_TEST_DEVICES");
        setVirtualCamerasForTests(std::nullopt);
    }
    // Chooses the named device on `view` and connects it.
    bool connectTo(VideoCapX& view, const QString& name)
    {
        // A name that is not listed gives index -1, which selects no device, so a misspelt name
        // shows up as a failed connection.
        view.setVideoDeviceIndex(videoNames(view).indexOf(name));
        view.setConnected(true);
        return view.Connected();
    }

    VideoCapXPlayer view1;
    VideoCapXPlayer view2;
};

} // namespace

TEST_F(CameraTest, VirtualDevicesAreListedAfterTheRealOnes)
{
    const QStringList video = videoNames(view1);
    const QStringList audio = audioNames(view1);
    // The sizes are asserted first because mid() below would otherwise start at a negative
    // position. With one real camera there are four names, and mid(4 - 3) leaves the three virtual
    // ones.
    ASSERT_GE(video.size(), kVirtualCameras.size());
    ASSERT_GE(audio.size(), kVirtualMicrophones.size());
    EXPECT_EQ(video.mid(video.size() - kVirtualCameras.size()), kVirtualCameras);
    EXPECT_EQ(audio.mid(audio.size() - kVirtualMicrophones.size()), kVirtualMicrophones);

    // The same view must stop listing the virtual devices once the variable is gone, although it
    // listed them a moment ago.
    qunsetenv("KESTROVA_TEST_DEVICES");
    setVirtualCamerasForTests(std::nullopt);
    for (const QString& name : kVirtualCameras + kVirtualMicrophones)
        EXPECT_FALSE((videoNames(view1) + audioNames(view1)).contains(name)) << name.toStdString();
}

TEST_F(CameraTest, ListToolPrintsEveryDeviceNumberedByKind)
{
    QProcess tool;
    // The child keeps the rest of this process's environment and gets the variable explicitly, so
    // both sides list the same devices.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KESTROVA_TEST_DEVICES", "1");
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(KESTROVA_VCXCAPTURE), {"--list"});
    ASSERT_TRUE(tool.waitForFinished(2 * kestrova::test::kPatienceMs));
    EXPECT_EQ(tool.exitCode(), 0);
    // Numbering restarts at 0 for the audio devices, after all the video ones. With no real
    // devices the first line is "video 0 Test Camera A" and the fourth "audio 0 Test Tone".
    QStringList expected;
    const QStringList video = videoNames(view1);
    const QStringList audio = audioNames(view1);
    for (int k = 0; k < video.size(); ++k)
        expected << QString("video %1 %2").arg(k).arg(video[k]);
    for (int k = 0; k < audio.size(); ++k)
        expected << QString("audio %1 %2").arg(k).arg(audio[k]);
    // The whole output is compared, final newline included, so any extra line the tool writes to
    // standard output fails the test.
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()), expected.join('\n') + '\n');
}

// What each virtual device offers once connected: formats, inputs, and its secondary list.
TEST_F(CameraTest, VirtualDevicesReportFormatsInputsAndStandards)
{
    struct Case {
        QString device;
        QStringList formats; // "WxH rate pixelformat"
        QStringList inputs;
        QStringList standards;
    };
    const Case cases[] = {
        {"Test Camera A", {"640x480 30 rgb24", "320x240 30 rgb24"}, {"Test Pattern"}, {}},
        {"Test Camera B", {"720x480 30 yuv420p"}, {"Colour Bars"}, {}},
        {"Test DV Camcorder", {"720x480 29.97 yuv411p"}, {"DV"}, {"NTSC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device.toStdString());
        ASSERT_TRUE(connectTo(view1, c.device));
        QStringList formats;
        for (const CaptureFormat& row : view1.VideoFormats())
            formats << QString("%1x%2 %3 %4").arg(row.width).arg(row.height).arg(row.rate, row.pixelFormat);
        EXPECT_EQ(formats, c.formats);
        QStringList inputs, standards;
        for (long i = 0; i < view1.VideoInputCount(); ++i)
            inputs << view1.VideoInputName(i);
        for (long i = 0; i < view1.ListCount(); ++i)
            standards << view1.ListItemName(i);
        EXPECT_EQ(inputs, c.inputs);
        EXPECT_EQ(standards, c.standards);
        view1.setConnected(false);
        // Disconnecting must empty the lists, so the next device in the loop cannot pass on
        // entries left by this one.
        EXPECT_EQ(view1.VideoInputCount(), 0);
        EXPECT_TRUE(view1.VideoFormats().isEmpty());
    }
}

TEST_F(CameraTest, OneViewPreviewsAtTheChosenSizeAndRate)
{
    // No size has been chosen yet, so the view takes the first format this camera lists, 640x480.
    ASSERT_TRUE(connectTo(view1, "Test Camera A"));
    EXPECT_EQ(view1.VideoWidthPixels(), 640);
    EXPECT_EQ(view1.VideoHeightPixels(), 480);
    EXPECT_EQ(waitForPicture(view1).size(), QSize(640, 480));

    // A size chosen while connected reconnects in that format.
    view1.SetVideoSize(320, 240);
    // Checked with no wait in between: SetVideoSize() has to finish reconnecting before it
    // returns. Only the picture is waited for, by its size, since a 640x480 one may still be
    // current.
    ASSERT_TRUE(view1.Connected());
    EXPECT_EQ(view1.VideoWidthPixels(), 320);
    EXPECT_EQ(view1.VideoHeightPixels(), 240);
    EXPECT_TRUE(waitUntil([&] { return view1.CurrentPicture().size() == QSize(320, 240); }));

    // Pictures keep coming (capture_bench measures their rate).
    EXPECT_NE(msToShow(view1, 15), -1);
}

TEST_F(CameraTest, TwoViewsPreviewTheirOwnDevices)
{
    // Both views are connected before either is checked, and the cameras differ in width, 640
    // against 720, so a view fed by the other's device would be noticed.
    ASSERT_TRUE(connectTo(view1, "Test Camera A"));
    ASSERT_TRUE(connectTo(view2, "Test Camera B"));
    EXPECT_EQ(waitForPicture(view1).size(), QSize(640, 480));
    EXPECT_EQ(waitForPicture(view2).size(), QSize(720, 480));
    EXPECT_NE(msToShow(view1, 10), -1);
    EXPECT_NE(msToShow(view2, 10), -1);
}

TEST_F(CameraTest, ConnectionFailsWithoutAValidDevice)
{
    // Indexes run from 0 to the count minus one, so this one is just past the end.
    view1.setVideoDeviceIndex(view1.VideoDeviceCount());
    view1.setConnected(true);
    EXPECT_FALSE(view1.Connected());

    ASSERT_TRUE(connectTo(view1, "Test Camera A"));
    // Choosing no device on a connected view must end the connection without a call to
    // setConnected(false).
    view1.setVideoDeviceIndex(-1);
    EXPECT_FALSE(view1.Connected());
}

// The live picture is composed with the overlay on the processing path, bare on the raw one.
TEST_F(CameraTest, PreviewCarriesTheOverlayOnTheProcessingPath)
{
    // One red pixel at (10, 10) marks the overlay; finding it in the live picture shows that the
    // two were composed.
    QImage overlay(640, 480, QImage::Format_RGB32);
    overlay.fill(Qt::white);
    overlay.setPixel(10, 10, qRgb(255, 0, 0));
    // Overlay and mode are set before connecting because the first picture to arrive is examined
    // straight away and must already carry the mark.
    view1.SetOverlayBitmap(overlay, 0, 0, 0xFFFFFF);
    view1.setProcessingMode(1);
    ASSERT_TRUE(connectTo(view1, "Test Camera B"));
    ASSERT_FALSE(waitForPicture(view1).isNull());
    EXPECT_EQ(view1.CurrentPicture().pixel(10, 10), qRgb(255, 0, 0));

    // The switch happens while connected, and a picture composed earlier may still be current,
    // hence the wait for one without the mark.
    view1.setProcessingMode(0);
    EXPECT_TRUE(waitUntil([&] { return view1.CurrentPicture().pixel(10, 10) != qRgb(255, 0, 0); }));
}

// A source that ends after half a second stands for an unplugged camera.
TEST_F(CameraTest, ADeviceThatStopsLeavesTheViewDisconnected)
{
    // At 30 pictures a second, 0.5 s makes 15 pictures. The realtime filter paces them, so the
    // source ends after about half a second instead of as fast as it can be decoded.
    CameraDevice shortCamera{"Short Camera", CameraKind::Virtual, {},
                             {{{160, 120, "30", "rgb24"}, "testsrc=size=160x120:rate=30:duration=0.5,realtime"}},
                             {"Test Pattern"}, {}};
    setVirtualCamerasForTests(QList<CameraDevice>{shortCamera});
    // The spy is attached before connecting so that a loss reported early is still recorded.
    QSignalSpy lost(&view1, &VideoCapX::DeviceLost);
    ASSERT_TRUE(connectTo(view1, "Short Camera"));
    ASSERT_TRUE(waitUntil([&] { return !lost.isEmpty(); }));
    ASSERT_EQ(lost.size(), 1);
    EXPECT_EQ(lost[0][0].toString(), "Short Camera");
    EXPECT_FALSE(view1.Connected());

    QTest::qWait(100); // nothing more arrives from the ended device
    EXPECT_EQ(lost.size(), 1);
    EXPECT_TRUE(connectTo(view1, "Short Camera")); // and the view can connect again
}

TEST_F(CameraTest, DialogsOfAVirtualCameraSayThereIsNothingToAdjust)
{
    ASSERT_TRUE(connectTo(view1, "Test Camera A"));
    // Both calls return with their dialogs still open, so the two are up together and are then
    // found as children of the view by object name.
    view1.ShowCameraDialog();
    view1.ShowInputDialog();
    for (const char* name : {"cameraDialog", "inputDialog"}) {
        auto* dialog = view1.findChild<QDialog*>(name);
        ASSERT_NE(dialog, nullptr) << name;
        EXPECT_TRUE(dialog->isVisible());
        auto* notice = dialog->findChild<QLabel*>("nothingToAdjust");
        ASSERT_NE(notice, nullptr) << name;
        EXPECT_TRUE(notice->text().contains("no ")) << notice->text().toStdString();
        dialog->close();
    }
    EXPECT_TRUE(view1.Connected()); // the dialogs leave the preview running
}

TEST(CaptureCodecs, AudioCodecsAndWindowsMediaProfilesAreListed)
{
    VideoCapXPlayer view;
    // Guards the lookup of entry 0 below; PCM must come first in the list, not merely be in it.
    ASSERT_GE(view.AudioCompressorCount(), 1);
    EXPECT_EQ(view.AudioCompressorName(0), "PCM");
    ASSERT_GE(view.WmvProfileCount(), 1);
    for (long i = 0; i < view.WmvProfileCount(); ++i)
        EXPECT_TRUE(view.WmvProfileName(i).startsWith("Windows Media Video 8")) << i;
}
