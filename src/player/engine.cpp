// The frame-step engine: every tick of ex_timer moves or follows the two players between their
// marks while playback runs; stopPlayback ends everything that plays.
#include "app/form1.h"

#include "app/hiddenlists.h"
#include "app/panelholder.h"
#include "app/pictureform.h"
#include "controls/videocapx.h"
#include "lessons/moviemaker.h"
#include "player/stepengine.h"
#include "player/positionslider.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

namespace kestrova {

namespace {

void movePlayer(VideoCapX* player, const TrackStep& step, double frameLen)
{
    if (step.move != PlayerMove::Step)
        player->SeekToMs(step.value * frameLen);
    if (step.move != PlayerMove::Seek)
        player->StepFrame();
}

} // namespace

void form1::ex_timer_Timer()
{
    // While playing, the timer keeps running so that ticks follow a fixed clock and the
    // engine keeps the chosen rate whatever a seek costs; a tick still never re-enters itself.
    if (engineInTick)
        return;
    const QScopedValueRollback inTick(engineInTick, true);
    if (!playing)
        ex_timer->stop();
    updatePosition();
    if (!playing) {
        paintExportFrame();
        return;
    }
    if (AutoCoachTimer->property("Tag").toString() == "go"
        && autoCoachStops(VideoCapX1->PositionMs(), frameLenMS, markout)) {
        Pause_Click();
        return;
    }

    const bool rightShown = VideoCapX3->Visible();
    EngineState state;
    state.left = {Slider1->value(), markin, markout, Slider1->maximum(), useStep};
    if (rightShown)
        state.right = EngineTrack{Slider3->value(), markin3, markout3, Slider3->maximum(), useStep3};
    state.dualLock = dualLock->isChecked();

    switch (engineMode(forwardMotion, vcxRate)) {
    case EngineMode::NativeFollow: {
        setLoopRanges();
        const NativeFollow f = nativeFollowTick(state, {VideoCapX1->PositionMs(), frameLenMS, VideoCapX3->PositionMs(),
                                                        frameLenMS3, Slider3->isVisible(), Slider3->maximum()});
        Slider1->setValue(f.slider1);
        if (f.slider3)
            Slider3->setValue(*f.slider3);
        if (f.restartLeft) {
            // The counter shows Mark In at once, not the Mark Out frame the player left.
            Slider1->setValue(markToSlider(markin, Slider1->maximum()));
            VideoCapX1->SeekToMs(markin * frameLenMS);
        }
        if (f.restartRight) {
            VideoCapX3->SeekToMs(markin3 * frameLenMS3);
            VideoCapX3->Play();
        }
        if (f.pauseRight)
            VideoCapX3->Pause();
        break;
    }
    case EngineMode::StepForward:
    case EngineMode::StepBackward: {
        const StepTick t = forwardMotion ? forwardStepTick(state) : backwardStepTick(state);
        Slider1->setValue(t.left.value);
        if (t.right)
            Slider3->setValue(t.right->value);
        movePlayer(VideoCapX1, t.left, frameLenMS);
        if (t.right)
            movePlayer(VideoCapX3, *t.right, frameLenMS3);
        if (playing)
            ex_timer->setInterval(enginePace.intervalAfterTick(steadyClockMs()));
        break;
    }
    }
    // The label follows the step, so the counter always names the frame shown.
    updatePosition();
    updateStopwatchText();
    // A stop during this tick (a handler run while a player was busy) must leave the timer
    // off: with playing false the next tick would belong to the export painter.
    if (!playing)
        ex_timer->stop();
}

void form1::VideoCapX1_PlayEnded()
{
    if (!playing) {
        VideoCapX1->setProcessingMode(dontusefilter->isChecked() ? 0 : 1);
        return;
    }
    VideoCapX1->SeekToMs(frameLenMS * markin);
    VideoCapX1->Play();
    if (VideoCapX3->Visible()) {
        VideoCapX3->SeekToMs(frameLenMS3 * markin3);
        VideoCapX3->Play();
    }
}

void form1::VideoCapX3_PlayEnded()
{
    if (dualLock->isChecked() || !playing)
        return;
    VideoCapX3->SeekToMs(frameLenMS3 * markin3);
    VideoCapX3->Play();
}

// Each player loops between its marks: it has the next pass's sound ready by the end of one.
// The right one under the dual lock waits for the left one at its Mark Out, and is started again
// with it.
void form1::setLoopRanges()
{
    VideoCapX1->setLoopRangeMs(markin * frameLenMS, markout * frameLenMS);
    if (VideoCapX3->Visible() && !dualLock->isChecked())
        VideoCapX3->setLoopRangeMs(markin3 * frameLenMS3, markout3 * frameLenMS3);
    else
        VideoCapX3->setLoopRangeMs(0, 0);
}

void form1::stopPlayback()
{
    ex_timer->stop();
    Timer1->stop();
    VideoCapX1->Pause();
    VideoCapX1->setLoopRangeMs(0, 0);
    VideoCapX3->Pause();
    VideoCapX3->setLoopRangeMs(0, 0);
    // Ends a frame-by-frame file being written; a writer never loaded has nothing open.
    if (MovieMaker::loaded())
        MovieMaker::instance()->VideoCapX1->CloseWriter();
    API_StopCapturing();
    lineInProgress = false;
    if (SStab->Tab() == 0)
        StepMenu_Click();
    Pause->setIcon(pictureForm()->PlayImage);
    SaveVideo->setIcon(pictureForm()->createLibraryImage);
    playing = false;
    Slider1->Tag.clear();
    unsetCursor();
}

} // namespace kestrova
