/*
 * Turns a drawn reference line and a typed length in inches into a screen length per inch, then
 * measures kite-tail segments with it. sendLineToCalibration stores the line in CalibrationState,
 * and applyCalibration divides its length by the inches. speedCalculation then walks the tail and
 * has measureLine turn each entered segment into miles per hour and a coloured text in a numbered
 * slot. That state also carries the slot index, the colour turn and the number of slots to clear
 * later, so a segment's text depends on the ones measured before it.
 */
#include "drawing/calibration.h"

#include "app/vbcompat.h"
#include "drawing/kitetail.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kestrova {

namespace {
constexpr double kVerticalStretch = 1.11; // vertical screen distances count 1.11 times
// One mile per hour is 63360 inches in 3600 seconds, which is 17.6 inches per second.
constexpr double kInchesPerSecondPerMph = 17.6;
constexpr int kSwingTextOffsetX = 60; // pixels right of the segment's middle
constexpr int kSwingTextOffsetY = 30; // pixels below it
} // namespace

// The vertical leg is stretched and rounded before the root is taken: from (0, 0) to (300, 400)
// the legs are 300 and 444, which gives 536.
long long screenLength(long long x1, long long y1, long long x2, long long y2)
{
    const long long a = std::llabs(x2 - x1);
    const long long b = roundHalfEven(static_cast<double>(std::llabs(y2 - y1)) * kVerticalStretch);
    if (a == 0 || b == 0)
        return a + b;
    return roundHalfEven(std::sqrt(static_cast<double>(a * a + b * b)));
}

// PixelsPerUnit stays as it was until applyCalibration runs, but the new frameLenMS counts at once
// for the next measureLine.
void sendLineToCalibration(CalibrationState& cal, double X1, double Y1, double X2, double Y2,
                           double frameLenMS)
{
    cal.x1 = static_cast<long>(roundHalfEven(X1));
    cal.x2 = static_cast<long>(roundHalfEven(X2));
    cal.y1 = static_cast<long>(roundHalfEven(Y1));
    cal.y2 = static_cast<long>(roundHalfEven(Y2));
    cal.frameLenMS = frameLenMS;
}

QString calibrateRefusal(const CalibrationState& cal, int panelIndex)
{
    // Equal x ends: no line yet, or a vertical one, which cannot be calibrated against.
    if (cal.x2 == cal.x1)
        return kCalibrationNeedsLine;
    if (panelIndex == 0)
        return kCalibrationOnAnalysisOnly;
    return {};
}

CalibrationOutcome applyCalibration(CalibrationState& cal, const QString& distanceText)
{
    const long long length = screenLength(cal.x1, cal.y1, cal.x2, cal.y2);
    if (length <= 0)
        return {false, kCalibrationLineEmpty};
    const double inches = readAsNumber(distanceText);
    // Written as a negation so that a NaN is refused too.
    if (!(inches > 0))
        return {false, kCalibrationDistanceRefused};
    cal.calibratedPixels = static_cast<double>(length);
    cal.userDistance = inches;
    cal.PixelsPerUnit = cal.calibratedPixels / cal.userDistance;
    return {true, kCalibrationDone};
}

VideoCalibration calibrationOf(const CalibrationState& cal)
{
    // Filled by position: four of the five fields are doubles, so this order has to follow the
    // struct's declaration.
    return {cal.calibrationSet, cal.PixelsPerUnit, cal.calibratedPixels, cal.userDistance, cal.frameLenMS};
}

// `frameLenMS` is used only when `own` is empty. The reference line's coordinates and the speed
// text counters are left alone.
void putInForce(CalibrationState& cal, const std::optional<VideoCalibration>& own, double frameLenMS)
{
    const VideoCalibration c = own.value_or(VideoCalibration{false, 0, 0, 0, frameLenMS});
    cal.calibrationSet = c.calibrationSet;
    cal.PixelsPerUnit = c.PixelsPerUnit;
    cal.calibratedPixels = c.calibratedPixels;
    cal.userDistance = c.userDistance;
    cal.frameLenMS = c.frameLenMS;
}

std::optional<VideoCalibration> KeptCalibration::exchange(const QString& leftFile, const VideoCalibration& leftOwn,
                                                          const QString& rightFile)
{
    // The lookup has to come before the members are overwritten, because there is room for only
    // one kept calibration and `leftOwn` takes its place.
    std::optional<VideoCalibration> rightOwn;
    if (calibration_ && file_ == rightFile && identity_ == fileIdentity(rightFile))
        rightOwn = calibration_;
    file_ = leftFile;
    identity_ = fileIdentity(leftFile);
    calibration_ = leftOwn;
    return rightOwn;
}

void KeptCalibration::forget()
{
    file_.clear();
    identity_ = {};
    calibration_.reset();
}

long speedFontFromText(const QString& text)
{
    return static_cast<long>(roundHalfEven(readAsNumber(text)));
}

long long unzoomTwips(long long twips, int zoomLevel)
{
    // Each zoom step scales the picture by 0.9 or 1.1. Zoom level 1 is no zoom, yet its
    // coordinates are scaled by 0.9 twice (0.81): the speeds have always been measured with that
    // factor, so it stays.
    int times = 0;
    // Levels 0 and -2 match no branch and leave the value unchanged; -3 scales once by 1.1, -4
    // twice.
    double factor = 1.0;
    if (zoomLevel >= 1) {
        times = zoomLevel + 1;
        factor = 0.9;
    } else if (zoomLevel == -1) {
        times = 1;
        factor = 0.9;
    } else if (zoomLevel <= -3) {
        times = -zoomLevel - 2;
        factor = 1.1;
    }
    // Rounding after each step is part of the result: at level 1, 15 becomes 14 and then 13, while
    // a single 0.81 would give 12.
    for (int i = 0; i < times; ++i)
        twips = roundHalfEven(static_cast<double>(twips) * factor);
    return twips;
}

// At 40 ms a frame, 3000 twips at 300 per inch are 10 inches, 25 times a second: 250 inches per
// second, or about 14.2 mph. Both divisors must be above 0, which measureLine checks first.
double speedMph(double lengthTwips, double pixelsPerUnit, double frameLenMS)
{
    return (1000.0 / frameLenMS) * (lengthTwips / pixelsPerUnit) / kInchesPerSecondPerMph;
}

QString showSpeedRefusal(const CalibrationState& cal, bool kiteTailExists)
{
    if (!cal.calibrationSet || !(cal.PixelsPerUnit > 0))
        return kSwingSpeedNeedsCalibration;
    if (!kiteTailExists)
        return kSwingSpeedNeedsKiteTail;
    if (!(cal.frameLenMS > 0))
        return kCalibrationNoFrameLength;
    return {};
}

// Reads the slot from speedindex but leaves advancing it to the caller. Without a ratio or a frame
// length it returns speed 0 and no text, and the colour turn does not move.
SegmentSpeed measureLine(CalibrationState& cal, long x1, long y1, long x2, long y2, int zoomLevel,
                         long speedFont, double videoPixelsPerScreenPixel)
{
    const long long ux1 = unzoomTwips(x1, zoomLevel);
    const long long uy1 = unzoomTwips(y1, zoomLevel);
    const long long ux2 = unzoomTwips(x2, zoomLevel);
    const long long uy2 = unzoomTwips(y2, zoomLevel);
    if (!(cal.PixelsPerUnit > 0) || !(cal.frameLenMS > 0))
        return {};

    SegmentSpeed result;
    result.mph = speedMph(static_cast<double>(screenLength(ux1, uy1, ux2, uy2)), cal.PixelsPerUnit,
                          cal.frameLenMS);

    // The text goes beside the segment as it is shown (zoomed), in the video's pixels, where
    // the player's texts are placed.
    const auto videoPixels = [videoPixelsPerScreenPixel](long from, long to, int offset) {
        const double middle = static_cast<double>(roundHalfEven(to - (to - from) / 2.0));
        // The offset is added before scaling, so it stays the same on the screen: a middle at
        // pixel 200 with a ratio of 2 lands at (200 + 60) * 2 = 520.
        return static_cast<long>(roundHalfEven((twipsToPixels(middle) + offset) * videoPixelsPerScreenPixel));
    };
    TextSlotWrite text{kSwingSpeedFirstSlot + cal.speedindex,
                       formatPattern(result.mph, QStringLiteral("##")),
                       videoPixels(x1, x2, kSwingTextOffsetX),
                       videoPixels(y1, y2, kSwingTextOffsetY),
                       kSpeedTextFont, speedFont, 0, -1};
    // Starting on orange, speeds of 20, 0, 0 give an orange text, a red one and none; the turn
    // then stays orange for the next segment that moves.
    if (cal.nextSpeedColour != kSpeedTextOrange) {
        text.colour = kSpeedTextRed;
        cal.nextSpeedColour = kSpeedTextOrange;
    } else if (result.mph != 0) {
        text.colour = kSpeedTextOrange;
        cal.nextSpeedColour = kSpeedTextRed;
    } else {
        return result; // an orange turn with no movement leaves its slot empty
    }
    result.text = text;
    // This is the highest slot used plus one, not a count of texts: writes at indexes 0 and 2 make
    // it 3, so clearing covers the gap. The maximum keeps it from shrinking when a shorter tail is
    // measured from 0 again.
    cal.swingSlotsWritten = std::max(cal.swingSlotsWritten, cal.speedindex + 1);
    return result;
}

QList<TextSlotWrite> speedCalculation(CalibrationState& cal, const KiteTail& tail, int zoomLevel,
                                      long speedFont, double videoPixelsPerScreenPixel)
{
    QList<TextSlotWrite> writes;
    cal.nextSpeedColour = kSpeedTextOrange;
    // currentKiteTail is the index of the open segment, so a value of 3 measures segments 0, 1 and
    // 2.
    const int open = std::clamp(tail.currentKiteTail, 0, KiteTail::kSegmentCount);
    if (open > 0)
        cal.speedindex = 0;
    // The open segment, placed by the last click, has no end yet and is not measured.
    for (int i = 0; i < open; ++i) {
        const KiteSegment& s = tail.segments[i];
        if (!s.entered)
            continue;
        const SegmentSpeed speed = measureLine(
            cal, static_cast<long>(roundHalfEven(s.x1)), static_cast<long>(roundHalfEven(s.y1)),
            static_cast<long>(roundHalfEven(s.x2)), static_cast<long>(roundHalfEven(s.y2)), zoomLevel,
            speedFont, videoPixelsPerScreenPixel);
        if (speed.text)
            writes << *speed.text;
        // Advances even when no text was written, but not for segments that were skipped as not
        // entered, so entered segments 0 and 2 use slot indexes 0 and 1.
        ++cal.speedindex;
    }
    return writes;
}

QList<TextSlotWrite> swingSpeedClearWrites(CalibrationState& cal)
{
    // The list is built before the count is reset, since the count sets where the second range
    // ends.
    const QList<TextSlotWrite> writes =
        clearedTextSlots(kSpeedWindowSlot, kSwingSpeedFirstSlot - 1)
        + clearedTextSlots(kSwingSpeedFirstSlot, kSwingSpeedFirstSlot + cal.swingSlotsWritten - 1);
    cal.swingSlotsWritten = 0;
    return writes;
}

} // namespace kestrova
