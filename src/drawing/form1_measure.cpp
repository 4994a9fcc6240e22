// Calibration, swing speed and the ball speed tools on the main window: each handler reads the
// window's state, calls the measurement core and writes the texts into the left player.
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/pictureform.h"
#include "app/services.h"
#include "app/vbcompat.h"
#include "controls/picturecomposer.h"
#include "controls/videocapx.h"
#include "drawing/calibrationform.h"
#include "drawing/speedform.h"
#include "drawing/speedtools.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace kestrova {

namespace {
// Stops the analysis playback before a speed tool reads the marks.
void stopForSpeedTool(form1& w)
{
    if (!w.playing)
        return;
    w.Pause_Click();
    w.Pause->setIcon(w.pictureForm()->PlayImage);
}

// Shows a tool's refusal; true when there was one.
bool refused(form1& w, const QString& refusal)
{
    if (refusal.isEmpty())
        return false;
    MsgBox(refusal, vbOKOnly, QString(), &w);
    return true;
}

// A pitch or tennis result in the speed window, or its refusal; true when the window was shown.
bool showSpeedResult(form1& w, const BallSpeed& speed)
{
    if (refused(w, speed.refusal))
        return false;
    w.speedmsgForm()->pitchspeed->setText(speed.caption);
    w.speedmsgForm()->exec();
    return true;
}

long whole(float twips) { return long(roundHalfEven(twips)); }
} // namespace

// --- Windows ------------------------------------------------------------------------------------

calibration* form1::calibrationForm()
{
    if (!calibration_)
        calibration_ = new calibration(*this);
    return calibration_;
}

Speedmsg* form1::speedmsgForm()
{
    if (!speedmsg_)
        speedmsg_ = new Speedmsg(*this);
    return speedmsg_;
}

void form1::showSpeedFontForm()
{
    showNumberForm(this, {"SetSpeedFont", "Set Font For Speed Tool Numbers", {kSpeedFontLabel}, "fontvalue",
                          "setcalibrate", QString::number(SpeedFont), [this](const QString& text) {
                              SpeedFont = speedFontFromText(text);
                              return true;
                          }});
}

// --- Calibration and swing speed ----------------------------------------------------------------

void form1::sendLineToCalibration(const LineItem& line)
{
    kestrova::sendLineToCalibration(calibrationForm()->cal, line.X1, line.Y1, line.X2, line.Y2, frameLenMS);
}

void form1::Calibrate_Click(int index)
{
    if (index == 1) {
        showSpeedFontForm();
        return;
    }
    calibration* window = calibrationForm();
    if (refused(*this, calibrateRefusal(window->cal, SStab->Tab())))
        return;
    window->cal.calibrationSet = true;
    window->showModal();
}

void form1::kitetailspeed_Click()
{
    CalibrationState& cal = calibrationForm()->cal;
    if (kitetailspeed->isChecked()) {
        kitetailspeed->setChecked(false);
        Option1[1]->setChecked(true);
        clearSpeedTexts();
        if (!playing)
            refreshPlayer();
        Option1[1]->setChecked(true);
        return;
    }
    if (refused(*this, showSpeedRefusal(cal, KiteTailExists)))
        return;
    Form_Resize();
    kitetailspeed->setChecked(true);
    currentspeedcolor = kKiteSpeedOrange;
    Speed_Calculation();
}

void form1::clearSpeedTexts()
{
    writeTextSlots(VideoCapX1, swingSpeedClearWrites(calibrationForm()->cal));
}

// Speeds and the calibration were measured on the video shown before: whichever road brings a
// new video (File > Open, a recent file, a drop, a recording, an export), their numbers leave
// the player, so none is shown or written over the new video, and the calibration is asked for
// again.
void form1::endMeasuresOfLastVideo()
{
    if (kitetailspeed->isChecked()) {
        kitetailspeed->setChecked(false);
        clearSpeedTexts();
    }
    calibrationForm()->cal.calibrationSet = false;
}

// Measures the tail on the Video Analysis panel, then replays it slowly on the canister.
void form1::Speed_Calculation()
{
    const bool entered = currentKiteTail > 0;
    if (entered)
        saveCanState();
    // The tail is drawn on the canister picture: its texts are placed by that picture's scale.
    long videoWidth = 0, videoHeight = 0;
    VideoCapX1->GetVideoSize(videoWidth, videoHeight);
    const double scale = videoPixelsPerScreenPixelOf(QSize(int(videoWidth), int(videoHeight)), Image1->size());
    writeTextSlots(VideoCapX1, speedCalculation(calibrationForm()->cal, kiteTail, zoomLevel, SpeedFont, scale));
    if (entered)
        somethingchanged = true;
    Option1[0]->setChecked(true);
    Pause_Click();
    Slower_Click();
    Slower_Click();
}

// --- Pitch and tennis ---------------------------------------------------------------------------

void form1::calculatespeed_Click()
{
    stopForSpeedTool(*this);
    if (!showSpeedResult(*this, pitchSpeed(MarkedOut, markin, markout, frameLenMS, baseballDistance)))
        return;
    if (SaveSpeedInfo) {
        showCanisterAtPlayerFrame();
        SaveSpeedInfo = false;
    }
}

void form1::TennisSpeed1_Click(int index)
{
    stopForSpeedTool(*this);
    if (index == 3) {
        showNumberForm(this, {"SetDistanceTennis", "Set Tennis Distance",
                              {"Set Distance in Feet from Opponent to Opponent.",
                               "Defaults to 78 or adjust +/- based on opponents position."},
                              "distancetennis", "Command1", QString::number(TennisOpponentDistance),
                              [this](const QString& text) {
                                  const std::optional<long> feet = tennisDistanceFromText(text);
                                  if (refused(*this, feet ? QString() : kDistanceRefused))
                                      return false;
                                  TennisOpponentDistance = *feet;
                                  return true;
                              }});
        return;
    }
    showSpeedResult(*this, tennisSpeed(index, MarkedOut, markin, markout, frameLenMS, TennisOpponentDistance));
}

void form1::setdistance_Click()
{
    showNumberForm(this, {"setbaseballdistance", "Set Baseball Distance",
                          {"Set Distance in Feet from Pitcher Mound to Plate"}, "distancebaseball", "Command1",
                          distanceText(baseballDistance), [this](const QString& text) {
                              const std::optional<double> feet = baseballDistanceFromText(text);
                              if (refused(*this, feet ? QString() : kDistanceRefused))
                                  return false;
                              baseballDistance = *feet;
                              return true;
                          }});
}

void form1::saveSpeedInVideo()
{
    long width = 0, height = 0;
    VideoCapX1->GetVideoSize(width, height);
    writeTextSlots(VideoCapX1, {speedWindowSaveText(speedmsgForm()->pitchspeed->text(), height, SpeedFont,
                                                    VideoCapX1->videoPixelsPerScreenPixel())});
    refreshPicturebox();
    SaveSpeedInfo = true;
}

void form1::showCanisterAtPlayerFrame()
{
    const double frame = VideoCapX1->CurrentFrame();
    Option1[0]->setChecked(true);
    HScroll1->setValue(int(roundHalfEven(frame + 1)));
    HScroll1_scroll();
}

// --- Golf ---------------------------------------------------------------------------------------

void form1::BallSpeed_Click(int index)
{
    if (index == 1) {
        Calibrate_Click(0);
        return;
    }
    if (index == 2) {
        showSpeedFontForm();
        return;
    }
    const ShapeItem& circle = drawing.Shape1[size_t(lastRingSlot(currentShape, maxShapes))];
    if (refused(*this, initialBallLineRefusal(calibrationForm()->cal.PixelsPerUnit, circle.Visible, circle.Shape)))
        return;
    circleconfirmed = true;
    Faster_Click();
    MsgBox(kGolfDrawBallLine, vbOKOnly, QString(), this);
}

void form1::showBallSpeed_Click()
{
    if (showBallSpeed->isChecked()) {
        showBallSpeed->setChecked(false);
        Option1[1]->setChecked(true);
        writeTextSlots(VideoCapX1, golfClearWrites());
        eraseAllDrawings();
        if (!playing)
            refreshPlayer();
        return;
    }
    const LineItem& line = drawing.Lines[size_t(lastRingSlot(currentLine, maxLines))];
    if (refused(*this, showBallSpeedRefusal(circleconfirmed, line.Visible)))
        return;
    const GolfBallResult golf =
        calculateBallSpeed(calibrationForm()->cal, whole(line.X1), whole(line.Y1), whole(line.X2), whole(line.Y2), SpeedFont,
                           VideoCapX1->videoPixelsPerScreenPixel());
    if (refused(*this, golf.refusal))
        return;
    writeTextSlots(VideoCapX1, golf.texts);
    showBallSpeed->setChecked(true);
    refreshPicturebox();
    showCanisterAtPlayerFrame();
}

} // namespace kestrova
