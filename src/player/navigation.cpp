// Positioning the players: the position sliders and the dual lock, single steps within the
// marks, the position label, jumps to the marks and the range button's Mark In / Mark Out /
// Mark All cycle.
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/vbcompat.h"
#include "controls/videocapx.h"
#include "player/canister.h"
#include "player/playerlabels.h"
#include "player/positionslider.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <optional>

namespace kestrova {

namespace {

// Replaces both start and length; mark3in_Click sets them separately because it may have to keep
// the old length.
void applySelection(PositionSlider* slider, const SliderSelection& sel)
{
    slider->setSelStart(sel.selStart);
    slider->setSelLength(sel.selLength);
}

// Steps and jumps move the left slider from code; the dual lock measures the move from the
// tag, so a tag emptied by stopPlayback is renewed with the position before the move.
void keepLockReference(PositionSlider* slider)
{
    if (slider->Tag.isEmpty())
        slider->Tag = numericText(slider->value());
}

// The players (the right one too while locked) and the canister's scroll bar go to one end of
// the marked range; a playing video pauses for the jump and plays on from there.
void jumpToMarks(form1& w, double leftMark, double rightMark, int canisterPosition)
{
    // Slider1_Scroll and Slider3_Scroll do not seek during playback, so the pause has to come
    // before the sliders move. The same Pause_Click at the end resumes.
    const bool wasPlaying = w.playing;
    if (wasPlaying)
        w.Pause_Click();
    // This must precede setValue: a tag filled in afterwards would already hold the new position,
    // and the lock would see no movement.
    keepLockReference(w.Slider1);
    w.Slider1->setValue(markToSlider(leftMark, w.Slider1->maximum()));
    w.Slider1_Scroll();
    // Under the lock, Slider1_Scroll has already shifted the right slider by the left one's
    // movement. This puts it on its own mark instead, which can be a different distance away.
    if (w.dualLock->isChecked() && w.VideoCapX3->Visible()) {
        w.Slider3->setValue(markToSlider(rightMark, w.Slider3->maximum()));
        w.Slider3_Scroll();
    }
    if (w.DoAutoReverse != 3) {
        w.HScroll1->setValue(canisterPosition);
        w.HScroll1_scroll();
    }
    if (wasPlaying)
        w.Pause_Click();
    if (w.SStab->Tab() == 1 && w.Slider1->isVisible())
        w.Slider1->setFocus();
}

} // namespace

// Brings the label, the left player and, under the lock, the right player into line with the left
// slider. During playback only the label is updated.
void form1::Slider1_Scroll()
{
    updatePosition();
    if (playing)
        return;
    VideoCapX1->SeekToMs(Slider1->value() * frameLenMS);
    if (dualLock->isChecked()) {
        keepLockReference(Slider1);
        Slider3->setValue(lockedRightValue(Slider1->value(), Slider1->Tag, Slider3->value(), Slider3->maximum()));
        Slider3_Scroll();
        // The reference moves on after every locked scroll, so that only new movement counts.
        // Dragging from 100 to 103 and then 105 moves the right slider by 3 and 2; with the old
        // tag it would move by 3 and 5.
        Slider1->Tag = numericText(Slider1->value());
    }
    updateStopwatchText();
}

// Seeks with the right video's own frame length, so the lock matches frames and not time: 10
// frames are 400 ms at 40 ms each but 200 ms at 20 ms each.
void form1::Slider3_Scroll()
{
    if (!playing)
        VideoCapX3->SeekToMs(Slider3->value() * frameLenMS3);
}

// Playback stops first because scrolling does not seek while playing. The tag then records where
// the drag starts, as the reference for the lock.
void form1::Slider1_MouseDown()
{
    if (playing)
        playStopVideo();
    Slider1->Tag = numericText(Slider1->value());
}

// Steps one frame while stopped, or raises the playback rate while playing. The right player is
// stepped here only when unlocked; under the lock it follows through Slider1_Scroll.
void form1::stepVideoForward()
{
    if (!dualLock->isChecked() && VideoCapX3->Visible())
        stepCompareVideoForward();
    if (playing) {
        increasePlaybackRate();
        return;
    }
    keepLockReference(Slider1);
    if (useStep) {
        VideoCapX1->StepFrame();
        // The local event loop waits 100 ms while events are still handled. The slider is read
        // after it, so a change made during the wait is taken into account. Slider1_Scroll is not
        // called on this path, so no seek follows the StepFrame.
        QEventLoop wait;
        QTimer::singleShot(100, &wait, &QEventLoop::quit);
        wait.exec();
        Slider1->setValue(stepForwardValue(Slider1->value(), markout, true, Slider1->maximum()));
        return;
    }
    Slider1->setValue(stepForwardValue(Slider1->value(), markout, false, Slider1->maximum()));
    Slider1_Scroll();
}

void form1::stepCompareVideoForward()
{
    if (playing)
        return;
    // The right video has its own step mode, independent of the left one's useStep, and moves its
    // slider without a seek in that case.
    if (useStep3) {
        VideoCapX3->StepFrame();
        Slider3->setValue(stepForwardValue(Slider3->value(), markout3, true, Slider3->maximum()));
        return;
    }
    Slider3->setValue(stepForwardValue(Slider3->value(), markout3, false, Slider3->maximum()));
    Slider3_Scroll();
}

// Mirrors stepVideoForward, except that it has no StepFrame path: going back is done by seeking in
// step mode too. While playing it lowers the rate.
void form1::stepVideoBackward()
{
    if (!dualLock->isChecked() && VideoCapX3->Visible())
        stepCompareVideoBackward();
    if (playing) {
        decreasePlaybackRate();
        return;
    }
    keepLockReference(Slider1);
    Slider1->setValue(stepBackwardValue(Slider1->value(), markin));
    Slider1_Scroll();
}

void form1::stepCompareVideoBackward()
{
    if (playing)
        return;
    Slider3->setValue(stepBackwardValue(Slider3->value(), markin3));
    Slider3_Scroll();
}

void form1::StepMenu_Click()
{
    Image1->unsetCursor();
    toolSelection = QStringLiteral("step");
    StepOpt->setChecked(true);
    if (SStab->Tab() == 1 && Slider1->isVisible())
        Slider1->setFocus();
}

void form1::StepOpt_Click() { StepMenu_Click(); }

// Seeks the shown players to the frames their sliders already hold, so the position does not
// change.
void form1::refreshPlayer()
{
    if (!refreshPlayerSeeks(playing, vcxRate))
        return;
    VideoCapX1->SeekToMs(Slider1->value() * frameLenMS);
    if (VideoCapX3->Visible())
        VideoCapX3->SeekToMs(Slider3->value() * frameLenMS3);
}

// Tab 0 shows the canister's position and tab 1 the video's; on other tabs the label is left
// alone. The right video's name is passed on only while that player is visible.
void form1::updatePosition()
{
    if (SStab->Tab() == 0) {
        // An empty canister (one being loaded) has no position to count yet.
        foldername->setText(fsnumframes > 0 ? canisterPositionText(HScroll1->value(), fsnumframes)
                                            : canisterStatusText(fsnumframes));
        foldername->adjustSize();
        return;
    }
    if (SStab->Tab() != 1)
        return;
    const auto right = VideoCapX3->Visible() ? std::optional(lastVideoFile3) : std::nullopt;
    foldername->setText(positionText(lastVideoFile, Slider1->value(), numframes, right));
    foldername->adjustSize();
}

void form1::focusPositionSlider()
{
    if (SStab->Tab() == 1 && Slider1->isVisible())
        Slider1->setFocus();
}

void form1::jumpstart_Click() { jumpToMarks(*this, markin, markin3, autoreverseStart); }

void form1::JumpStop_Click() { jumpToMarks(*this, markout, markout3, autoreverseStop); }

// Setting Mark In also moves the right Mark Out to the end of the video, so an earlier Mark Out is
// lost.
void form1::mark3in_Click()
{
    const RightRange r = rightMarkIn(Slider3->value(), Slider3->maximum());
    markin3 = r.markin3;
    markout3 = r.markout3;
    Slider3->setSelStart(r.selection.selStart);
    if (r.selLengthSet)
        Slider3->setSelLength(r.selection.selLength);
}

void form1::AutoReverse_Click()
{
    if (SStab->Tab() == 1) {
        cycleMarkRange();
        if (Slider1->isVisible())
            Slider1->setFocus();
    } else if (SStab->Tab() == 0) {
        canisterRange();
    }
}

// Applies one press of the range button to the marks, button picture, progress bar and both
// sliders. Playback is stopped first and toggled on again at the end if it was running.
void form1::cycleMarkRange()
{
    const bool wasPlaying = playing;
    if (wasPlaying)
        playStopVideo();
    somethingchanged = true;
    // The qualified name is needed because this member function hides the free function of the
    // same name.
    const MarkRangeStep s = ::kestrova::cycleMarkRange({markin, markout, MarkedIn, MarkedOut, rangeImage}, Slider1->value(), Slider1->maximum(), dualGap);
    markin = s.marks.markin;
    markout = s.marks.markout;
    MarkedIn = s.marks.MarkedIn;
    MarkedOut = s.marks.MarkedOut;
    setRangeImage(s.marks.picture);
    const bool rightShown = VideoCapX3->Visible();
    if (s.rightMarkIn)
        mark3in_Click();
    if (s.rightWholeRange && rightShown) {
        const RightRange r = rightWholeRange(Slider3->maximum());
        markin3 = r.markin3;
        markout3 = r.markout3;
        applySelection(Slider3, r.selection);
    }

    // The minimum goes to 0 first so that it cannot lie above the new maximum. A markout of 0
    // gives a maximum of 1, since QProgressBar shows a busy indicator for the range 0 .. 0.
    ProgressBar1->setMinimum(0);
    ProgressBar1->setMaximum(markout > 0 ? int(markout) : 1);
    ProgressBar1->setMinimum(int(markin));
    ProgressBar1->setValue(int(markin));

    Slider1->setSelectRange(true);
    applySelection(Slider1, selectionOf(markin, markout));
    // This comes after the right marks were updated above, because the cut is measured from them.
    // lockedRightRange returns markin3 unchanged, so only markout3 is stored.
    if (rightShown && dualLock->isChecked()) {
        const RightRange r = lockedRightRange(markin, markout, markin3, markout3, Slider3->selStart(), Slider3->maximum());
        markout3 = r.markout3;
        applySelection(Slider3, r.selection);
    }
    if (wasPlaying)
        playStopVideo();
}

// A double click on either player is handled like one on Image1.
void form1::VideoCapX1_DoubleClick() { Image1_DblClick(); }

void form1::VideoCapX3_DoubleClick() { Image1_DblClick(); }

} // namespace kestrova
