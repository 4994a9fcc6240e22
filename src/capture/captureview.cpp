// The camera views on the capture panel: AutoZoom's fit to the capture box, full screen, the
// recorder's controls shown or hidden, and the device's own dialogs.
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/twips.h"
#include "capture/capturelogic.h"
#include "controls/videocapx.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>

namespace kestrova {

// Both views scale together with each zoom step, so camera 1's view stands for the pair.
void form1::autoZoomCapture()
{
    VideoCapX* camera1 = VideoCapX2[0];
    const bool pair = !VideoCapX2[1]->isHidden();
    const long boxWidth = widthTwips(RecorderBox);
    const long boxHeight = heightTwips(RecorderBox);
    const AutoZoomWay way = captureZoomWay(camera1->Width(), camera1->Height(), boxWidth, boxHeight, pair);
    for (int pass = 0; pass < kAutoZoomPasses; ++pass) {
        if (!captureZoomPassSteps(way, camera1->Width(), camera1->Height(), boxWidth, boxHeight, pair))
            continue;
        if (way == AutoZoomWay::In)
            ZoomIn_Click();
        else
            zoomout_Click();
    }
    camera1->show();
    VideoCapX2[1]->setVisible(pair);
}

// Camera 1 carries the tag while a view is full screen; the closing of the full-screen window
// (or else the first pointer event on the views) ends it.
void form1::captureFullScreen()
{
    StepMenu_Click();
    VideoCapX2[0]->Tag = "full";
    VideoCapX2[player2selected ? 1 : 0]->PreviewFullScreen(true);
}

void form1::ShowCamCon_Click()
{
    if (SStab->Tab() != 2)
        return;
    ShowCamCon->setChecked(!ShowCamCon->isChecked());
    ShowCamControls->setChecked(ShowCamCon->isChecked());
    ShowCamControls_Click();
}

void form1::ShowCamControls_Click() { RecorderControlsFrame->setVisible(ShowCamControls->isChecked()); }

// The dialogs belong to camera 1, whichever camera is selected.
void form1::Command3_Click() { VideoCapX2[0]->ShowInputDialog(); }

void form1::Command7_Click() { VideoCapX2[0]->ShowCameraDialog(); }

} // namespace kestrova
