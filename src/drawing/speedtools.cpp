/*
 * Works out ball speeds and the texts that show them, without touching a window or a player. Pitch
 * and tennis speeds share one path: the marks become a flight time, and a known distance over that
 * time becomes miles per hour. The golf path measures a drawn line through the calibration
 * instead, then derives the shown speed, angle and carry from it. Failures come back as a refusal
 * text, so a caller must look at that before using the numbers.
 */
#include "drawing/speedtools.h"

#include "app/vbcompat.h"
#include "drawing/calibration.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace kestrova {

namespace {
constexpr long kGolfTextLeftPixels = 40;
// Clearing runs one slot past the golf lines but stops short of 21, where the swing speeds begin.
constexpr long kGolfClearLastSlot = 20;

// Carry factor by the highest whole-degree launch angle it covers; 30 and more rise again.
constexpr std::array<std::pair<long long, double>, 9> kCarryFactors{{
    {14, 1.15}, {15, 1.1}, {17, 1.05}, {19, 1.0}, {21, 0.95}, {23, 0.9}, {25, 0.85}, {27, 0.8},
    {29, 0.75},
}};
constexpr double kCarryFactorSteep = 0.85;

// Unsigned angle in degrees (0 to 180) between the rays from the vertex v to a and to b.
double rayAngle(double vx, double vy, double ax, double ay, double bx, double by)
{
    const double a = std::atan2(ay - vy, ax - vx);
    const double b = std::atan2(by - vy, bx - vx);
    double degrees = std::fabs(a - b) * 180.0 / std::numbers::pi;
    // Two directions can lie on either side of the atan2 seam: 170 and -170 degrees differ by 340,
    // which is really 20.
    if (degrees > 180.0)
        degrees = 360.0 - degrees;
    return degrees;
}

double mphFromMetres(double metres, double seconds)
{
    return metres / seconds * kMphPerMetrePerSecond;
}

// Checks the marks first, then the time, and returns at the first refusal with speed 0 and no
// caption. The caption is rounded to one decimal while mph keeps its full precision.
BallSpeed timedSpeed(const QString& needsMarks, bool markedOut, double markin, double markout,
                     double frameLenMS, double metres)
{
    BallSpeed result;
    if (!markedOut) {
        result.refusal = needsMarks;
        return result;
    }
    const FlightTime time = flightTime(markin, markout, frameLenMS);
    if (!time.seconds) {
        result.refusal = time.refusal;
        return result;
    }
    result.mph = mphFromMetres(metres, *time.seconds);
    result.caption = formatPattern(result.mph, QStringLiteral("0.0"));
    return result;
}
} // namespace

FlightTime flightTime(double markin, double markout, double frameLenMS)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative lengths.
    if (!(frameLenMS > 0))
        return {std::nullopt, kFlightNeedsFrameLength};
    // The rate is made whole before dividing: 33.3667 ms gives 29.97, counted as 30, so 12 frames
    // last 0.4 seconds. A frame length of 2000 ms or more rounds to rate 0 and is refused, which
    // also prevents a division by zero.
    const long long framesPerSecond = roundHalfEven(1000.0 / frameLenMS);
    if (framesPerSecond <= 0)
        return {std::nullopt, kFlightNeedsFrameLength};
    const long long frames = roundHalfEven(markout - markin);
    if (frames <= 0)
        return {std::nullopt, kFlightTimeZero};
    return {static_cast<double>(frames) / static_cast<double>(framesPerSecond), QString()};
}

double pitchSpeedMph(double baseballDistanceFeet, double seconds)
{
    return mphFromMetres(baseballDistanceFeet * kMetresPerFoot, seconds);
}

double serveSpeedToNetMph(double seconds)
{
    return mphFromMetres(kRacketToNetMetres, seconds);
}

double opponentBallSpeedMph(long opponentDistanceFeet, double seconds)
{
    return mphFromMetres(opponentDistanceFeet * kMetresPerFoot, seconds);
}

BallSpeed pitchSpeed(bool markedOut, double markin, double markout, double frameLenMS,
                     double baseballDistance)
{
    // Feet become metres here because timedSpeed works in metres. 60.5 feet is 18.4404 metres;
    // over 0.4 seconds that gives the caption "103.1".
    return timedSpeed(kPitchNeedsMarks, markedOut, markin, markout, frameLenMS,
                      baseballDistance * kMetresPerFoot);
}

BallSpeed tennisSpeed(int index, bool markedOut, double markin, double markout, double frameLenMS,
                      long tennisOpponentDistance)
{
    if (index == 1)
        return timedSpeed(kServeNeedsMarks, markedOut, markin, markout, frameLenMS, kRacketToNetMetres);
    if (index == 2)
        return timedSpeed(kOpponentNeedsMarks, markedOut, markin, markout, frameLenMS,
                          tennisOpponentDistance * kMetresPerFoot);
    // Another index gives an empty result: no refusal, but no caption either.
    return BallSpeed();
}

TextSlotWrite speedWindowSaveText(const QString& caption, long pictureHeight, long speedFont,
                                  double videoPixelsPerScreenPixel)
{
    return {kSpeedWindowSlot,
            QStringLiteral("SPEED IN MPH = ") + caption,
            10,
            readoutRows(pictureHeight, speedFont, videoPixelsPerScreenPixel)[2],
            kSpeedTextFont,
            speedFont,
            kSpeedTextOrange,
            -1};
}

QString distanceText(double feet)
{
    // Fifteen significant digits without trailing zeros: 60.5 is shown as "60.5" and 78 as "78".
    return QString::number(feet, 'g', 15);
}

std::optional<double> baseballDistanceFromText(const QString& text)
{
    const double feet = readAsNumber(text);
    if (!(feet > 0))
        return std::nullopt;
    return feet;
}

std::optional<long> tennisDistanceFromText(const QString& text)
{
    // Rounded before the test, so 0.4 becomes 0 and is refused, while 78.4 is taken as 78.
    const long long feet = roundHalfEven(readAsNumber(text));
    if (feet <= 0)
        return std::nullopt;
    return static_cast<long>(feet);
}

int lastRingSlot(int next, int maxSlot)
{
    const int size = maxSlot + 1;
    // The size is added because % keeps the sign in C++. With slots 0 to 9 and next 0, -1 % 10 is
    // -1, and adding 10 gives slot 9.
    return ((next - 1) % size + size) % size;
}

QString initialBallLineRefusal(double pixelsPerUnit, bool lastShapeVisible, int lastShapeKind)
{
    // Calibration is asked for before the circle, so the user is told of one missing step at a
    // time, in working order.
    if (!(pixelsPerUnit > 0))
        return kGolfNeedsCalibration;
    if (!lastShapeVisible || lastShapeKind != 2)
        return kGolfNeedsImpactCircle;
    return {};
}

QString showBallSpeedRefusal(bool circleconfirmed, bool lastLineVisible)
{
    if (!circleconfirmed)
        return kGolfNeedsInitialLine;
    if (!lastLineVisible)
        return kGolfNeedsBallLine;
    return {};
}

long long launchAngleDegrees(long x1, long y1, long x2, long y2)
{
    // The vertex is the ball line's left end and the other ray runs right from it, so the angle
    // is the line's slope whichever way the ball was drawn.
    double degrees = 0;
    // A vertical line takes the second branch, with the second point as vertex, and gives 90.
    if (x2 > x1)
        degrees = rayAngle(x1, y1, x2, y2, x1 + kGolfAngleRayTwips, y1);
    else
        degrees = rayAngle(x2, y2, x1, y1, x2 + kGolfAngleRayTwips, y2);
    // Through text and back, so that 26.999999999999996 counts as 27.
    long long whole = roundHalfEven(QString::number(degrees, 'g', 15).toDouble());
    if (whole > 90)
        whole -= 90;
    return whole;
}

long long evenSpeed(double mph)
{
    // Halves, rounds and doubles: 102.9 gives 51.45, then 51, then 102.
    return 2 * roundHalfEven(mph / 2);
}

double carryFactor(long long angleDegrees)
{
    // The first entry that reaches the angle wins, so the table must stay in ascending order. 16
    // passes 14 and 15 and takes 1.05 from the entry for 17; 30 passes them all and takes the
    // steep factor.
    for (const auto& [upTo, factor] : kCarryFactors)
        if (angleDegrees <= upTo)
            return factor;
    return kCarryFactorSteep;
}

GolfBallResult calculateBallSpeed(const CalibrationState& cal, long x1, long y1, long x2, long y2,
                                  long speedFont, double videoPixelsPerScreenPixel)
{
    GolfBallResult r;
    // The three checks guard the values that speedMph is given below: scale, frame length and line
    // length must all be above 0.
    if (!(cal.PixelsPerUnit > 0)) {
        r.refusal = kGolfNeedsCalibration;
        return r;
    }
    if (!(cal.frameLenMS > 0)) {
        r.refusal = kGolfNeedsFrameLength;
        return r;
    }
    const long long length = screenLength(x1, y1, x2, y2);
    if (length <= 0) {
        r.refusal = kGolfNeedsBallLine;
        return r;
    }
    r.mph = speedMph(static_cast<double>(length), cal.PixelsPerUnit, cal.frameLenMS);
    r.shownSpeed = evenSpeed(r.mph);
    r.angle = launchAngleDegrees(x1, y1, x2, y2);
    // Uses the even speed, not the measured one, so the carry agrees with the speed on the screen.
    // 100 mph at 16 degrees gives 100 * 1.535 * 1.05 = 161.175 yards, shown as 161.
    r.carryYards = static_cast<double>(r.shownSpeed) * kCarryYardsPerMph * carryFactor(r.angle);

    const double k = videoPixelsPerScreenPixel;
    // Beside the line's start as shown, in the video's pixels where the player places its texts.
    const long x = static_cast<long>(roundHalfEven((kGolfTextLeftPixels + twipsToPixels(x1)) * k));
    // Takes y in screen pixels and scales it by k, so the rows 0, 20 and 40 become 0, 40 and 80 at
    // k = 2.
    auto line = [&](long slot, double y, const QString& text) {
        return TextSlotWrite{slot, text, x, static_cast<long>(roundHalfEven(y * k)), kSpeedTextFont, speedFont,
                             kSpeedTextOrange, -1};
    };
    r.texts << line(kGolfSpeedSlot, 0,
                    "Ball speed" + QString(11, ' ') + "= "
                        + formatPattern(static_cast<double>(r.shownSpeed), QStringLiteral("###"))
                        + " Mph")
            << line(kGolfAngleSlot, 20,
                    "Angle" + QString(19, ' ') + "= " + QString::number(r.angle) + "   Degrees")
            << line(kGolfCarrySlot, 40,
                    "Estimated Carry = " + formatPattern(r.carryYards, QStringLiteral("###")) + " Yard");
    return r;
}

QList<TextSlotWrite> golfClearWrites()
{
    return clearedTextSlots(kGolfAngleSlot, kGolfClearLastSlot);
}

} // namespace kestrova
