// The automation menu items that need no recording cycle of their own: Audio Trigger Mode,
// Magic Mirror Mode and full screen replay.
#include "app/form1.h"

#include "app/panelholder.h"
#include "capture/audioform.h"
#include "controls/videocapx.h"

#include <QAction>
#include <QRadioButton>
#include <QScrollBar>

namespace kestrova {

namespace {
constexpr int kCapturePanel = 2;
// The bar value whose time limit (7890 s) lets a recording run until the trigger ends it.
constexpr int kTriggerRecordBar = 115;
} // namespace

void form1::AudioTrigger_Click()
{
    AudioTrigger->setChecked(!AudioTrigger->isChecked());
    if (!AudioTrigger->isChecked()) {
        AudioForm::instance().stopMonitor();
        return;
    }
    if (SStab->Tab() == kCapturePanel)
        AudioForm::instance().monitorSound();
    else
        AudioForm::instance().stopMonitor();
    {
        const QSignalBlocker quiet(Rec_Hscroll1); // the change handler runs once, moved or not
        Rec_Hscroll1->setValue(kTriggerRecordBar);
    }
    Rec_Hscroll1_Change();
}

void form1::MagicMirrorMenu_Click()
{
    MagicMirrorMenu->setChecked(!MagicMirrorMenu->isChecked());
    VideoCapX2[0]->setProcessingMode(MagicMirrorMenu->isChecked() ? 1 : 0);
    setupControlsForTab();
    SelCam1[0]->setChecked(true);
    SaveCamSettings_Click();
    imagereset_Click();
}

void form1::FullScreenAuto_Click()
{
    FullScreenAuto->setChecked(!FullScreenAuto->isChecked());
}

} // namespace kestrova
