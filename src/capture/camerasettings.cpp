// "Set" stores the recorder's settings and the selected camera's device, size and name, then
// connects that camera; "Swap" exchanges the stored choices of the two cameras and reconnects.
#include "app/form1.h"

#include "app/settings.h"
#include "app/vbcompat.h"
#include "capture/capturelogic.h"
#include "controls/videocapx.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

namespace kestrova {

namespace {
// The stored keys of one camera.
struct CameraKeys {
    const char* device;
    const char* size;
    const char* name;
};
constexpr CameraKeys kCameraKeys[2] = {{"camera1Index", "video1Size", "camera1name"},
                                       {"camera2Index", "video2size", "camera2name"}};

struct StoredCamera {
    long device = 0;
    long size = 0;
    QString name;
};

StoredCamera readCamera(const CameraKeys& keys)
{
    return {long(readAsNumber(readSetting(keys.device))), long(readAsNumber(readSetting(keys.size))),
            readSetting(keys.name, "None")};
}

void writeCamera(const CameraKeys& keys, const StoredCamera& camera)
{
    writeSetting(keys.device, numberForm(camera.device));
    writeSetting(keys.size, numberForm(camera.size));
    writeSetting(keys.name, camera.name);
}
} // namespace

void form1::SaveCamSettings_Click()
{
    const int c = selectedCamera();
    VideoCapX* camera = VideoCapX2[c];
    // The recorder's own settings are kept only while the camera offers a video input.
    if (camera->VideoInputCount() != 0) {
        writeSetting("3", RecFilename->text());
        writeSetting("targetframerate", numberForm(TargetRate->value()));
        writeSetting("recordtime", numberForm(Rec_Hscroll1->value()));
        writeSetting("5", plainForm(VideoCodec->currentIndex()));
        writeSetting("6", plainForm(AudioCodec->currentIndex()));
        writeSetting(c == 0 ? "63" : "64", plainForm(Combo3->currentIndex()));
        writeSetting("9", plainForm(Combo5->currentIndex()));
    }
    writeCamera(kCameraKeys[c], {cams->currentIndex(), vidsize->currentIndex(), cams->currentText()});

    // A new device starts with the first size of its own list.
    const bool sameDevice = cams->currentIndex() == camDevice[c];
    const int sizeEntry = sameDevice ? vidsize->currentIndex() : 0;
    if (!sameDevice)
        imagereset_Click();
    camDevice[c] = cams->currentIndex();
    if (camDevice[c] == -1) {
        camera->setConnected(false);
        return;
    }
    connectCamera(c);
    sizeIndex[c] = sizeEntry;
    SelCam1_Click(c);
    applyVideoSize(c);
}

void form1::SwapCams_Click()
{
    if (!DualCam->isChecked())
        return;
    const StoredCamera first = readCamera(kCameraKeys[0]);
    const StoredCamera second = readCamera(kCameraKeys[1]);
    for (VideoCapX* camera : VideoCapX2)
        camera->setConnected(false);
    writeCamera(kCameraKeys[0], second);
    writeCamera(kCameraKeys[1], first);
    ConnectButton_Click();
    if (AutoZoomMenu->isChecked())
        imagereset_Click();
}

} // namespace kestrova
