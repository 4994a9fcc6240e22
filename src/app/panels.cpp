// The panel holder and the panel buttons. The full switch between panels (stopping playback,
// hiding drawings, reloading the canister, connecting cameras) builds on these.
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/twips.h"

#include <QFrame>
#include <QPushButton>

namespace kestrova {

void form1::Option1_Click(int index)
{
    SStab->setTab(index);
    // A panel that cannot be selected leaves the button of the current one pressed.
    if (SStab->Tab() != index)
        Option1[SStab->Tab()]->setChecked(true);
}

void form1::SStab_Click(int /*previousTab*/)
{
    layoutPanels();
    Form_Resize();
}

void form1::layoutPanels()
{
    switch (SStab->Tab()) {
    case 0:
        moveTwips(ImageContentFrame, 0, 400);
        ImageContentFrame->show();
        videoFrame->hide();
        RecorderBox->hide();
        break;
    case 1:
        ImageContentFrame->hide();
        moveTwips(videoFrame, 0, 400);
        videoFrame->show();
        RecorderBox->hide();
        Option1[0]->setEnabled(true);
        break;
    case 2:
        ImageContentFrame->hide();
        videoFrame->hide();
        moveTwips(RecorderBox, 0, 400);
        RecorderBox->show();
        Option1[0]->setEnabled(false);
        break;
    default:
        break;
    }
}

void form1::setupControlsForTab()
{
    // The per-panel table of enabled and shown controls comes with the panel switch.
    lineInProgress = false;
    StepOpt_Click();
    enableAdvancedControls();
}

void form1::PlayerMenu_Click() { Option1[1]->setChecked(true); }

void form1::CaptureMenu_Click() { Option1[2]->setChecked(true); }

} // namespace kestrova
