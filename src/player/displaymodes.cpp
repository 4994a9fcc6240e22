// How the players show the video: flip, deinterlace, raw player mode (which reopens the videos),
// sound, full screen and the canister's pan tool.
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/services.h"
#include "app/vbcompat.h"
#include "controls/videocapx.h"
#include "player/positionslider.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace kestrova {

namespace {
// The flip button's state cycles "0" -> "1" -> "2" -> "3" -> "0"; anything else goes to "0".
QString nextFlipTag(const QString& tag)
{
    if (tag == "0")
        return "1";
    if (tag == "1")
        return "2";
    if (tag == "2")
        return "3";
    return "0";
}
} // namespace

// Advances the flip by one state and applies it to the left player and VideoCapX2[0]; the right
// player is not touched. Playback is paused around the change and resumed by the second
// Pause_Click. From the canister panel it switches to Option1[1] first and returns at the end.
void form1::Flip_Click()
{
    const bool wasPlaying = playing;
    somethingchanged = true;
    if (wasPlaying)
        Pause_Click();
    const bool fromCanister = SStab->Tab() == 0;
    if (fromCanister)
        Option1[1]->setChecked(true);
    const int position = Slider1->value();
    const QString tag = nextFlipTag(Flip->property("Tag").toString());
    Flip->setProperty("Tag", tag);
    // Tags "0" to "3" become modes 0, -1, -2 and -3. Subtracting from 0 keeps the first a plain 0,
    // where negating a floating zero would give -0.
    const double mode = 0 - readAsNumber(tag);
    VideoCapX1->setFlipMode(mode);
    VideoCapX2[0]->setFlipMode(mode);
    Slider1->setValue(position);
    refreshPicturebox();
    if (wasPlaying)
        Pause_Click();
    if (fromCanister) {
        // Set again just before going back, since entering the canister panel reloads it only when
        // it counts as stale.
        somethingchanged = true;
        Option1[0]->setChecked(true);
    }
}

void form1::FlipMenu_Click() { Flip_Click(); }

void form1::deinterlace_Click()
{
    const int on = deinterlace->isChecked() ? 1 : 0;
    VideoCapX1->setDeinterlace(on);
    VideoCapX3->setDeinterlace(on);
    VideoCapX1->setProcessingMode(dontusefilter->isChecked() ? 0 : 1);
    somethingchanged = true;
    // With the canister panel open its pictures are retaken at once; elsewhere the flag set above
    // leaves that to the next entry.
    if (SStab->Tab() == 0)
        reloadFilmCanister();
}

void form1::dontusefilter_Click()
{
    if (dontusefilter->isChecked()) {
        MsgBox("Drawing tools will not work in this mode.", vbInformation, vendorProduct, this);
        dtoolsframe->setEnabled(false);
        if (StopWatch->isChecked())
            StopWatch->setChecked(false);
    } else {
        dtoolsframe->setEnabled(true);
    }
    // Reopening is what brings the mode to the right player: openRightVideo sets the processing
    // mode before it opens the file.
    reloadVideos();
}

void form1::reloadVideos()
{
    imagereset_Click();
    if (lastVideoFile.isEmpty())
        return;
    const bool wasPlaying = playing;
    if (wasPlaying)
        Pause_Click();
    // Marks and positions are saved first because the reopening overwrites them; openRightVideo,
    // for one, marks the whole file.
    const double keptMarkin = markin;
    const double keptMarkout = markout;
    curpos = Slider1->value();
    // The right video keeps its marks, selection and alignment across the reopening.
    const double keptMarkin3 = markin3;
    const double keptMarkout3 = markout3;
    const int rightValue = Slider3->value();
    const SliderSelection rightSelection{Slider3->selStart(), Slider3->selLength()};
    clearFilmCanister();
    VideoCapX1->CloseFile();
    VideoCapX3->CloseFile();
    const bool rightShown = VideoCapX3->Visible();
    if (rightShown)
        openRightVideo(lastVideoFile3);
    QString fileName = lastVideoFile;
    Start(fileName, VideoOpening::SameVideo);
    markin = keptMarkin;
    markout = keptMarkout;
    // The left selection is rebuilt from the marks, while the right one returns exactly as its
    // slider had it.
    const SliderSelection leftSelection = selectionOf(markin, markout);
    Slider1->setSelStart(leftSelection.selStart);
    Slider1->setSelLength(leftSelection.selLength);
    Slider1->setValue(int(curpos));
    Slider1_Scroll();
    // Asked a second time because openRightVideo closes the comparison and hides the player when
    // the file cannot be shown; the kept marks then have nothing to apply to.
    if (rightShown && VideoCapX3->Visible()) {
        markin3 = keptMarkin3;
        markout3 = keptMarkout3;
        Slider3->setSelStart(rightSelection.selStart);
        Slider3->setSelLength(rightSelection.selLength);
        Slider3->setValue(rightValue);
        Slider3_Scroll();
        // Notes the left position in the form dualLock_Click uses, after both sliders have reached
        // their final values.
        Slider1->Tag = numericText(Slider1->value());
    }
    if (wasPlaying)
        Pause_Click();
}

void form1::Sound_Click() { applySoundSetting(); }

void form1::applySoundSetting()
{
    // The player takes 0 for sound and -1 for mute. A hidden right player is skipped, as
    // openRightVideo applies the setting when it opens a file.
    const long mute = Sound->isChecked() ? 0 : -1;
    VideoCapX1->SetMute(mute);
    if (VideoCapX3->Visible())
        VideoCapX3->SetMute(mute);
}

void form1::FullScreen1_Click()
{
    StepMenu_Click();
    imagereset_Click();
    FullScreenVideo_Click();
}

void form1::FullScreenVideo_Click()
{
    switch (SStab->Tab()) {
    case 1:
        // Pause_Click toggles, so it is called only when stopped: full screen then starts with the
        // video running.
        if (!playing)
            Pause_Click();
        (player2selected ? VideoCapX3 : VideoCapX1)->FullScreen(1);
        break;
    case 2:
        captureFullScreen();
        break;
    default:
        break;
    }
}

void form1::PanOpt_Click() { PanMenu_Click(); }

void form1::PanMenu_Click()
{
    if (SStab->Tab() != 0)
        return;
    Image1->setCursor(Qt::SizeAllCursor);
    toolSelection = "pan";
    // Set explicitly so that the button shows the pan tool as active whichever of the two handlers
    // was called.
    PanOpt->setChecked(true);
}

} // namespace kestrova
