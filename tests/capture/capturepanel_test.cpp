/*
 * Drives the capture panel through its own buttons, lists and bars, with scripted fake cameras in
 * place of real ones. A test sets the camera script, starts the form, writes stored settings and
 * only then enters the panel, because entry is when the devices are listed and the settings read.
 * Results are read back from four places: the widgets, the state of the fake cameras and the calls
 * they logged, the stored settings, and the messages caught by the hooks. Logged calls pile up, so
 * a test clears them before a step whose own calls it wants to see.
 */
#include "app/panelholder.h"
#include "app/settings.h"
#include "app/twips.h"
#include "capture/capturelogic.h"
#include "capture/recordinglogic.h"

#include "app/formfixture.h"
#include "capture/timelimithands.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <functional>

using namespace kestrova;
using namespace kestrova::test;

namespace {
// The order of the entries matters, since tests and stored settings refer to them by index: device
// 1 is "Cam B", input 1 is "S-Video" and format 1 is 1280x720.
FakeVideoCapX::CameraScript twoCameras()
{
    FakeVideoCapX::CameraScript script;
    script.videoDevices = {"Cam A", "Cam B"};
    script.audioDevices = {"Mic A", "Mic B"};
    script.inputs = {"Composite", "S-Video"};
    script.listItems = {"NTSC", "PAL"};
    script.formats = {{640, 480, "30", "yuyv422"}, {1280, 720, "30", "mjpeg"}};
    return script;
}

QStringList entries(const QComboBox* list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->itemText(i);
    return all;
}

// Entering and leaving go through the same option buttons a user clicks, so the form's own connect
// and release steps run. Leaving shows the panel at tab 1.
class CapturePanel : public test::FormWithVideo {
protected:
    // The form must have been started before this, with any settings the entry should read already
    // written.
    form1& enterCapture()
    {
        form->Option1[2]->click();
        return *form;
    }
    void leaveCapture() { form->Option1[1]->click(); }
    QStringList messages() const
    {
        QStringList texts;
        for (const ServiceHooks::Message& m : hooks->messages)
            texts << m.text;
        return texts;
    }
};
} // namespace

TEST_F(CapturePanel, FirstEntryConnectsCameraOneToTheFirstDeviceAtTheFirstSize)
{
    startWithVideo();
    form1& w = enterCapture();
    EXPECT_TRUE(hooks->messages.isEmpty()) << messages().join("; ").toStdString();
    EXPECT_EQ(entries(w.cams), QStringList{"Test Camera"});
    EXPECT_EQ(entries(w.Combo4), QStringList{"Test Microphone"});
    EXPECT_EQ(w.VideoCodec->itemText(0), "(none)");
    // The list holds one entry more than the camera has codecs, because "(none)" takes entry 0.
    EXPECT_EQ(w.VideoCodec->count(), 1 + camera(0).VideoCompressorCount());
    EXPECT_EQ(w.AudioCodec->itemText(0), "(none)");
    EXPECT_EQ(w.RecFilename->text(), driveRoot() + "/capture.avi");
    // The leading blank comes from numberForm, which keeps a place for the sign: 30 is " 30" but
    // -1 is "-1".
    EXPECT_EQ(w.TargetFrameRate->text(), " 30");
    // The box shows 8005 minus the bar's position, so 7715 stands for a bar at 290.
    EXPECT_EQ(w.RecordTimeLimit->text(), " 7715");

    ASSERT_TRUE(camera(0).Connected());
    EXPECT_EQ(camera(0).deviceIndex(), 0);
    EXPECT_EQ(camera(0).VideoWidthPixels(), 640);
    EXPECT_EQ(camera(0).VideoHeightPixels(), 480);
    EXPECT_EQ(entries(w.vidsize), QStringList{"640x480x30,yuyv422"});
    EXPECT_EQ(entries(w.Combo3), QStringList{"Camera"});
    EXPECT_FALSE(camera(1).Connected());
    EXPECT_TRUE(camera(1).isHidden());
    EXPECT_EQ(w.camDevice[0], 0);
    EXPECT_EQ(w.camDevice[1], -1) << "camera 2 let go of the device camera 1 took";
    EXPECT_EQ(readSetting("camera1Index"), " 0");
    EXPECT_EQ(readSetting("camera1name"), "Test Camera");
}

// Two entries are needed: the first takes a device the camera did not have before and so starts at
// its first size, and the second finds the same device and applies the stored size.
TEST_F(CapturePanel, StoredChoicesReturnOnEntryAndTheStoredSizeOnTheNextEntry)
{
    cameraScript() = twoCameras();
    startWithVideo();
    writeSetting("camera1Index", "1");
    writeSetting("video1size", "1");
    // The shown rate is 60 minus the bar's position, so a stored 55 becomes 50 and shows as 10.
    writeSetting("targetframerate", "55");   // above the bar's range: taken as 50
    // Stored as a bar position under a key spelled in another case than "recordtime"; 8005 - 100
    // gives the 7905 shown below.
    writeSetting("recordTime", " 100");      // read back whatever case wrote it
    writeSetting("3", "");
    writeSetting("5", "1");
    writeSetting("6", "0");
    writeSetting("63", "1");
    writeSetting("9", "1");
    form1& w = enterCapture();

    EXPECT_EQ(w.RecFilename->text(), driveRoot() + "/capture.avi");
    EXPECT_EQ(w.TargetRate->value(), 50);
    EXPECT_EQ(w.TargetFrameRate->text(), " 10");
    EXPECT_EQ(w.Rec_Hscroll1->value(), 100);
    EXPECT_EQ(w.RecordTimeLimit->text(), " 7905");
    // The list index is one above the codec index because of "(none)": stored entry 1 selects
    // codec 0, and stored entry 0 selects -1, no codec.
    EXPECT_EQ(camera(0).VideoCompressorIndex(), 0) << "entry 1 is the first codec";
    EXPECT_EQ(camera(0).AudioCompressorIndex(), -1) << "entry 0 is (none)";
    ASSERT_TRUE(camera(0).Connected());
    EXPECT_EQ(camera(0).deviceIndex(), 1);
    EXPECT_EQ(w.Combo3->currentIndex(), 1);
    EXPECT_EQ(camera(0).inputIndex(), 1);
    // A device other than the one the camera had starts with its first size.
    EXPECT_EQ(camera(0).VideoWidthPixels(), 640);
    EXPECT_EQ(entries(w.Combo5), (QStringList{"NTSC", "PAL"}));
    // On this first entry the list is filled but nothing in it is selected; the stored entry
    // reaches the camera only on the next one.
    EXPECT_EQ(w.Combo5->currentIndex(), -1);

    // Entered again with the same device, the stored size and secondary entry apply.
    leaveCapture();
    EXPECT_FALSE(camera(0).Connected());
    // Cleared so that the ListSelection call found below can only come from the second entry.
    camera(0).calls.clear();
    enterCapture();
    ASSERT_TRUE(camera(0).Connected());
    EXPECT_EQ(camera(0).VideoWidthPixels(), 1280);
    EXPECT_EQ(camera(0).VideoHeightPixels(), 720);
    EXPECT_TRUE(camera(0).calls.contains("ListSelection(1)"));
    EXPECT_EQ(w.vidsize->currentIndex(), 1);
}

// A webcam lists a size twice, uncompressed at a low rate first and MJPEG at full rate after:
// the chosen row's own format and rate reach the camera, with the frame-rate bar's rate.
TEST_F(CapturePanel, TheChosenSizeEntryOpensItsOwnFormatAndRate)
{
    FakeVideoCapX::CameraScript script = twoCameras();
    // Rows 1 and 2 have the same size, so a lookup by width and height alone would stop at the 10
    // fps YUYV row. Only the stored index 2 leads to the MJPG row.
    script.formats = {{640, 480, "30", "YUYV"}, {1280, 720, "10", "YUYV"}, {1280, 720, "30", "MJPG"}};
    cameraScript() = script;
    startWithVideo();
    writeSetting("camera1Index", "0");
    writeSetting("video1size", "2");
    // The first entry binds the camera to device 0 at its first size; the stored size 2 is applied
    // when the panel is entered again with that device.
    enterCapture();
    leaveCapture();
    camera(0).calls.clear();
    enterCapture();
    ASSERT_TRUE(camera(0).Connected());
    EXPECT_EQ(form->vidsize->currentText(), "1280x720x30,MJPG");
    EXPECT_TRUE(camera(0).calls.contains("SetVideoFormat(1280,720,30,MJPG)")) << camera(0).calls.join(" ").toStdString();
    // This rate comes from the bar, which starts at 30, and not from the row's own rate, though
    // both are 30 here.
    EXPECT_TRUE(camera(0).calls.contains("CaptureFrameRate(30)"));
}

TEST_F(CapturePanel, WithNoDeviceThePanelSaysSoAndCannotBeChosenAgain)
{
    startWithVideo();
    // A first entry with a camera present fills the lists, so that there are entries to keep when
    // the devices disappear.
    form1& w = enterCapture();
    leaveCapture();
    setCameras({});
    enterCapture();
    // The connection that follows still tries the device the list kept, and is refused.
    ASSERT_EQ(messages().size(), 2);
    // The messages are checked by position: the missing device is reported first, the failed
    // connection second.
    EXPECT_EQ(messages()[1], "Cannot connect to this camera. Are you sure it is attached and powered on?");
    EXPECT_EQ(hooks->messages[0].text,
              "A video capture device has not been detected on this system. Please attach your video camera or "
              "capture device, and then restart the analyzer.");
    EXPECT_EQ(hooks->messages[0].title, w.vendorProduct);
    EXPECT_FALSE(w.SStab->TabEnabled(2));
    EXPECT_EQ(entries(w.cams), QStringList{"Test Camera"}) << "the lists keep their entries";
    EXPECT_FALSE(camera(0).Connected());
    leaveCapture();
    // With the tab disabled, a click on the capture option must leave the panel at tab 1.
    w.Option1[2]->click();
    EXPECT_EQ(w.SStab->Tab(), 1);
}

TEST_F(CapturePanel, TwoCamerasConnectSideBySideAndShareNoDevice)
{
    cameraScript() = twoCameras();
    startWithVideo();
    form->AutoZoomMenu->setChecked(false);
    // The mode is switched on while another panel shows, so nothing connects yet and the device
    // for camera 2 can still be stored before the entry.
    form->DualCam->trigger();
    ASSERT_TRUE(form->DualCam->isChecked());
    EXPECT_TRUE(form->SelCam1[1]->isEnabled());
    writeSetting("camera2Index", "1");
    form1& w = enterCapture();

    ASSERT_TRUE(camera(0).Connected());
    ASSERT_TRUE(camera(1).Connected());
    EXPECT_EQ(camera(0).deviceIndex(), 0);
    EXPECT_EQ(camera(1).deviceIndex(), 1);
    EXPECT_EQ(camera(1).VideoWidthPixels(), 640);
    EXPECT_FALSE(camera(1).isHidden());
    // The second view starts exactly where the first ends, and the drawing canvas below is twice
    // one view's width so that it spans the pair.
    EXPECT_EQ(camera(1).Left(), camera(0).Width());
    EXPECT_EQ(camera(1).Top(), camera(0).Top());
    EXPECT_EQ(camera(1).size(), camera(0).size());
    EXPECT_EQ(w.drawing.Picture1.width(), 2 * camera(0).width());
    EXPECT_TRUE(w.SelCam1[0]->isChecked());
    EXPECT_EQ(readSetting("camera2Index"), " 1");
    // No size has been chosen for camera 2, and that is stored as -1; a negative number has no
    // leading blank.
    EXPECT_EQ(readSetting("video2size"), "-1");
    EXPECT_EQ(readSetting("camera2name"), "Cam B");

    // Camera 2 given camera 1's device: camera 1 lets it go.
    w.SelCam1[1]->setChecked(true);
    // The device list is shared by both cameras, and Set applies the selected entry to whichever
    // SelCam1 button is checked, so the button is checked first.
    w.cams->setCurrentIndex(0);
    w.SaveCamSettings->click();
    EXPECT_TRUE(camera(1).Connected());
    EXPECT_EQ(camera(1).deviceIndex(), 0);
    EXPECT_FALSE(camera(0).Connected());
    EXPECT_EQ(camera(0).deviceIndex(), -1);
    EXPECT_EQ(w.camDevice[0], -1);

    // "Set" for camera 2 with no device selected disconnects camera 2 only.
    w.SelCam1[0]->setChecked(true);
    // Camera 2 still holds device 0, so camera 1 is given device 1. Both are then connected, and
    // the next step can show that only camera 2 is released.
    w.cams->setCurrentIndex(1);
    w.SaveCamSettings->click();
    ASSERT_TRUE(camera(0).Connected());
    w.SelCam1[1]->setChecked(true);
    w.cams->setCurrentIndex(-1);
    w.SaveCamSettings->click();
    EXPECT_FALSE(camera(1).Connected());
    EXPECT_TRUE(camera(0).Connected());
    EXPECT_EQ(readSetting("camera2Index"), "-1");

    // Leaving the panel releases both cameras.
    leaveCapture();
    EXPECT_FALSE(camera(0).Connected());
    EXPECT_FALSE(camera(1).Connected());
}

// Off the capture panel the mode only changes: camera 1 connects when that panel is shown.
TEST_F(CapturePanel, DualCameraModeOffOnAnotherPanelConnectsNothing)
{
    // The canvas size is taken with the mode on and compared after it is switched off, which shows
    // that the layout is left alone outside the capture panel.
    cameraScript() = twoCameras();
    startWithVideo();
    form->DualCam->trigger();
    // Written after the mode was switched on, so that switching it off is the only step that could
    // overwrite it. The later entry then connects device 1, not the default 0.
    writeSetting("camera1Index", " 1");
    const QSize canvas = form->drawing.Picture1.size();
    form->DualCam->trigger();

    EXPECT_FALSE(form->DualCam->isChecked());
    EXPECT_FALSE(camera(0).Connected());
    EXPECT_FALSE(camera(1).Connected());
    EXPECT_TRUE(camera(1).isHidden());
    EXPECT_EQ(form->drawing.Picture1.size(), canvas);
    EXPECT_EQ(readSetting("camera1Index"), " 1");

    enterCapture();
    EXPECT_TRUE(camera(0).Connected());
    EXPECT_EQ(camera(0).deviceIndex(), 1);
}

TEST_F(CapturePanel, SetStoresTheSelectedCamerasChoicesAndSwapExchangesThem)
{
    cameraScript() = twoCameras();
    startWithVideo();
    form1& w = enterCapture();
    // Outside Dual Camera Mode "Swap" does nothing.
    camera(0).calls.clear();
    w.SwapCams->click();
    EXPECT_TRUE(camera(0).calls.isEmpty());
    // The fallback "absent" tells a key that was never written from one that holds some value.
    EXPECT_EQ(readSetting("camera2Index", "absent"), "absent");

    // The recorder's settings are kept while the camera has an input, numbers as their forms say.
    w.Combo3->setCurrentIndex(0);
    w.SaveCamSettings->click();
    EXPECT_EQ(readSetting("3"), w.RecFilename->text());
    // What is stored is the bar's position, not the number shown. For the rate the two happen to
    // agree, as 60 - 30 is 30; for the time limit 290 is stored while 7715 is shown.
    EXPECT_EQ(readSetting("targetframerate"), " 30");
    EXPECT_EQ(readSetting("recordtime"), " 290");
    EXPECT_EQ(readSetting("5"), "-1");
    EXPECT_EQ(readSetting("63"), "0");
    EXPECT_EQ(readSetting("video1size"), " 0");

    // Dual Camera Mode with nothing stored for camera 2 leaves it without a device until "Set".
    w.DualCam->trigger();
    EXPECT_FALSE(camera(1).Connected());
    EXPECT_TRUE(w.SelCam1[0]->isChecked());
    w.SelCam1[1]->setChecked(true);
    // Camera 2 has no device yet, so the shared list shows no selection when camera 2 is chosen.
    EXPECT_EQ(w.cams->currentIndex(), -1);
    w.cams->setCurrentIndex(1);
    w.SaveCamSettings->click();
    ASSERT_TRUE(camera(1).Connected());
    ASSERT_EQ(camera(1).deviceIndex(), 1);
    // The swap must reach three places that have to agree: the stored index and name, the
    // connected devices and the camDevice slots.
    w.SwapCams->click();
    EXPECT_EQ(readSetting("camera1Index"), " 1");
    EXPECT_EQ(readSetting("camera1name"), "Cam B");
    EXPECT_EQ(readSetting("camera2Index"), " 0");
    EXPECT_EQ(readSetting("camera2name"), "Cam A");
    ASSERT_TRUE(camera(0).Connected());
    ASSERT_TRUE(camera(1).Connected());
    EXPECT_EQ(camera(0).deviceIndex(), 1);
    EXPECT_EQ(camera(1).deviceIndex(), 0);
    EXPECT_EQ(w.camDevice[0], 1);
    EXPECT_EQ(w.camDevice[1], 0);

    // Dual Camera Mode switched off releases and hides camera 2.
    w.DualCam->trigger();
    // Only camera 2 is let go; camera 1 stays connected, with the device the swap gave it.
    EXPECT_FALSE(camera(1).Connected());
    EXPECT_TRUE(camera(1).isHidden());
    EXPECT_FALSE(w.SelCam1[1]->isEnabled());
    EXPECT_TRUE(camera(0).Connected());
}

TEST_F(CapturePanel, ACameraThatRefusesOrIsUnpluggedLeavesTheWindowWorking)
{
    // Device 0 is listed but refuses to connect, which is a different case from an empty device
    // list: one message appears instead of two.
    cameraScript().failingDevices = {0};
    startWithVideo();
    form1& w = enterCapture();
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text, "Cannot connect to this camera. Are you sure it is attached and powered on?");
    EXPECT_EQ(hooks->messages[0].title, w.vendorProduct);
    EXPECT_EQ(w.camDevice[0], 0) << "the slot keeps the chosen device";
    EXPECT_TRUE(w.Combo3->count() == 0) << "lists are not refreshed from a refused camera";

    // Plugged in again, the next entry connects; then the camera is unplugged while it runs.
    leaveCapture();
    // Replaces the failing script with one whose camera connects. The panel was left first, so the
    // next click is a real entry that tries again.
    setCameras(oneCamera());
    enterCapture();
    ASSERT_TRUE(camera(0).Connected());
    hooks->messages.clear();
    // The fake is marked as disconnected before the signal goes out, so the form's handler meets a
    // camera that is already gone.
    camera(0).setConnected(false);
    emit camera(0).DeviceLost("Test Camera");
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_TRUE(hooks->messages[0].text.contains("\"Test Camera\"")) << hooks->messages[0].text.toStdString();
    EXPECT_EQ(hooks->messages[0].title, w.vendorProduct);
    // The window goes on: the panels switch and the camera connects again on the next entry.
    leaveCapture();
    EXPECT_EQ(w.SStab->Tab(), 1);
    enterCapture();
    EXPECT_EQ(w.SStab->Tab(), 2);
    EXPECT_TRUE(camera(0).Connected());
    // Still the one message about the lost camera: entering again and reconnecting adds none.
    EXPECT_EQ(hooks->messages.size(), 1);
}

TEST_F(CapturePanel, AutoZoomFitsOneViewToTheBoxHeightAndTwoToItsWidth)
{
    // A small format is zoomed in, a large one out; either way one more step would not fit.
    for (const CaptureFormat& format : {CaptureFormat{160, 120, "30", "yuyv422"}, CaptureFormat{1280, 960, "30", "mjpeg"}}) {
        SCOPED_TRACE(format.width);
        FakeVideoCapX::CameraScript script = oneCamera();
        script.formats = {format};
        cameraScript() = script;
        // Each format gets a newly built form, so no zoom level or remembered device carries over
        // from the pass before.
        form.reset();
        startWithVideo();
        form1& w = enterCapture();
        ASSERT_TRUE(w.AutoZoomMenu->isChecked());
        const long box = heightTwips(w.RecorderBox);
        EXPECT_LE(camera(0).Height(), box);
        // Together with the line above this pins the zoom step: the view fits the box, and one
        // further step in would reach or pass its height.
        EXPECT_GE(camera(0).Height() * kZoomInFactor, box);
        EXPECT_FALSE(camera(0).isHidden());
        EXPECT_TRUE(camera(1).isHidden());
    }

    cameraScript() = twoCameras();
    form.reset();
    startWithVideo();
    form->DualCam->trigger();
    writeSetting("camera2Index", "1");
    form1& w = enterCapture();
    const long box = widthTwips(w.RecorderBox);
    EXPECT_LE(2 * camera(0).Width(), box);
    // The margin multiplies one view's width, not the pair's, so the factor has to be at least 2
    // for both checks to hold.
    EXPECT_GE(camera(0).Width() * kPairZoomMargin, box);
    EXPECT_EQ(camera(1).Left(), camera(0).Width());
    EXPECT_FALSE(camera(1).isHidden());
}

TEST_F(CapturePanel, FullScreenShowsTheSelectedPlayersCameraAndMarksCameraOne)
{
    cameraScript() = twoCameras();
    startWithVideo();
    form->DualCam->trigger();
    form1& w = enterCapture();
    // Set to a drawing tool first, so that the change to "step" is seen to come from the full
    // screen command.
    w.toolSelection = "line";
    w.FullScreenVideo_Click();
    EXPECT_EQ(w.toolSelection, "step");
    EXPECT_EQ(camera(0).Tag, "full");
    EXPECT_TRUE(camera(0).calls.contains("PreviewFullScreen(true)"));
    EXPECT_FALSE(camera(1).calls.contains("PreviewFullScreen(true)"));

    // The player selection decides which camera goes to full screen; the first call above must not
    // have reached camera 2.
    w.player2selected = true;
    w.FullScreenVideo_Click();
    EXPECT_TRUE(camera(1).calls.contains("PreviewFullScreen(true)"));
}

TEST_F(CapturePanel, CameraControlsToggleOnlyOnTheCapturePanelAndDialogsBelongToCameraOne)
{
    startWithVideo();
    form1& w = *form;
    // Away from the capture panel the action must end up unchecked again, and the matching check
    // box with it.
    w.ShowCamCon->trigger();
    EXPECT_FALSE(w.ShowCamCon->isChecked());
    EXPECT_FALSE(w.ShowCamControls->isChecked());

    enterCapture();
    EXPECT_TRUE(w.RecorderControlsFrame->isHidden());
    w.ShowCamCon->trigger();
    EXPECT_TRUE(w.ShowCamCon->isChecked());
    EXPECT_TRUE(w.ShowCamControls->isChecked());
    EXPECT_FALSE(w.RecorderControlsFrame->isHidden());
    // The check box works on its own as well: clearing it hides the frame without the menu action
    // being triggered.
    w.ShowCamControls->setChecked(false);
    EXPECT_TRUE(w.RecorderControlsFrame->isHidden());

    // Camera 2 is selected on purpose, to show that the two dialog buttons go to camera 1
    // regardless.
    w.SelCam1[1]->setChecked(true);
    w.Command3->click();
    w.Command7->click();
    EXPECT_TRUE(camera(0).calls.contains("ShowInputDialog"));
    EXPECT_TRUE(camera(0).calls.contains("ShowCameraDialog"));
    EXPECT_FALSE(camera(1).calls.contains("ShowInputDialog"));
    EXPECT_FALSE(camera(1).calls.contains("ShowCameraDialog"));
}

// Both bars run backwards: the rate is 60 minus the position and the limit 8005 minus it, so
// position 0 shows the highest value and 8000 shows a limit of 5 seconds.
TEST_F(CapturePanel, TheRateAndLimitBarsShowTheirValuesAndStoreTheBarPosition)
{
    startWithVideo();
    form1& w = enterCapture();
    const struct { QScrollBar* bar; int value; const char* shown; QLineEdit* text; const char* key; } cases[] = {
        {w.TargetRate, 0, " 60", w.TargetFrameRate, "targetframerate"},
        {w.TargetRate, 50, " 10", w.TargetFrameRate, "targetframerate"},
        {w.Rec_Hscroll1, 0, " 8005", w.RecordTimeLimit, "recordtime"},
        {w.Rec_Hscroll1, 8000, " 5", w.RecordTimeLimit, "recordtime"},
    };
    // Every case moves its bar away from where it stood, which matters because a scroll bar
    // reports no change when it is set to the value it already has.
    for (const auto& c : cases) {
        c.bar->setValue(c.value);
        EXPECT_EQ(c.text->text(), c.shown) << c.key << " " << c.value;
        EXPECT_EQ(readSetting(c.key), numberForm(c.value)) << c.key;
    }
    // The time limit reaches both cameras.
    EXPECT_TRUE(camera(0).calls.contains("TimeLimitSeconds(5)"));
    // Camera 2 gets the limit even though Dual Camera Mode is off here.
    EXPECT_TRUE(camera(1).calls.contains("TimeLimitSeconds(5)"));
}

// Ctrl+A in the Time Limit box selects its text, so a limit is typed over; it sets no tag there.
TEST_F(CapturePanel, CtrlASelectsTheTimeLimitText)
{
    startWithVideo();
    form1& w = enterCapture();
    // Tag mode is on, so the key press could be taken for a tag; the check for no messages shows
    // that the text box kept it.
    w.tagmode->trigger();
    TimeLimitHands(w).clickAfterDigits();
    QTest::keyClick(w.RecordTimeLimit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.RecordTimeLimit->selectedText(), " 7715");
    EXPECT_TRUE(hooks->messages.isEmpty()) << hooks->messages.value(0).text.toStdString();
}

// The Time Limit box, the limit a recording obeys, the bar and the stored bar position agree
// however the coach reaches a limit: typed over (Ctrl+A), by the arrows, edited in place after
// the arrows, and typed as the very text the box would show for it.
TEST_F(CapturePanel, TheTimeLimitShownIsTheLimitInForceAndTheOneStored)
{
    startWithVideo();
    form1& w = enterCapture();
    const TimeLimitHands hands(w);
    // Shared start of several cases: 5 is typed and confirmed, and one arrow step adds 5, leaving
    // " 10" with its leading blank. The ASSERT leaves only this lambda, so the case's remaining
    // gestures still run.
    const auto fiveThenUp = [&] {
        hands.typeOver("5");
        hands.enter();
        hands.upArrow();
        ASSERT_EQ(w.RecordTimeLimit->text(), " 10");
    };
    // The seconds follow from editing the shown text. After " 10", a typed 0 gives 100, replacing
    // the last digit with 5 gives 15, and removing it gives 1. From 6, the down arrow gives 1, and
    // a typed 2 makes 12. An unconfirmed " 10" over a limit of 5 ends at 10 after the up arrow,
    // not 15. A refused "x" falls back to the limit in force.
    const struct {
        const char* gestures;
        std::function<void()> make;
        int seconds;
    } cases[] = {
        {"5, up, 0 after the digits", [&] { fiveThenUp(); hands.clickAfterDigits(); hands.type("0"); hands.enter(); }, 100},
        {"5, up, last digit retyped", [&] { fiveThenUp(); hands.clickAfterDigits(); hands.backspace(); hands.type("5"); hands.enter(); }, 15},
        {"5, up, last digit removed", [&] { fiveThenUp(); hands.clickAfterDigits(); hands.backspace(); hands.enter(); }, 1},
        {"6, down, 2 after the digits", [&] { hands.typeOver("6"); hands.enter(); hands.downArrow(); hands.clickAfterDigits(); hands.type("2"); hands.enter(); }, 12},
        {"typed with the leading blank", [&] { hands.typeOver(" 30"); hands.enter(); }, 30},
        {"typed, then the arrow reaches it", [&] { hands.typeOver("5"); hands.enter(); hands.typeOver(" 10"); hands.upArrow(); }, 10},
        {"typed, arrow, then Return", [&] { hands.typeOver("5"); hands.enter(); hands.typeOver(" 10"); hands.upArrow(); hands.enter(); }, 10},
        {"5, up, refused edit", [&] { fiveThenUp(); hands.clickAfterDigits(); hands.type("x"); hands.enter(); }, 10},
    };
    // Takes the last of the logged limits, because earlier gestures leave their own calls in the
    // log; with none logged it returns an empty string, which matches no expected call.
    const auto lastLimitOf = [](const FakeVideoCapX& camera) {
        const QStringList set = camera.calls.filter("TimeLimitSeconds(");
        return set.isEmpty() ? QString() : set.last();
    };
    // All cases run on one form without a reset. Each begins by typing a limit over the old text,
    // so it does not depend on where the case before it ended.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gestures);
        c.make();
        EXPECT_EQ(w.RecordTimeLimit->text(), numberForm(c.seconds));
        EXPECT_EQ(w.timeLimitInForce, c.seconds);
        // The bar and the limit always add up to kLongestTimeLimit, 8005: a limit of 15 puts the
        // bar, and the stored position, at 7990.
        EXPECT_EQ(w.Rec_Hscroll1->value(), kLongestTimeLimit - c.seconds);
        EXPECT_EQ(readSetting("recordtime"), numberForm(kLongestTimeLimit - c.seconds));
        for (int cam = 0; cam < 2; ++cam)
            EXPECT_EQ(lastLimitOf(camera(cam)), QString("TimeLimitSeconds(%1)").arg(c.seconds)) << "camera " << cam;
    }
}
