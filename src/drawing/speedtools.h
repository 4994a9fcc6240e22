#pragma once
// The ball speed tools: the pitch and the tennis speeds time the ball between Mark In and Mark
// Out over a known distance; the golf tool measures the ball's line one frame after impact with
// the calibration and estimates launch angle and carry. Each returns its values and the exact
// texts the windows show or burn into the video.
#include "drawing/speedtextslots.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrova {

struct CalibrationState;

constexpr double kMetresPerFoot = 0.3048;
constexpr double kMphPerMetrePerSecond = 2.23694;
constexpr double kRacketToNetMetres = 11.8872;
constexpr double kCarryYardsPerMph = 1.535;
constexpr long kGolfAngleRayTwips = 100; // the horizontal ray the launch angle is taken against

inline const QString kPitchNeedsMarks =
    QStringLiteral("You need to Markin and Markout the Pitch before using this feature");
inline const QString kServeNeedsMarks = QStringLiteral(
    "You need to Markin and Markout, MarkBeg at the frame when the Ball contacts the Racket, and "
    "Markout at the Frame when the Ball reaches the Net");
inline const QString kOpponentNeedsMarks = QStringLiteral(
    "You need to Markin and Markout, MarkBeg at the frame when the Ball contacts the Racket, and "
    "Markout at the Frame when the Ball reaches the opponent. Default is 78, the actual distance. If "
    "opponent is further or closer, you can adjust the Opponents Distance.");
inline const QString kFlightNeedsFrameLength = QStringLiteral(
    "The frame rate of the video is not known, so the flight of the ball cannot be timed.");
inline const QString kFlightTimeZero = QStringLiteral(
    "Mark Out must be at least one frame after Mark In to time the flight of the ball.");
inline const QString kDistanceRefused =
    QStringLiteral("The distance must be a number of feet greater than 0.");

inline const QString kGolfNeedsCalibration = QStringLiteral(
    "You must first set a calibration line before proceeding. Draw a horizonal line on an object and "
    "click on Advanced->Set Calibration");
inline const QString kGolfNeedsImpactCircle =
    QStringLiteral("You must first draw a small circle around the golf ball at impact");
inline const QString kGolfDrawBallLine = QStringLiteral(
    "Please draw a line from the center of the circle drawn at impact to the new location of the "
    "ball. Then show speed by clicking on Advanced->Show Golf Ball Speed And Distance.");
inline const QString kGolfNeedsInitialLine = QStringLiteral(
    "You must draw a circle around the ball at impact and click on Advanced -> Golf Ball Speed And "
    "Distance -> Set Initial Ball Distance Line");
inline const QString kGolfNeedsBallLine = QStringLiteral(
    "A line must be drawn from the center of the circle drawn at impact to the new location of the "
    "ball.");
inline const QString kGolfNeedsFrameLength = QStringLiteral(
    "The frame length of the video is 0, so no speed can be measured. Open the video, draw the "
    "calibration line and set the calibration again.");

// Flight time between the marks in seconds, counted in whole frames at a whole frame rate.
struct FlightTime {
    std::optional<double> seconds;
    QString refusal;
};
FlightTime flightTime(double markin, double markout, double frameLenMS);

double pitchSpeedMph(double baseballDistanceFeet, double seconds);
double serveSpeedToNetMph(double seconds);
double opponentBallSpeedMph(long opponentDistanceFeet, double seconds);

// A pitch or tennis result: the speed and the speed window's caption ("103.1"), or a refusal.
struct BallSpeed {
    QString refusal;
    double mph = 0;
    QString caption;
};
BallSpeed pitchSpeed(bool markedOut, double markin, double markout, double frameLenMS,
                     double baseballDistance);
// index 1: serve speed to the net; index 2: ball speed at the opponent's contact.
BallSpeed tennisSpeed(int index, bool markedOut, double markin, double markout, double frameLenMS,
                      long tennisOpponentDistance);

// "Save in Video" of the speed window: the result on the third readout row of a picture
// `pictureHeight` rows tall (see readoutRows).
TextSlotWrite speedWindowSaveText(const QString& caption, long pictureHeight, long speedFont,
                                  double videoPixelsPerScreenPixel = 1.0);

// The distance windows: the text shown on load and the value taken on OK (none when refused).
QString distanceText(double feet);
std::optional<double> baseballDistanceFromText(const QString& text);
std::optional<long> tennisDistanceFromText(const QString& text);

// The slot before `next` in a ring of slots 0..maxSlot: the item drawn last.
int lastRingSlot(int next, int maxSlot);

// Set Initial Ball Distance Line: why it cannot go on (empty: it can). The last shape slot is
// the one before `currentShape` in its ring; kind 2 is the circle tool's oval.
QString initialBallLineRefusal(double pixelsPerUnit, bool lastShapeVisible, int lastShapeKind);
// Show Golf Ball Speed And Distance, turning on: why it cannot go on (empty: it can).
QString showBallSpeedRefusal(bool circleconfirmed, bool lastLineVisible);

// Launch angle in whole degrees of the ball's line against the horizontal.
long long launchAngleDegrees(long x1, long y1, long x2, long y2);
// The golf speed as shown: made even (101 gives 100, 103 gives 104).
long long evenSpeed(double mph);
// Carry factor for a whole-degree launch angle.
double carryFactor(long long angleDegrees);

struct GolfBallResult {
    QString refusal;
    double mph = 0;
    long long shownSpeed = 0; // the speed made even
    long long angle = 0;
    double carryYards = 0;
    QList<TextSlotWrite> texts; // slots 19, 17, 18
};
// The ball's line from the impact point (x1, y1) to the ball one frame later, twips. The three
// lines are set apart and beside the ball by distances that read alike on the screen:
// `videoPixelsPerScreenPixel` is the left player's (its texts are sized the same way).
GolfBallResult calculateBallSpeed(const CalibrationState& cal, long x1, long y1, long x2, long y2,
                                  long speedFont, double videoPixelsPerScreenPixel = 1.0);

// Turning the golf display off clears slots 17 to 20.
QList<TextSlotWrite> golfClearWrites();

} // namespace kestrova
