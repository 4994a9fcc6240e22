#pragma once
// Calibration turns screen lengths into inches: a reference line drawn along an object of known
// size gives the screen length per inch. With the frame length it turns each kite-tail segment
// into a swing speed in miles per hour, written next to the segment over the video.
#include "app/pathhelpers.h"
#include "drawing/speedtextslots.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrova {

class KiteTail;

inline const QString kCalibrationNeedsLine = QStringLiteral(
    "First you need to draw a horizontal line tracing an object, then go back and set the "
    "calibration. For best results, choose an object that is as close to the individual as possible "
    "and perpendicular to the camera.");
inline const QString kCalibrationOnAnalysisOnly =
    QStringLiteral("You must be on the Video Analysis Screen to set Calibration.");
inline const QString kCalibrationDone = QStringLiteral("Calibration was Successfully");
inline const QString kCalibrationLineEmpty = QStringLiteral(
    "The calibration line has no length. Draw a horizontal line tracing an object, then set the "
    "calibration again.");
inline const QString kCalibrationDistanceRefused =
    QStringLiteral("Enter the length of the object in inches, as a number greater than 0.");
inline const QString kCalibrationNoFrameLength = QStringLiteral(
    "The frame length of the video is 0, so no speed can be measured. Open the video, draw the "
    "calibration line and set the calibration again.");
inline const QString kSwingSpeedNeedsCalibration = QStringLiteral(
    "Please set your Calibration before proceeding. Advanced -> Swing Speed -> Set Calibration");
inline const QString kSwingSpeedNeedsKiteTail =
    QStringLiteral("You must have a current KiteTail drawn in order to use this feature");

// Labels of the calibration and speed font windows.
inline const QString kCalibrationUnitLabel = QStringLiteral("Enter the number in Inches.");
inline const QString kCalibrationExplanation = QStringLiteral(
    "Enter distance of the object you are measuring. For best results, choose an object that is as "
    "close to the individual as possible and  perpendicular to the camera.\"");
inline const QString kSpeedFontLabel = QStringLiteral("Enter a Font size from 8 to 20, the Default is 17.");

// The public fields of the calibration window; they outlive the window.
struct CalibrationState {
    long x1 = 0, y1 = 0, x2 = 0, y2 = 0; // reference line, twips: the line drawn or restored last
    double frameLenMS = 0;               // frame length when that line was sent
    double calibratedPixels = 0;         // screen length of the reference line
    double userDistance = 0;             // inches typed by the user
    double PixelsPerUnit = 0;            // screen length per inch; 0 = not calibrated
    bool calibrationSet = false;
    long speedindex = 0;                 // index of the next swing speed text
    unsigned int nextSpeedColour = kSpeedTextOrange;
    long swingSlotsWritten = 0;          // swing speed slots written since the last clear
};

// What a calibration measures with, apart from the reference line on the screen.
struct VideoCalibration {
    bool calibrationSet = false;
    double PixelsPerUnit = 0;
    double calibratedPixels = 0;
    double userDistance = 0;
    double frameLenMS = 0;
    bool operator==(const VideoCalibration&) const = default;
};
VideoCalibration calibrationOf(const CalibrationState& cal);

// Puts a video's own calibration in force; without one, none is: the video measures nothing
// until it is calibrated, and a line sent to calibrate it counts frames of `frameLenMS`.
void putInForce(CalibrationState& cal, const std::optional<VideoCalibration>& own, double frameLenMS);

// The calibration of the video in the right player, set while it was on the left and kept for
// when a swap brings it back there. It belongs to that file: a file of another name, or one
// written anew under the same name, never takes it.
class KeptCalibration {
public:
    // A swap: keeps `leftOwn` for `leftFile`, now on the right, and gives what was kept for
    // `rightFile`, now on the left.
    std::optional<VideoCalibration> exchange(const QString& leftFile, const VideoCalibration& leftOwn,
                                             const QString& rightFile);
    // The right video was closed or replaced.
    void forget();

private:
    QString file_;
    FileIdentity identity_;
    std::optional<VideoCalibration> calibration_;
};

// Screen length of a line in twips; vertical distances count 1.11 times.
long long screenLength(long long x1, long long y1, long long x2, long long y2);

// The line tool, undo and redo hand over the line drawn or restored last.
void sendLineToCalibration(CalibrationState& cal, double X1, double Y1, double X2, double Y2,
                           double frameLenMS);

// Why Set Calibration cannot open its window (empty: it can). Panel 0 is the Film Canister.
QString calibrateRefusal(const CalibrationState& cal, int panelIndex);

// OK of the calibration window. Applied: PixelsPerUnit is set, `message` is the success text and
// the caller removes the reference line with an undo step. Refused: nothing changes.
struct CalibrationOutcome {
    bool applied = false;
    QString message;
};
CalibrationOutcome applyCalibration(CalibrationState& cal, const QString& distanceText);

// The speed font window's OK: its number made whole.
long speedFontFromText(const QString& text);

// A kite-tail coordinate (twips, zoomed picture) taken back to the unzoomed picture.
long long unzoomTwips(long long twips, int zoomLevel);

// Miles per hour over one frame: frames per second times inches per frame, 17.6 in/s to 1 mph.
double speedMph(double lengthTwips, double pixelsPerUnit, double frameLenMS);

// Why Show Speed cannot turn on (empty: it can).
QString showSpeedRefusal(const CalibrationState& cal, bool kiteTailExists);

// The speed of one kite-tail segment and its text, if one is written this turn; the colour
// alternates orange and red, and an orange turn with speed 0 writes nothing.
struct SegmentSpeed {
    double mph = 0;
    std::optional<TextSlotWrite> text;
};
// The speed is measured on the segment taken back to the unzoomed picture; the text sits at the
// middle of the segment as shown, 60 pixels right and 30 down on the screen at any zoom.
// `videoPixelsPerScreenPixel` is that of the picture the tail is drawn on: the text is placed in
// the video's pixels.
SegmentSpeed measureLine(CalibrationState& cal, long x1, long y1, long x2, long y2, int zoomLevel,
                         long speedFont, double videoPixelsPerScreenPixel = 1.0);

// The speeds of every entered segment before the open one, as text writes.
QList<TextSlotWrite> speedCalculation(CalibrationState& cal, const KiteTail& tail, int zoomLevel,
                                      long speedFont, double videoPixelsPerScreenPixel = 1.0);

// Turning the speed display off: clears the ball speed slots (17 to 20) and every swing speed
// slot written since the last clear, so no speed text outlives the display.
QList<TextSlotWrite> swingSpeedClearWrites(CalibrationState& cal);

} // namespace kestrova
