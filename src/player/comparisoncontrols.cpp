// The controls of an open comparison: the dual lock, ReSync, swapping the two videos, the
// lesson recorder's comparison options and the nudge bar; and the building of these controls
// and of the zoom and display buttons.
#include "app/form1.h"

#include "app/namedwidgets.h"
#include "app/panelholder.h"
#include "app/pictureform.h"
#include "app/twips.h"
#include "app/vbcompat.h"
#include "controls/videocapx.h"
#include "drawing/calibrationform.h"
#include "export/bmporjpg.h"
#include "export/mergedwindow.h"
#include "player/comparelogic.h"
#include "player/nudgebar.h"
#include "player/positionslider.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QScrollBar>

namespace kestrova {

void form1::buildComparisonControls()
{
    auto* bar = new NudgeBar(videoFrame);
    bar->setObjectName("NudgeFrame");
    bar->setToolTip("Click on this bar to reposition the right-hand video.");
    bar->hide();
    NudgeFrame = bar;
    NudgePicture = bar->knob();
    NudgePicture->setObjectName("NudgePicture");
    connect(bar, &NudgeBar::MouseMove, this, &form1::NudgeFrame_MouseMove);
    connect(bar, &NudgeBar::MouseUp, this, &form1::NudgeFrame_MouseUp);
    connect(bar, &NudgeBar::OLEDragDrop, this, &form1::NudgeFrame_OLEDragDrop);

    const char* tips[] = {"Swap Videos", "Record Both Videos", "Swap Comparison Layout", "Adjust Side-By-Side Zoom"};
    // The four boxes sit 500 twips apart and are 480 wide, which leaves gaps of 20: the lefts run
    // 6000, 6500, 7000, 7500. They stay hidden until openRightVideo shows them, and
    // closeComparison hides them again.
    for (int i = 0; i < 4; ++i) {
        SwapCheck[i] = new QCheckBox(QString::number(i + 1), frameGen[3]);
        SwapCheck[i]->setObjectName(QString("SwapCheck(%1)").arg(i));
        SwapCheck[i]->setToolTip(tips[i]);
        placeTwips(SwapCheck[i], 6000 + 500 * i, 150, 480, 285);
        SwapCheck[i]->hide();
        // The toggled signal also fires when code changes the tick, so a setChecked that alters a
        // box clears the composition just as a click does. The index is captured by value because
        // the loop variable is gone by the time the signal arrives.
        connect(SwapCheck[i], &QCheckBox::toggled, this, [this, i] { SwapCheck_Click(i); });
    }

    Command4 = pictureButton(Frame5, "Command4", buttonPicture("overlay"), "Overlay Videos",
                             leftTwips(FilmSkipScroll) + widthTwips(FilmSkipScroll) + 30, 30, 300, 300);
    // Start state of the cycle that Flip_Click reads back through nextFlipTag.
    Flip->setProperty("Tag", "0");
    ReSync->setToolTip("Synchronize both videos to current position.");
    dualLock->setToolTip("Lock Slider2 to Slider1");
    compare->setToolTip("Compare two videos");

    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(ReSync, &QPushButton::clicked, this, [this] { ReSync_Click(); });
    connect(ZoomIn, &QPushButton::clicked, this, [this] { ZoomIn_Click(); });
    connect(ZoomOut, &QPushButton::clicked, this, [this] { zoomout_Click(); });
    connect(FullScreen1, &QPushButton::clicked, this, [this] { FullScreen1_Click(); });
    connect(Flip, &QPushButton::clicked, this, [this] { Flip_Click(); });
    connect(PanOpt, &QPushButton::clicked, this, [this] { PanOpt_Click(); });
}

// Runs the same way for locking and unlocking: the left slider's position is noted as text on the
// slider, where stopPlayback clears it. The focus moves to the slider only when the lock is on and
// the slider can be seen.
void form1::dualLock_Click()
{
    Slider1->Tag = numericText(Slider1->value());
    if (dualLock->isChecked() && Slider1->isVisible())
        Slider1->setFocus();
}

void form1::ReSync_Click()
{
    // Both positions are read before the selections change, because they decide the new ranges and
    // are put back at the end. With the left at 100 and the right at 40, the two ranges start 60
    // frames apart.
    const int L = Slider1->value();
    const int R = Slider3->value();
    dualGap = 0;
    const ReSyncRanges r = reSyncRanges(L, R, Slider1->maximum(), Slider3->maximum());
    Slider1->setSelStart(r.left.selStart);
    Slider1->setSelLength(r.left.selLength);
    Slider3->setSelStart(r.right.selStart);
    Slider3->setSelLength(r.right.selLength);
    (L > R ? Slider3 : Slider1)->setSelectRange(true);
    // The marks must change together with the selections above: the engine loops and steps by
    // these four fields, not by what the sliders display.
    markin = r.markin;
    markout = r.markout;
    markin3 = r.markin3;
    markout3 = r.markout3;
    // Both thumbs stay where they were; no player is sought.
    Slider3->setValue(R);
    Slider1->setValue(L);
    setRangeImage(RangeButtonImage::MarkOutImage);
}

namespace {

// One side of the comparison as SwapCompare_Click carries it across. The marks are frame numbers
// and are held apart from the slider's selection, since the form stores them in fields of its own.
struct SideState {
    QString file;
    double markin = 0, markout = 0;
    int max = 0, value = 0, selStart = 0, selLength = 0;
};

SideState keep(const QString& file, double markin, double markout, const PositionSlider* slider)
{
    return {file, markin, markout, slider->maximum(), slider->value(), slider->selStart(), slider->selLength()};
}

void restore(PositionSlider* slider, const SideState& s)
{
    // The maximum goes in before the selection and the value, so that a position of 900 is not set
    // on a slider still ending at 500. The length is zeroed before the start moves, so the old
    // length is never paired with the new start.
    slider->setSelectRange(false);
    slider->setMaximum(s.max);
    slider->setSelLength(0);
    slider->setSelStart(s.selStart);
    slider->setSelectRange(true);
    slider->setSelLength(s.selLength);
    slider->setValue(s.value);
}

} // namespace

void form1::SwapCompare_Click()
{
    if (!VideoCapX3->Visible())
        return;
    const bool wasPlaying = playing;
    if (playing)
        Pause_Click();
    // Both sides are captured before either file is opened: openRightVideo resets the right marks,
    // maximum, selection and value to the whole of the new file.
    const SideState left = keep(lastVideoFile, markin, markout, Slider1);
    const SideState right = keep(lastVideoFile3, markin3, markout3, Slider3);

    // Each video keeps its own calibration through the swap; the speeds on the left player's
    // picture were measured on the other video and end.
    const VideoCalibration leftCalibration = calibrationOf(calibrationForm()->cal);
    QString rightFile = right.file;
    Start(rightFile, VideoOpening::NewVideo);
    markin = right.markin;
    markout = right.markout;
    restore(Slider1, right);
    openRightVideo(left.file);
    // Hands the left video's calibration over to be held for the right side and puts in force the
    // one held for the video now on the left. The left calibration was read before Start, while it
    // still belonged to the old left video.
    putInForce(calibrationForm()->cal, rightVideoCalibration.exchange(left.file, leftCalibration, right.file),
               frameLenMS);
    // Has to follow openRightVideo, which sets these marks to 0 and the slider's maximum.
    markin3 = left.markin;
    markout3 = left.markout;
    restore(Slider3, left);
    Slider1_Scroll();
    // openRightVideo has ticked the dual lock, so the right position is set once more after the
    // left scroll. Whatever that scroll did to the right slider, its own scroll then starts from
    // the kept frame.
    Slider3->setValue(left.value);
    Slider3_Scroll();
    if (wasPlaying)
        Pause_Click();
}

// The index is ignored: a change to any of the four boxes restarts the composition in the same
// way.
void form1::SwapCheck_Click(int)
{
    // The composition starts again from a blank canvas in the export background.
    Merged::setOwner(this);
    Merged* merged = Merged::instance();
    merged->setBackColor(bmporjpg::instance()->WhiteBG->isChecked() ? 0xFFFFFF : 0);
    merged->clearCanvas();
    // The next lesson frame is composed anew.
    lastslider1 = -1;
    lastslider3 = -1;
}

void form1::NudgeFrame_MouseMove(int button, int, float x, float)
{
    // Dragging moves only the knob, as a preview; the player follows on release. Both handlers use
    // nudgeReleaseLeft, so the knob shows where the player will land.
    if (VideoCapX3->Visible() && button == 1)
        moveTwips(NudgePicture, nudgeReleaseLeft(long(x), VideoCapX1->Left(), VideoCapX1->Width()), 0);
}

void form1::NudgeFrame_MouseUp(int button, int, float x, float)
{
    if (!VideoCapX3->Visible() || button != 1)
        return;
    const long left = nudgeReleaseLeft(long(x), VideoCapX1->Left(), VideoCapX1->Width());
    VideoCapX3->setLeft(left);
    // Computed after setLeft, because it reads the player's new pixel position.
    offsetX3 = rightPlayerOffset(VideoCapX3->x(), VideoCapX3->width(), origVidWidth);
    moveTwips(NudgePicture, left, 0);
    // Stretches the bar from the left player's left edge to the right player's right edge. With
    // the left player at 0 and the right one at 3000 and 4000 wide, the bar becomes 7000 twips.
    setWidthTwips(NudgeFrame, VideoCapX3->Left() - VideoCapX1->Left() + VideoCapX3->Width());
}

void form1::NudgeFrame_OLEDragDrop(const QStringList& files, float x)
{
    if (!takeDroppedFile(files))
        return;
    // The knob marks the border: a drop beyond its left edge goes to the right player, a drop on
    // that edge or before it loads as the left video.
    if (x > leftTwips(NudgePicture)) {
        // Done here and not in openRightVideo, which the swap and the reload also use and which
        // must leave the calibration alone for them.
        rightVideoCalibration.forget();
        openRightVideo(dlg.FileName);
    } else {
        loadNewFile();
    }
}

} // namespace kestrova
