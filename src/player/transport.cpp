// Play and stop, the rate ladder, the direction, the speed bar and the AutoSeek toggle of the
// Video Analysis players. The same buttons serve the other panels.
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/pictureform.h"
#include "app/services.h"
#include "app/settings.h"
#include "controls/videocapx.h"
#include "player/canistersequencer.h"
#include "player/playerlabels.h"
#include "player/playrate.h"
#include "player/positionslider.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace kestrova {

namespace {
// These are the tab positions that SStab->Tab() returns. In the switches below the film canister
// panel has no case of its own and is served by default.
enum Panel { FilmCanisterPanel = 0, VideoAnalysis = 1, CaptureNewVideo = 2 };
} // namespace

// One button toggles whichever panel is shown. The Video Analysis and canister branches share the
// playing flag, which the speed bar also reads to decide whether to pause first.
void form1::Pause_Click()
{
    switch (SStab->Tab()) {
    case VideoAnalysis:
        playStopVideo();
        break;
    case CaptureNewVideo:
        PlayTape_Click();
        break;
    default:
        // With an empty canister nothing starts, and the icons and the playing flag stay as they
        // were.
        if (filmStripCount <= 0)
            break;
        if (Timer1->isActive()) {
            Timer1->stop();
            playing = false;
            Pause->setIcon(pictureForm()->PlayImage);
            FrameSkipping->hide();   // the speed stage itself is kept
        } else {
            lineInProgress = false;
            Timer1->start();
            playing = true;
            Pause->setIcon(pictureForm()->StopImage);
        }
        Faster->setIcon(pictureForm()->FasterImage);
        Slower->setIcon(pictureForm()->SlowerImage);
        break;
    }
}

// Toggles on the playing flag. The timer runs in both kinds of play: in native play the players
// run by themselves and the sliders follow, otherwise the ticks move the pictures.
void form1::playStopVideo()
{
    // Without a loaded video the click beeps and leaves the playing flag and the icons unchanged.
    if (lastVideoFile.isEmpty()) {
        Beep();
        return;
    }
    const PictureForm* store = pictureForm();
    Faster->setIcon(store->FasterImage);
    Slower->setIcon(store->SlowerImage);
    if (playing) {
        stopPlayback();
        PlayWAV("");
        Pause->setIcon(store->PlayImage);
        // The position at which playback stopped is kept as text in the slider's Tag.
        Slider1->Tag = QString::number(Slider1->value());
        return;
    }
    Pause->setIcon(store->StopImage);
    ex_timer->setInterval(playStartInterval(frameLenMS, vcxRate));
    playing = true;
    // The pace counts from now, so time spent stopped is not taken for frames that are due.
    restartEnginePace();
    ex_timer->start();
    if (isNativePlay(vcxRate, forwardMotion)) {
        // Looped between the marks from the first pass on (the engine keeps the ranges up).
        setLoopRanges();
        VideoCapX1->Play();
        if (VideoCapX3->Visible())
            VideoCapX3->Play();
    } else {
        // Slowed, faster or backward play does not call Play on the players, because the engine's
        // ticks bring up the frames.
        PlayWAV("");
    }
}

// Also reached from the start menu, the held speed bar and the bowling window, so its effect
// depends on the panel shown at that moment.
void form1::Faster_Click()
{
    switch (SStab->Tab()) {
    case VideoAnalysis:
        stepVideoForward();
        break;
    case CaptureNewVideo:
        resetTape();
        VideoCapX2[0]->TapeCommand(12);
        Pause->setIcon(pictureForm()->StopImage);
        break;
    default:
        canisterFaster();
        break;
    }
}

void form1::Slower_Click()
{
    switch (SStab->Tab()) {
    case VideoAnalysis:
        stepVideoBackward();
        break;
    case CaptureNewVideo:
        resetTape();
        VideoCapX2[0]->TapeCommand(13);
        Pause->setIcon(pictureForm()->StopImage);
        break;
    default:
        canisterSlower();
        break;
    }
}

void form1::StartMenu_Click(int index)
{
    switch (index) {
    case 0: Pause_Click(); break;
    case 1: Slower_Click(); break;
    case 2: Faster_Click(); break;
    default: break;
    }
}

void form1::Direction_Click()
{
    if (SStab->Tab() == CaptureNewVideo) {
        RecordButton_Click();
        return;
    }
    // A film strip has no direction to reverse.
    if (SStab->Tab() == FilmCanisterPanel && filmStripMode)
        return;
    // The canister sequence sets playing too, so the flag counts here only on the Video Analysis
    // panel.
    const DirectionChange d = reverseDirection(forwardMotion, vcxRate, SStab->Tab() == VideoAnalysis && playing);
    forwardMotion = d.forwardMotion;
    // Runs one operation on the left player, and on the right one only while it is shown.
    const auto both = [this](void (VideoCapX::*op)()) {
        (VideoCapX1->*op)();
        if (VideoCapX3->Visible())
            (VideoCapX3->*op)();
    };
    if (d.pausePlayers)
        both(&VideoCapX::Pause);
    if (d.playPlayers)
        both(&VideoCapX::Play);
}

void form1::reverseMenu_Click() { Direction_Click(); }

void form1::increasePlaybackRate()
{
    vcxRate = increasedPlaybackRate(vcxRate);
    // On reaching native play the left player is set to rate 1.0 and runs by itself again. The
    // right player is judged below by its own rate.
    if (isNativePlay(vcxRate, forwardMotion)) {
        VideoCapX1->SetRate(1.0);
        VideoCapX1->Play();
    }
    if (VideoCapX3->Visible()) {
        vcx3Rate = increasedPlaybackRate(vcx3Rate);
        if (isNativePlay(vcx3Rate, forwardMotion)) {
            VideoCapX3->SetRate(1.0);
            VideoCapX3->Play();
        }
    }
    if (useStep)
        VideoCapX1->SetRate(vcxRate);
    if (useStep3)
        VideoCapX3->SetRate(vcx3Rate);
    // The one timer serves both players and takes its interval from the left player's frame length
    // and rate.
    ex_timer->setInterval(rateChangeInterval(frameLenMS, vcxRate));
    restartEnginePace();
    showPlayerSpeed();
}

void form1::decreasePlaybackRate()
{
    vcxRate = decreasedPlaybackRate(vcxRate);
    vcx3Rate = decreasedPlaybackRate(vcx3Rate);
    // Below 1.0 native playback ends: the players are paused so that they do not run on while the
    // ticks place the frames.
    if (vcxRate < 1.0) {
        VideoCapX1->Pause();
        if (VideoCapX3->Visible())
            VideoCapX3->Pause();
    }
    ex_timer->setInterval(rateChangeInterval(frameLenMS, vcxRate));
    restartEnginePace();
    showPlayerSpeed();
}

// Milliseconds per frame at the current rate: a 40 ms frame at rate 0.5 is due every 80 ms. A rate
// of zero or less counts as 1.0, which avoids a division by zero.
void form1::restartEnginePace()
{
    enginePace.start(frameLenMS / (vcxRate > 0 ? vcxRate : 1.0), steadyClockMs());
}

void form1::showPlayerSpeed()
{
    // Stays empty on the capture panel, where the label keeps its old text.
    std::optional<QString> text;
    if (SStab->Tab() == FilmCanisterPanel)
        text = canisterSpeedText(!FrameSkipping->isHidden(), FrameSkipping->text(), Timer1->interval());
    else if (SStab->Tab() == VideoAnalysis)
        text = playerSpeedText(frameLenMS, vcxRate);
    // The right edge is read before the text changes. QRect's right() is x + width - 1, hence the
    // + 1 below: a label at x 100 and 50 wide has right 149, and grown to 70 it moves to 149 + 1 -
    // 70 = 80, ending at 149 again.
    if (text) {
        // The label sits left of the zoom text: it grows to the left.
        const int right = PlayerSpeed->geometry().right();
        PlayerSpeed->setText(*text);
        PlayerSpeed->adjustSize();
        PlayerSpeed->move(right + 1 - PlayerSpeed->width(), PlayerSpeed->y());
    }
}

void form1::SpeedBar_MouseDown()
{
    if (SStab->Tab() == CaptureNewVideo)
        resetTape();
    if (playing)
        Pause_Click();
    // While the bar is held, Timer3_Timer repeats the step about 15 times a second.
    Timer3->setInterval(66);
    Timer3->start();
}

// Only the sign of the bar's value counts, so pulling it further does not step faster. At the
// centre the timer stops itself.
void form1::Timer3_Timer()
{
    const bool capture = SStab->Tab() == CaptureNewVideo;
    if (SpeedBar->value() > 0) {
        // Both arms of the conditional must have the same type, so the tape command's result is
        // cast to void to match Faster_Click.
        capture ? void(VideoCapX2[0]->TapeCommand(10)) : Faster_Click();
    } else if (SpeedBar->value() < 0) {
        capture ? void(VideoCapX2[0]->TapeCommand(11)) : Slower_Click();
    } else {
        if (capture)
            resetTape();
        Timer3->stop();
    }
}

void form1::SpeedBar_MouseUp()
{
    // The timer stops before the bar is centred, so no further step follows the release.
    Timer3->stop();
    SpeedBar->setValue(0);
    if (SStab->Tab() == CaptureNewVideo) {
        VideoCapX2[0]->TapeCommand(10);
        VideoCapX2[0]->TapeCommand(10);
    }
}

void form1::SpeedBar_Scroll()
{
    // While playback is stopped, a held bar is served by Timer3_Timer.
    if (!playing)
        return;
    if (SpeedBar->value() < 0)
        Slower_Click();
    else if (SpeedBar->value() > 0)
        Faster_Click();
}

void form1::AutoSeekMenu_Click()
{
    AutoSeekMenu->setChecked(!AutoSeekMenu->isChecked());
    writeSetting("AutoSeekOnOff", AutoSeekMenu->isChecked() ? "True" : "False");
}

} // namespace kestrova
