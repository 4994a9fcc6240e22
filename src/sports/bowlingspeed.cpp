/*
 * Turns frame marks and dial readings into speeds, a rotation rate and captions, keeping no state
 * between calls. Both speed measurements share one calculation, and speed and rotation alike use
 * the frame rate rounded to a whole number. A result whose refusal is not empty has value 0 and no
 * caption, so the refusal must be checked first.
 */
#include "sports/bowlingspeed.h"

#include "app/vbcompat.h"
#include "drawing/speedtools.h"

#include <cmath>

namespace kestrova {

double dialValue(int dot)
{
    return dot <= 12 ? 15.0 + 0.5 * dot : 9.5 + 0.5 * (dot - 13);
}

DialReadings wrapAcrossBottom(double start, double end, bool rightHanded)
{
    // Opposite halves of the dial meet at the bottom, so the reading past the jump gains one full
    // turn, 12 units. Right-handed from 9.5 to 21.0 becomes 21.5 to 21.0, half a unit instead of
    // 11.5. An end of exactly 15 is left out because 14.5 to 15 crosses the top, where the values
    // run on.
    if (rightHanded && end > 15 && start <= 14.5)
        start += 12;
    if (!rightHanded && start >= 15.5 && end <= 14.5)
        end += 12;
    return {start, end};
}

std::optional<long long> wholeFramesPerSecond(double frameLenMS)
{
    // Written as a negation so that NaN is refused along with zero and negative lengths.
    if (!(frameLenMS > 0))
        return std::nullopt;
    const long long fps = roundHalfEven(1000.0 / frameLenMS);
    // A very long frame rounds to no frames at all: 4000 ms gives 0.25, hence 0, which would later
    // be a divisor.
    if (fps <= 0)
        return std::nullopt;
    return fps;
}

long long rpmFactor(long long framesPerSecond)
{
    return framesPerSecond <= 30.5 ? 15 : roundHalfEven(double(framesPerSecond) / 2.8);
}

BowlingResult bowlingRpm(double start, double end, double frameLenMS)
{
    const std::optional<long long> fps = wholeFramesPerSecond(frameLenMS);
    if (!fps)
        return {kBowlingNeedsFrameRate, 0, QString()};
    // The wrap rule is not applied here, so the readings must already have been through it. From
    // 15.0 to 16.0 at 30 frames per second gives 1 * 10 * 15 = 150.
    const double rpm = double(roundHalfEven(std::fabs(start - end) * 10 * double(rpmFactor(*fps))));
    return {QString(), rpm, rpmCaption(rpm)};
}

namespace {
std::optional<double> speedMph(double metres, double from, double to, double frameLenMS, QString& refusal)
{
    const std::optional<long long> fps = wholeFramesPerSecond(frameLenMS);
    if (!fps) {
        refusal = kBowlingNeedsFrameRate;
        return std::nullopt;
    }
    const double frames = to - from;
    if (frames == 0) {
        refusal = kBowlingSameFrame;
        return std::nullopt;
    }
    // 13.716 m in 60 frames at 30 per second is 2 seconds, 6.858 m/s or about 15.3 mph.
    return metres / (frames / double(*fps)) * kMphPerMetrePerSecond;
}
} // namespace

BowlingResult laneSpeed(double metres, double from, double to, double frameLenMS)
{
    BowlingResult result;
    if (const std::optional<double> mph = speedMph(metres, from, to, frameLenMS, result.refusal))
        result.value = *mph;
    return result;
}

BowlingResult justBallSpeed(bool markedOut, double markin, double markout, double frameLenMS)
{
    BowlingResult result;
    if (!markedOut) {
        result.refusal = kBowlingSpeedNeedsMarks;
        return result;
    }
    // The difference is rounded, not each mark, so marks that round to no distance are refused as
    // the same frame.
    const double frames = double(roundHalfEven(markout - markin));
    if (const std::optional<double> mph = speedMph(kArrowToHeadPinMetres, 0, frames, frameLenMS, result.refusal)) {
        result.value = *mph;
        result.caption = formatPattern(*mph, QStringLiteral("0.0"));
    }
    return result;
}

QString rpmCaption(double rpm) { return "RPM = " + formatPattern(rpm, QStringLiteral("0.0")); }
QString releaseSpeedCaption(double mph) { return "ReleaseSpeed = " + formatPattern(mph, QStringLiteral("##.0")); }
QString ballSpeedCaption(double mph) { return "BallSpeed Mph = " + formatPattern(mph, QStringLiteral("##.0")); }

QList<TextSlotWrite> dashboardSaveTexts(const QString& rpm, const QString& releaseSpeed, const QString& ballSpeed,
                                        long pictureHeight, long speedFont, double videoPixelsPerScreenPixel)
{
    const auto write = [&](long slot, const QString& text, long y) {
        return TextSlotWrite{slot, text, 10, y, kSpeedTextFont, speedFont, kSpeedTextOrange, -1};
    };
    const std::array<long, 3> rows = readoutRows(pictureHeight, speedFont, videoPixelsPerScreenPixel);
    return {write(kRpmSlot, rpm, rows[0]), write(kReleaseSpeedSlot, releaseSpeed, rows[1]),
            write(kBallSpeedSlot, ballSpeed, rows[2])};
}

} // namespace kestrova
