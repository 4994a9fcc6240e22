// The three panels and the switch between them. Every part of the program selects a panel by
// selecting its option button; the hidden holder SStab keeps the index and raises one switch.
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/pathhelpers.h"
#include "app/pictureform.h"
#include "app/namedwidgets.h"
#include "controls/videocapx.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

namespace kestrova {

namespace {
void focusIfShown(QWidget* w)
{
    if (!w->isHidden())
        w->setFocus();
}

// Waits without blocking the thread: events other than user input keep being served.
void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
} // namespace

void form1::Option1_Click(int index)
{
    SStab->setTab(index);
    // A panel that cannot be selected leaves the button of the current one pressed.
    if (SStab->Tab() != index)
        Option1[SStab->Tab()]->setChecked(true);
}

void form1::PlayerMenu_Click() { Option1[1]->setChecked(true); }

void form1::CaptureMenu_Click() { Option1[2]->setChecked(true); }

void form1::layoutPanels()
{
    switch (SStab->Tab()) {
    case 0:
        moveTwips(ImageContentFrame, 0, 400);
        setBackColor(ImageContentFrame, colorFromBgr(0xF7FFF2));
        setBackColor(frm, colorFromBgr(0xF7FFF2));
        ImageContentFrame->show();
        videoFrame->hide();
        RecorderBox->hide();
        break;
    case 1:
        ImageContentFrame->hide();
        moveTwips(videoFrame, 0, 400);
        setBackColor(videoFrame, colorFromBgr(0xFFFFFF));
        videoFrame->show();
        RecorderBox->hide();
        Option1[0]->setEnabled(true);
        break;
    case 2:
        ImageContentFrame->hide();
        videoFrame->hide();
        setBackColor(RecorderBox, colorFromBgr(0xFFF4F5));
        moveTwips(RecorderBox, 0, 400);
        RecorderBox->show();
        // The Film Canister cannot be clicked from the capture panel (code may still select it).
        Option1[0]->setEnabled(false);
        break;
    default:
        break;
    }
}

void form1::SStab_Click(int previousTab)
{
    // A step below may select another panel (the canister reload does with no video open); that
    // nested switch then owns the window, and this one stops where it noticed.
    const int serial = ++switchCount_;
    const int tab = SStab->Tab();
    stopPlayback();
    layoutPanels();
    Form_Resize();
    Direction->setEnabled(true);
    disconnectCamera1();
    if (toolSelection == "kitetail")
        addKiteTailPoint(0, 0, 2);
    if (tab != 0) {
        clearFilmCanister();
        somethingchanged = true;   // the canister reloads when it is entered again
    }

    if (tab == 0) {
        // The lesson composes the analysis video: it stays where the lesson paused.
        lessonReturnPosition_ = lessonActive ? Slider1->value() : -1;
        if (tagmode->isChecked()) {
            loadtag->hide();
            settagcapture->hide();
            LabelGen[0]->hide();
        }
        SaveAndHideAllDrawing();
        if (Frame11->isHidden())
            toggleConsole();
        if (dontusefilter->isChecked())
            dontusefilter->setChecked(false);
        if (playing)
            Pause_Click();
        if (somethingchanged)
            reloadFilmCanister();
        if (switchCount_ != serial)
            return;
        HScroll1->show();
        Slider1->hide();
        Slider3->hide();
        allowAutoReverse = !filmStripMode;
        AutoReverse->setEnabled(allowAutoReverse);
        enterCanisterTab();
        if (filmStripMode)
            focusIfShown(HScroll1);
        else
            focusIfShown(Pause);
    } else if (tab == 1) {
        if (tagmode->isChecked()) {
            loadtag->show();
            loadtag->clear();
            load_tag_info();
            settagcapture->hide();
            LabelGen[0]->hide();
        }
        layoutNudgeBar();
        RestoreAllDrawing();
        setupControlsForTab();
        HScroll1->hide();
        Slider1->show();
        // Back from the Film Canister during a lesson, the video returns where the lesson paused
        // instead of to the canister's place or the mark-in.
        const bool lessonPlace = previousTab == 0 && lessonActive && lessonReturnPosition_ >= 0;
        if (previousTab == 0) {
            Slider1->setValue(lessonPlace ? lessonReturnPosition_ : int(roundHalfEven(HScroll1->value() + markin)));
            Slider1_Scroll();
        }
        lessonReturnPosition_ = -1;
        Form_Resize();
        enterAnalysisTab(previousTab);
        if (lessonPlace)
            updatePosition();   // no jump to Mark In follows to bring back the frame count
        else
            jumpstart_Click();
        if (AutoRecord->isChecked())
            focusIfShown(GoRecorder);
        else
            focusIfShown(Pause);
    } else if (tab == 2) {
        enterCaptureTab(serial);
    }
}

// Entering Capture New Video: the players let go of their files and the cameras connect.
void form1::enterCaptureTab(int serial)
{
    if (tagmode->isChecked()) {
        settagcapture->show();
        loadtag->hide();
        LabelGen[0]->setText(" ");
    }
    initRecorder();
    // With no capture device the recorder has marked this panel not selectable.
    const bool cameraFound = SStab->TabEnabled(2);
    imagereset_Click();
    SaveDrawingState();
    foldername->clear();
    stopPlayback();
    VideoCapX1->CloseFile();
    VideoCapX1->OpenFile("");
    if (DualCam->isChecked()) {
        VideoCapX3->CloseFile();
        VideoCapX3->OpenFile("");
    }
    setupControlsForTab();
    ConnectButton_Click();
    resetTape();
    if (AudioTrigger->isChecked())
        startTriggerMonitor();
    Form_Resize();
    RestoreAllDrawing();
    playerVideoWidth = VideoCapX2[0]->Width() / kTwipsPerPixel;
    playerVideoHeight = VideoCapX2[0]->Height() / kTwipsPerPixel;
    refreshPicturebox();
    if (!Direction->isHidden())
        Direction->setFocus();
    else if (!GoRecorder->isHidden() && GoRecorder->isEnabled())
        GoRecorder->setFocus();
    if (AutoRecord->isChecked() && cameraFound) {
        recordingStarting = true;
        waitMs(1000);
        if (switchCount_ == serial)
            Direction_Click();   // records on this panel
        recordingStarting = false;
    }
}

void form1::enterAnalysisTab(int previousTab)
{
    if (lastVideoFile.isEmpty())
        return;
    VideoCapX1->SeekToMs(Slider1->value() * frameLenMS);
    AutoReverse->setIcon(pictureForm()->MarkAllImage);
    Pause->setEnabled(true);
    Direction->setEnabled(true);
    AutoReverse->setEnabled(true);
    foldername->setText(fileNameOf(lastVideoFile));
    foldername->adjustSize();
    if (previousTab == 2) {
        // Back from a capture: open the recording (and camera 2's) afresh. A recording kept, even
        // under the name of the one before, is another file than the one the player showed.
        imagereset_Click();
        const VideoOpening opening = fileIdentity(lastVideoFile) == openedVideo ? VideoOpening::SameVideo
                                                                                 : VideoOpening::NewVideo;
        VideoCapX1->CloseFile();
        Start(lastVideoFile, opening);
        VideoCapX1->show();
        if (DualCam->isChecked()) {
            VideoCapX3->CloseFile();
            noPromptCompare = true;
            compare->setChecked(false);
            noPromptCompare = true;
            compare->setChecked(true);
            openRightVideo(lastVideoFile3);
            loadingCompare = false;
            if (!AutoSeekMenu->isChecked()) {
                Slider1->setValue(int(dualGap));
                dualLock->setChecked(false);
                Slider1_Scroll();
                cycleMarkRange();
                cycleMarkRange();
                dualLock->setChecked(true);
            }
        }
    }
    layoutNudgeBar();
    Form_Resize();
    RestoreAllDrawing();
    refreshPicturebox();
    showPlayerSpeed();
}

void form1::enterCanisterTab()
{
    stopPlayback();
    // With no video the panel shows, and the controls keep the previous panel's state.
    if (lastVideoFile.isEmpty())
        return;
    setupControlsForTab();
    foldername->setText("Film Canister: " + numericText(fsnumframes) + " frames.");
    foldername->adjustSize();
    Frame11->setEnabled(true);
    restoreCanState();
    HScroll1->show();
    showPlayerSpeed();
    frm->resize(Image1->size());
    if (filmStripMode)
        FilmStripMenu_Click();
}

void form1::lockSessionControls(bool lock)
{
    const bool enabled = !lock;
    SStab->setTabEnabled(0, enabled);
    SStab->setTabEnabled(2, enabled);
    StepOpt->setEnabled(true);
    MnuOpen->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{compare, FullScreen1, LoadCan, SaveVideo, videoOpenFile,
                                                      FilmstripButton, kiteTailOpt, dontusefilter})
        w->setEnabled(enabled);
    ExportLibrary->setEnabled(enabled);
    for (QMenu* m : {FileMenu, ViewMenu, MotionMenu, ImageMenu, AdvancedMenu1, LessonRecorderMenu, HelpMenu})
        m->menuAction()->setEnabled(enabled);
    // The panel buttons stay enabled: SStab refuses the panels marked not selectable, so a
    // click on one leaves the session on its panel.
}

} // namespace kestrova
