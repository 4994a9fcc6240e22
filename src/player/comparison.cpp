// The comparison video in the right player: turning the comparison on and off, opening a file
// in the right player, laying out the right player and the nudge bar, and the overlay player.
#include "app/form1.h"

#include "app/pathhelpers.h"
#include "app/services.h"
#include "app/twips.h"
#include "app/vbcompat.h"
#include "controls/videocapx.h"
#include "export/mergedwindow.h"
#include "player/comparelogic.h"
#include "player/overlayplayer.h"
#include "player/positionslider.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace kestrova {

void form1::compare_Click()
{
    if (noPromptCompare) {
        noPromptCompare = false;
        return;
    }
    if (playing)
        Pause_Click();
    foldername->setText(fileNameOf(lastVideoFile));
    foldername->adjustSize();
    if (!compare->isChecked()) {
        closeComparison();
        return;
    }
    imagereset_Click();
    loadingCompare = true;
    MnuOpen_Click();
    loadingCompare = false;
    if (dlg.FileName.isEmpty()) {
        compare->setChecked(false);   // runs the closing steps
        return;
    }
    openRightVideo(dlg.FileName);
    if (!VideoCapX3->Visible())
        return;   // the file could not be shown; the comparison is closed again
    addRecentFile(dlg.FileName);
    dualLock->setChecked(true);
    layoutNudgeBar();
    Form_Resize();
}

void form1::closeComparison()
{
    dualLock->hide();
    ReSync->hide();
    player2selected = false;
    VideoCapX3->Pause();
    VideoCapX3->CloseFile();
    rightVideoCalibration.forget();
    useStep3 = false;
    for (QCheckBox* box : SwapCheck)
        box->hide();
    VideoCapX3->hide();
    NudgeFrame->hide();
    Slider3->setSelStart(0);
    Slider3->setSelLength(0);
    dualLock->setChecked(false);
    Slider3->hide();
    setWidthTwips(Slider1, origSliderLen);
    if (AutoZoomMenu->isChecked())
        autoZoomVideo();
    overlaysecondvideo.clear();
    // Back to the left video alone: its frame count and the arrow keys return at once.
    updatePosition();
    focusPositionSlider();
}

namespace {

// The slider row of a comparison: the two sliders share the design width, with the lock and
// ReSync between them.
void layoutSliderRow(PositionSlider* slider1, PositionSlider* slider3, QCheckBox* lock, QPushButton* reSync,
                     int origSliderLen)
{
    const long width = long(roundHalfEven(origSliderLen / 2.0 - widthTwips(lock) / 2.0 - 20));
    setWidthTwips(slider1, width);
    setWidthTwips(slider3, width);
    moveTwips(lock, leftTwips(slider1) + widthTwips(slider1) + 20,
              topTwips(slider1) + heightTwips(slider1) / 2 - heightTwips(lock) / 2);
    lock->show();
    moveTwips(reSync, leftTwips(lock) + widthTwips(lock) + 40, topTwips(lock));
    reSync->show();
    moveTwips(slider3, leftTwips(reSync) + widthTwips(reSync) + 20, topTwips(slider1));
    slider3->show();
}

} // namespace

void form1::openRightVideo(const QString& fileName)
{
    VideoCapX3->show();
    VideoCapX3->Pause();
    VideoCapX3->CloseFile();
    // What the blend window composed belongs to the pair before.
    if (Merged::loaded())
        Merged::instance()->clearCanvas();
    VideoCapX3->setProcessingMode(dontusefilter->isChecked() ? 0 : 1);
    const RightFrameModel m = VideoCapX3->OpenFile(fileName) < 0
        ? RightFrameModel{}
        : rightFrameModel(VideoCapX3->FrameCount(), VideoCapX3->DurationMs());
    if (!m.valid) {
        // An empty right player would still count as a comparison everywhere: close it. With no
        // file to name (camera 2 of a Dual Camera recording recorded nothing, which its start or
        // its end said) there is nothing more to tell.
        VideoCapX3->CloseFile();
        if (!fileName.isEmpty())
            MsgBox("This video cannot be shown for comparison:\n" + fileName, vbOKOnly | vbExclamation, vendorProduct,
                   this);
        const bool prompt = noPromptCompare;
        noPromptCompare = true;
        compare->setChecked(false);
        noPromptCompare = prompt;
        closeComparison();
        return;
    }
    VideoCapX3->setDeinterlace(deinterlace->isChecked() ? 1 : 0);
    VideoCapX3->setUseVmr9(0);
    VideoCapX3->SetRate(1.0);
    vcx3Rate = 1.0;
    VideoCapX3->SetMute(Sound->isChecked() ? 0 : -1);
    useStep3 = m.useStep3;
    if (m.HadToHack) {
        HadToHack = true;
        trim->setEnabled(false);
    }
    frameLenMS3 = m.frameLenMS3;
    video3_framerate = m.video3_framerate;
    VideoCapX3->GetVideoSize(origVid3Width, origVid3Height);

    Slider3->setMaximum(m.sliderMax);
    markin3 = 0;
    markout3 = Slider3->maximum();
    Slider3->setSelectRange(true);
    Slider3->setSelStart(0);
    Slider3->setSelLength(Slider3->maximum());
    Slider3->setValue(0);
    VideoCapX3->Play();
    VideoCapX3->Pause();

    const bool prompt = noPromptCompare;
    noPromptCompare = true;
    compare->setChecked(true);
    noPromptCompare = prompt;

    for (QCheckBox* box : SwapCheck)
        box->show();
    lastslider1 = -1;
    lastslider3 = -1;
    layoutSliderRow(Slider1, Slider3, dualLock, ReSync, origSliderLen);
    overlaysecondvideo = fileName;
    lastVideoFile3 = fileName;
    foldername->setText(fileNameOf(lastVideoFile) + "    -    " + fileNameOf(fileName));
    foldername->adjustSize();
    imagereset_Click();
    // The overlay canvas spans both players: twice the left player, however often a right
    // video is opened.
    sizeOverlayCanvas();
    layoutNudgeBar();
    dualLock->setChecked(true);
    player2selected = true;

    if (AutoSeekMenu->isChecked() && markin - dualGap < Slider3->maximum()) {
        Slider3->setValue(int(roundHalfEven(markin - dualGap)));
        mark3in_Click();
    }
    if (HadToHack) {
        Sound->setChecked(false);
        Sound_Click();
    }
    // The left player's resize above redrew the overlay before the pair was laid out, handing the
    // right player the left's half (its texts, the stopwatch) at the old offset: both players get
    // theirs again now.
    if (overlay.lastDrawn())
        refreshPicturebox();
}

void form1::layoutNudgeBar()
{
    if (!VideoCapX3->Visible())
        return;
    NudgeFrame->show();
    VideoCapX3->setFitToControl(true);
    VideoCapX3->setWidth(VideoCapX1->Width());
    VideoCapX3->setHeight(VideoCapX1->Height());
    moveTwips(NudgeFrame, VideoCapX1->Left(), topTwips(NudgeFrame));
    setHeightTwips(NudgeFrame, 200);
    setHeightTwips(NudgePicture, 200);
    setWidthTwips(NudgePicture, 20);
    moveTwips(NudgeFrame, leftTwips(NudgeFrame), VideoCapX1->Top() + VideoCapX1->Height());
    VideoCapX3->setTop(VideoCapX1->Top());
    VideoCapX3->setLeft(leftTwips(NudgePicture));
    setWidthTwips(NudgeFrame, VideoCapX3->Width() + VideoCapX3->Left());
    Image1->resize(VideoCapX1->size());
    NudgeFrame->raise();
}

void form1::Command4_Click()
{
    if (overlaysecondvideo.isEmpty()) {
        MsgBox("To use this feature you need to have two video's side by side open", vbOKOnly, QString(), this);
        return;
    }
    overlayplayer window(*this);
    window.exec();
}

} // namespace kestrova
