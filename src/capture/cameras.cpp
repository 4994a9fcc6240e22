// Connecting camera 1 and, in Dual Camera Mode, camera 2 to their devices, applying each
// camera's capture size and laying the two views side by side.
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/services.h"
#include "app/settings.h"
#include "app/twips.h"
#include "capture/capturelogic.h"
#include "controls/videocapx.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>

namespace kestrova {

namespace {
// The right and bottom parts of a captioned window's fixed frame, pixels: each camera view is
// grown by them around the picture.
constexpr long kViewFrameRight = 3;
constexpr long kViewFrameBottom = 3;

long storedNumber(const QString& key, const QString& defaultValue)
{
    return long(readAsNumber(readSetting(key, defaultValue)));
}

// The stored size entry when the size list holds it, else the first entry.
long storedSizeEntry(const QComboBox* vidsize, const QString& key)
{
    const long s = storedNumber(key, "-1");
    return s < vidsize->count() ? s : 0;
}
} // namespace

void form1::ConnectButton_Click()
{
    VideoCapX* camera1 = VideoCapX2[0];
    camera1->setPreviewOn(true);
    camera1->setFitToControl(true);
    camera1->show();
    if (!camera1->Connected()) {
        SelCam1[0]->setChecked(true);
        const long stored = storedNumber("camera1Index", "-1");
        if (stored != cams->currentIndex() && stored < cams->count()) {
            selectEntry(cams, stored);
            selectEntry(vidsize, storedSizeEntry(vidsize, "video1size"));
        } else if (stored == -1) {
            if (cams->count() > 0)
                selectEntry(cams, 0);
            if (vidsize->count() > 0)
                selectEntry(vidsize, 0);
        }
        SaveCamSettings_Click();
    }
    if (!DualCam->isChecked()) {
        VideoCapX2[1]->setConnected(false);
        VideoCapX2[1]->hide();
        return;
    }
    if (!VideoCapX2[1]->Connected()) {
        SelCam1[1]->setChecked(true);
        const long stored = storedNumber("camera2Index", "-1");
        if (stored != cams->currentIndex() && stored < cams->count())
            selectEntry(cams, stored);
        else
            cams_Click();
        selectEntry(vidsize, storedSizeEntry(vidsize, "video2size"));
        SaveCamSettings_Click();
    }
    SelCam1[0]->setChecked(true);
}

void form1::connectCamera(int c)
{
    const int o = 1 - c;
    // One device serves one camera: the other camera lets go of it first.
    if (cams->currentIndex() == camDevice[o]) {
        VideoCapX2[o]->setConnected(false);
        VideoCapX2[o]->setVideoDeviceIndex(-1);
        camDevice[o] = -1;
    }
    camDevice[c] = cams->currentIndex();
    VideoCapX* camera = VideoCapX2[c];
    camera->setConnected(false);
    camera->setVideoDeviceIndex(camDevice[c]);
    camera->setAudioDeviceIndex(Combo4->currentIndex());
    camera->setCaptureOptionOn(true);
    camera->setDeviceOptionOn(true);
    camera->setFitToControl(true);
    camera->setProcessingMode(0);
    camera->setCaptureFrameRate(readAsNumber(TargetFrameRate->text()));
    camera->setUseVmr9(UseVMR9->isChecked() ? 1 : 0);
    camera->show();
    camera->setPreviewOn(true);
    camera->setConnected(true);
    if (!camera->Connected()) {
        MsgBox("Cannot connect to this camera. Are you sure it is attached and powered on?", vbOKOnly,
               vendorProduct, this);
        return;
    }
    refreshvidsize();
    updatecombo5();
    refreshvideoinput();
    camera->setProcessingMode(MagicMirrorMenu->isChecked() ? 1 : 0);
    camera->setConnectOptionOff(0);
    camera->SetVolume(0);
    camera->setWmvProfileIndex(-1);
    camera->setConnectPreset(95);
    camera->setAudioCompressorIndex(AudioCodec->currentIndex() - 1);
}

void form1::applyVideoSize(int c)
{
    VideoCapX* camera = VideoCapX2[c];
    // The camera opens the shown row's own format; with no size shown it keeps its own.
    const QString entry = vidsize->currentText();
    const std::optional<QSize> chosen = sizeOfEntry(entry);
    if (const std::optional<CaptureFormat> format = formatOfEntry(entry))
        camera->SetVideoFormat(*format);
    camera->setProcessingMode(vidsize->currentIndex() < 1 ? 2 : 1);
    camera->SetVolume(0);
    const long width = camera->VideoWidthPixels();
    const long height = camera->VideoHeightPixels();
    if (width > 0 && height > 0) {
        camera->setWidth(toTwips(int(width + kViewFrameRight)));
        camera->setHeight(toTwips(int(height + kViewFrameBottom)));
    }
    const QSize shown = chosen.value_or(QSize(int(width), int(height)));
    if (!shown.isEmpty()) {
        playerVideoWidth = shown.width();
        playerVideoHeight = shown.height();
    }
    zoomLevel = 1;

    VideoCapX* camera1 = VideoCapX2[0];
    VideoCapX* camera2 = VideoCapX2[1];
    const bool pair = !camera2->isHidden();
    // The pair shares the box at zoom level 1: camera 1's view, still at the size an earlier
    // zoom gave it, takes that box too, so that the level and the views agree when the layout
    // zooms them.
    if (pair && c == 1)
        camera1->resize(camera->size());
    // The overlay canvas and the free-hand layer cover camera 1's view, or both views, at zoom
    // level 1, where pointer positions are brought: sized before the layout zooms the views.
    drawing.resizeCanvas(camera1->width() * (pair ? 2 : 1), camera1->height());
    if (pair) {
        camera2->Move(camera1->Width(), camera1->Top(), camera1->Width(), camera1->Height());
        camera2->show();
        Form_Resize();
        offsetX3 = VideoCapX3->x();
    }
}

void form1::disconnectCamera1()
{
    VideoCapX2[0]->StopCapture();
    VideoCapX2[0]->setConnected(false);
}

void form1::SelCam1_Click(int c)
{
    selectEntry(cams, camDevice[c]);
    refreshvidsize();
    selectEntry(vidsize, sizeIndex[c]);
}

void form1::DualCam_Click()
{
    if (DualCam->isChecked()) {
        DualCam->setChecked(false);
        SelCam1[1]->setEnabled(false);
        // Off the capture panel camera 2 only lets go; camera 1 connects when that panel is shown.
        if (SStab->Tab() == 2) {
            ConnectButton_Click();
        } else {
            VideoCapX2[1]->setConnected(false);
            VideoCapX2[1]->hide();
        }
    } else {
        DualCam->setChecked(true);
        SelCam1[1]->setEnabled(true);
    }
    if (SStab->Tab() == 2) {
        ConnectButton_Click();
        if (AutoZoomMenu->isChecked())
            imagereset_Click();
    }
    SelCam1[0]->setChecked(true);
}

// The layer has already ended the view; the window says so and goes on. Entering the capture
// panel again connects what is attached then.
void form1::cameraLost(const QString& deviceName)
{
    MsgBox("The camera \"" + deviceName +
               "\" stopped sending pictures and has been disconnected. Check its cable and power, then choose "
               "Capture New Video again to reconnect.",
           vbOKOnly | vbExclamation, vendorProduct, this);
}

void form1::API_StopCapturing()
{
    stopCameras();
    for (VideoCapX* camera : VideoCapX2) {
        camera->setConnected(false);
        camera->hide();
    }
    CameraSettingsFrame->show();
    if (SStab->Tab() == 2)
        resetTape();
}

} // namespace kestrova
