#pragma once
// The bowling measurements: the ball's speed over a stretch of the lane between two frames, its
// rotation rate from two readings of the 24-dot dial one frame apart, and the texts the
// dashboard shows and burns into the video. No window needed.
#include "drawing/speedtextslots.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrova {

constexpr double kReleaseToArrowMetres = 4.572;   // release to the fourth arrow, 15 ft
constexpr double kArrowToHeadPinMetres = 13.716;  // fourth arrow to the head pin, 45 ft
constexpr int kDialDots = 24;
constexpr long kRpmSlot = 17;
constexpr long kReleaseSpeedSlot = 18;
constexpr long kBallSpeedSlot = 19;

inline const QString kBowlingSpeedNeedsMarks = QStringLiteral(
    "You need to MarkBeg and MarkEnd before proceeding. MarkBeg when the ball reaches 4th arrow and MarkEnd when "
    "the ball just hits the Head Pin.");
inline const QString kBowlingRpmNeedsMarkIn =
    QStringLiteral("You need to MarkBeg before proceeding. MarkBeg when the ball is Released.");
inline const QString kDashboardStart = QStringLiteral(
    "Advance Video until ball release and position circle center on ball, and click on dot located at the end of "
    "tape above the fingers.");
inline const QString kDashboardEndDot = QStringLiteral(
    "Reposition circle center on ball, and click on dot located at the end of tape above the fingers.");
inline const QString kDashboardToArrow = QStringLiteral(
    "To calculate Release Speed, advance video until ball reaches the 4th Arrow, click Release Speed button.");
inline const QString kDashboardToHeadPin = QStringLiteral(
    "To calculate Ball Speed of entire lane advance until ball Hits Head Pin and click Ball Speed button.");
inline const QString kDashboardEndChosen = QStringLiteral("You already have choosen your end position");
inline const QString kReleaseNeedsDots = QStringLiteral(
    "Please Select beginning DOT and ending DOT of RPM calculation, and advance video to 4th arrow before pressing "
    "this button.");
inline const QString kBallSpeedNeedsDots = QStringLiteral(
    "Please Select beginning DOT and ending DOT of RPM calculation and advance video to the Head Pin Before "
    "clicking this button.");
inline const QString kBallSpeedNeedsArrow = QStringLiteral(
    "You must click the release Speed Button at the 4th Arrow 1st, then advance the video to the head pin and "
    "click on Ball Speed");
inline const QString kBallSpeedNeedsHeadPin =
    QStringLiteral("Please advance until Ball Hits Head Pin, before clicking on Ball Speed Button");
// A measurement that would divide by zero says why instead.
inline const QString kBowlingNeedsFrameRate =
    QStringLiteral("The frame rate of the video is not known, so the ball cannot be timed.");
inline const QString kBowlingSameFrame =
    QStringLiteral("Both frames of the measurement are the same frame, so the ball cannot be timed.");

// The dial value of dot 0..23: 15.0 at the top rising by 0.5 clockwise to 21.0 at the bottom
// (dot 12), then 9.5 at dot 13 rising again to 14.5 beside the top (dot 23).
double dialValue(int dot);

// The two dial readings after the wrap rule: a turn across the bottom of the dial, where the
// values jump from 21.0 to 9.5, is counted across it.
struct DialReadings {
    double start = 0;
    double end = 0;
    bool operator==(const DialReadings&) const = default;
};
DialReadings wrapAcrossBottom(double start, double end, bool rightHanded);

// Whole frames per second of a frame length; none while no video is open.
std::optional<long long> wholeFramesPerSecond(double frameLenMS);
// The RPM factor: 15 up to 30.5 frames per second, above that the rate / 2.8 made whole.
long long rpmFactor(long long framesPerSecond);

// A result in the dashboard's or the speed window's words, or why there is none.
struct BowlingResult {
    QString refusal;
    double value = 0;
    QString caption;
};
// The rotation between two readings one frame apart.
BowlingResult bowlingRpm(double start, double end, double frameLenMS);
// The speed of a ball covering `metres` from frame `from` to frame `to`; a negative frame count
// gives a negative speed. The dashboard's captions below show it.
BowlingResult laneSpeed(double metres, double from, double to, double frameLenMS);
// "Just Bowling Ball Speed": fourth arrow (Mark In) to head pin (Mark Out), caption "0.0".
BowlingResult justBallSpeed(bool markedOut, double markin, double markout, double frameLenMS);

QString rpmCaption(double rpm);            // "RPM = 150.0"
QString releaseSpeedCaption(double mph);   // "ReleaseSpeed = 30.7", ".7" below 1 mph
QString ballSpeedCaption(double mph);      // "BallSpeed Mph = 15.3"

// "Save In Video": the three result captions as they stand into slots 17 to 19, on the readout
// rows of a picture `pictureHeight` rows tall (`videoPixelsPerScreenPixel` is the left player's).
QList<TextSlotWrite> dashboardSaveTexts(const QString& rpm, const QString& releaseSpeed, const QString& ballSpeed,
                                        long pictureHeight, long speedFont, double videoPixelsPerScreenPixel = 1.0);

} // namespace kestrova
