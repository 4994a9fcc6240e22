/*
 * Checks the way from a line drawn on the screen to swing speeds written over the video. A line
 * and a typed distance give pixels per unit in a CalibrationState; with the frame length, this
 * turns kite tail segments into speeds, which become text slot writes for the player. The same
 * state counts the slots used, so that they can be cleared later. The last tests cover how a
 * calibration is set aside and put back when the videos of a comparison are swapped.
 */
#include "drawing/calibration.h"

#include "controls/fakevideocapx.h"
#include "drawing/calibrationprint.h"
#include "drawing/kitetail.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

CalibrationState calibratedAt(double pixelsPerUnit, double frameLenMS)
{
    // The counters and the line keep their defaults here, so a test that needs them sets them
    // itself.
    CalibrationState cal;
    cal.calibrationSet = true;
    cal.PixelsPerUnit = pixelsPerUnit;
    cal.frameLenMS = frameLenMS;
    return cal;
}

// A tail whose entered segments are given; the one after them is the open segment.
KiteTail tailOf(const QList<KiteSegment>& entered)
{
    KiteTail tail;
    for (int i = 0; i < entered.size(); ++i) {
        // Entered segments start at index 1, not 0; with two of them, the open segment is number
        // 3.
        tail.segments[i + 1] = entered[i];
        tail.segments[i + 1].entered = true;
    }
    tail.currentKiteTail = static_cast<int>(entered.size()) + 1;
    // The open segment has a real length, so measuring it by mistake would add a write and raise
    // the slot count.
    tail.segments[tail.currentKiteTail] = {9000, 9000, 9999, 9999, 6, 0, true, true};
    tail.KiteTailExists = true;
    return tail;
}

KiteSegment segment(double x1, double y1, double x2, double y2)
{
    return {x1, y1, x2, y2, 6, 0x00FF00, true, true};
}

// Keeps every argument of the text calls.
class TextRecorder : public FakeVideoCapX {
public:
    QList<TextSlotWrite> texts;
    void SetTextOverlay(long slot, const QString& text, long x, long y, const QString& fontName,
                        long fontSize, long colour, long enabled) override
    {
        // The fields follow the order of the call's arguments, so the recorded list can be
        // compared directly with the list that was sent.
        texts << TextSlotWrite{slot, text, x, y, fontName, fontSize, colour, enabled};
    }
};

} // namespace

TEST(ScreenLength, CountsVerticalDistancesOneAndElevenHundredthsTimes)
{
    struct Case { long x1, y1, x2, y2; long long length; };
    const Case cases[] = {
        {1000, 2000, 2500, 2000, 1500},   // horizontal
        {2500, 2000, 1000, 2000, 1500},   // either direction
        {0, 0, 0, 100, 111},              // vertical only: 1.11 times
        {0, 0, 0, 1000, 1110},
        {3000, 4000, 3600, 3700, 686},    // sqrt(600^2 + 333^2) = 686.2
        {5, 5, 5, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(screenLength(c.x1, c.y1, c.x2, c.y2), c.length)
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
}

TEST(Calibration, TwelveInchesOverFifteenHundredTwipsGiveOneHundredTwentyFive)
{
    CalibrationState cal;
    // Rounding also levels the line: 1999.6 becomes 2000, the same as the other end. The length is
    // then 2500 - 1000 = 1500, and 1500 / 12 = 125.
    sendLineToCalibration(cal, 1000.4, 2000, 2500.5, 1999.6, 33.366);
    EXPECT_EQ(cal.x1, 1000);
    EXPECT_EQ(cal.x2, 2500) << "halves to even";
    EXPECT_EQ(cal.y2, 2000);
    EXPECT_DOUBLE_EQ(cal.frameLenMS, 33.366);

    EXPECT_EQ(calibrateRefusal(cal, 1), QString());
    const CalibrationOutcome outcome = applyCalibration(cal, "12");
    EXPECT_TRUE(outcome.applied);
    EXPECT_EQ(outcome.message, "Calibration was Successfully");
    EXPECT_DOUBLE_EQ(cal.calibratedPixels, 1500);
    EXPECT_DOUBLE_EQ(cal.userDistance, 12);
    EXPECT_DOUBLE_EQ(cal.PixelsPerUnit, 125);
}

TEST(Calibration, RefusesUnusableLinesPanelsAndDistances)
{
    CalibrationState vertical;
    // This line is 1000 twips long but has no horizontal extent, and that alone gets it refused on
    // a panel that is otherwise accepted.
    sendLineToCalibration(vertical, 1000, 1000, 1000, 2000, 33.366);
    EXPECT_EQ(calibrateRefusal(vertical, 1), kCalibrationNeedsLine);

    CalibrationState cal;
    sendLineToCalibration(cal, 1000, 2000, 2500, 2000, 33.366);
    EXPECT_EQ(calibrateRefusal(cal, 0), "You must be on the Video Analysis Screen to set Calibration.");
    EXPECT_EQ(calibrateRefusal(cal, 2), QString());

    cal.PixelsPerUnit = 40; // an earlier calibration stays as it was
    for (const QString typed : {"0", "-12", "twelve", ""}) {
        const CalibrationOutcome outcome = applyCalibration(cal, typed);
        EXPECT_FALSE(outcome.applied) << typed.toStdString();
        EXPECT_EQ(outcome.message, kCalibrationDistanceRefused) << typed.toStdString();
        EXPECT_DOUBLE_EQ(cal.PixelsPerUnit, 40) << typed.toStdString();
    }
    // The number is read past the leading blank and the words after it are ignored: 1500 / 6 = 250
    // replaces the 40.
    EXPECT_TRUE(applyCalibration(cal, " 6 inches").applied);
    EXPECT_DOUBLE_EQ(cal.PixelsPerUnit, 250);

    CalibrationState point;
    // A line of no length has its own refusal even with a good distance; accepting it would store
    // 0 pixels per unit, by which speeds are later divided.
    sendLineToCalibration(point, 700, 700, 700, 700, 33.366);
    point.PixelsPerUnit = 40;
    EXPECT_EQ(applyCalibration(point, "12").message, kCalibrationLineEmpty);
    EXPECT_DOUBLE_EQ(point.PixelsPerUnit, 40);
}

TEST(SwingSpeed, ZoomIsUndoneWithRoundingAfterEachStep)
{
    struct Case { long long twips; int zoom; long long unzoomed; };
    // Zoom -1 takes one factor of 0.9, zoom 1 two and zoom 2 three, while 0 and -2 leave the
    // length alone. Zooms -3 and -4 go the other way with one and two factors of 1.1: 1000 becomes
    // 1100, then 1210.
    const Case cases[] = {
        {1000, 1, 810},   // no zoom: 0.9 twice
        {1005, 1, 814},   // 904.5 -> 904, 813.6 -> 814
        {1000, 2, 729},
        {1000, -1, 900},
        {1000, -2, 1000},
        {1000, 0, 1000},
        {1000, -3, 1100},
        {1000, -4, 1210},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unzoomTwips(c.twips, c.zoom), c.unzoomed) << c.twips << " at zoom " << c.zoom;
}

TEST(SwingSpeed, ASegmentAtNoZoomIsMeasuredOnItsRescaledLength)
{
    CalibrationState cal = calibratedAt(125, 33.366);
    // The segment counts as the distance covered in one frame. At 29.97 frames a second, 19.44
    // inches a frame is 582.6 inches a second, and 17.6 inches a second is one mile an hour, hence
    // 33.10.
    const SegmentSpeed s = measureLine(cal, 1000, 2000, 4000, 2000, 1, 17);
    // Rescaled to (810, 1620)-(3240, 1620): 2430 twips, (1000 / 33.366) x (2430 / 125) / 17.6.
    EXPECT_NEAR(s.mph, 33.10, 0.005);
    ASSERT_TRUE(s.text);
    // The text goes by the segment as shown: middle (2500, 2000) twips = (166.7, 133.3) pixels,
    // then 60 right and 30 down.
    EXPECT_EQ(*s.text, (TextSlotWrite{kSwingSpeedFirstSlot, "33", 227, 163, "TIME", 17, 0x00AAFF, -1}));

    // On a video shown at half its size the place is in the video's pixels, twice the screen's.
    CalibrationState again = calibratedAt(125, 33.366);
    const SegmentSpeed hd = measureLine(again, 1000, 2000, 4000, 2000, 1, 17, 2.0);
    ASSERT_TRUE(hd.text);
    // The scale is applied to the offsets too, and before rounding: 226.67 x 2 = 453.3 gives 453,
    // where doubling the rounded 227 would give 454.
    EXPECT_EQ(QPoint(int(hd.text->x), int(hd.text->y)), QPoint(453, 327));
}

TEST(SwingSpeed, SpeedsAlternateColoursAndAStillSegmentOnAnOrangeTurnWritesNothing)
{
    CalibrationState cal = calibratedAt(125, 33.366);
    // A count left over from an earlier run must not matter: the writes below still begin at the
    // first slot and the count ends at 5.
    cal.speedindex = 7;
    const KiteTail tail = tailOf({
        segment(1000, 2000, 4000, 2000), // 33, orange
        segment(500, 500, 500, 500),     // still, red turn: written empty in red
        segment(600, 600, 600, 600),     // still, orange turn: nothing, next stays orange
        segment(1000, 2000, 1500, 2000), // 5.5 -> "6" (halves away from zero), orange
        segment(0, 0, 2000, 0),          // 22, red
    });
    const QList<TextSlotWrite> writes = speedCalculation(cal, tail, 1, 17);

    // Five segments give four writes, so from here on the index of a write no longer matches the
    // number of its segment.
    ASSERT_EQ(writes.size(), 4);
    const long first = kSwingSpeedFirstSlot;
    EXPECT_EQ(writes[0].slot, first);
    EXPECT_EQ(writes[0].text, "33");
    // Colours carry red in the lowest byte, so 0x00AAFF is orange and 0x0000FF is red.
    EXPECT_EQ(writes[0].colour, 0x00AAFF);
    EXPECT_EQ(writes[1].slot, first + 1);
    EXPECT_EQ(writes[1].text, "");
    EXPECT_EQ(writes[1].colour, 0x0000FF);
    EXPECT_EQ(writes[2].slot, first + 3) << "the still segment's slot stays empty";
    EXPECT_EQ(writes[2].colour, 0x00AAFF);
    EXPECT_EQ(writes[3].slot, first + 4);
    EXPECT_EQ(writes[3].text, "22");
    EXPECT_EQ(writes[3].colour, 0x0000FF);
    EXPECT_EQ(cal.speedindex, 5) << "the open segment is not measured";
}

TEST(SwingSpeed, TurningOffClearsTheBallSpeedSlotsAndEverySwingSlotWritten)
{
    CalibrationState cal = calibratedAt(125, 33.366);
    QList<KiteSegment> moving;
    // Each segment moves 800 twips across, so none is skipped as still and the 30 writes match the
    // 30 segments.
    for (int i = 0; i < 30; ++i)
        moving << segment(1000.0 * i, 2000, 1000.0 * i + 800, 1900);
    const QList<TextSlotWrite> writes = speedCalculation(cal, tailOf(moving), 1, 17);
    ASSERT_EQ(writes.size(), 30);
    for (const TextSlotWrite& w : writes)
        EXPECT_TRUE(w.slot >= kSwingSpeedFirstSlot) << w.slot;

    const QList<TextSlotWrite> ballSlots = clearedTextSlots(17, 20);
    const QList<TextSlotWrite> cleared = swingSpeedClearWrites(cal);
    // Four ball speed slots, 17 to 20, come first, followed by the 30 swing slots in the order
    // they were written.
    ASSERT_EQ(cleared.size(), 34);
    EXPECT_EQ(cleared.mid(0, 4), ballSlots);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(cleared[4 + i], clearedTextSlot(writes[i].slot));
    // Building the clearing writes also resets the count of swing slots in the state, so a second
    // call returns the ball speed slots alone.
    EXPECT_EQ(swingSpeedClearWrites(cal), ballSlots) << "swing slots cleared once";
}

TEST(SwingSpeed, ShowSpeedRefusesWithoutCalibrationTailOrFrameLength)
{
    struct Case {
        const char* name;
        bool set;
        double pixelsPerUnit, frameLenMS;
        bool tail;
        QString refusal;
    };
    // Each refused row differs from the ready one in a single value. Calibration is tested twice
    // over, by the flag and by the pixels per unit, since the flag can be set while the number is
    // still 0.
    const Case cases[] = {
        {"window never opened", false, 125, 33.366, true, kSwingSpeedNeedsCalibration},
        {"opened but not calibrated", true, 0, 33.366, true, kSwingSpeedNeedsCalibration},
        {"no kite tail", true, 125, 33.366, false, kSwingSpeedNeedsKiteTail},
        {"no frame length", true, 125, 0, true, kCalibrationNoFrameLength},
        {"ready", true, 125, 33.366, true, QString()},
    };
    for (const Case& c : cases) {
        CalibrationState cal = calibratedAt(c.pixelsPerUnit, c.frameLenMS);
        cal.calibrationSet = c.set;
        EXPECT_EQ(showSpeedRefusal(cal, c.tail), c.refusal) << c.name;
    }
    // Measuring without a frame length writes nothing rather than dividing by zero.
    CalibrationState noFrames = calibratedAt(125, 0);
    EXPECT_FALSE(measureLine(noFrames, 0, 0, 3000, 0, 1, 17).text);
}

TEST(SpeedTexts, AreWrittenToThePlayerWithEveryArgument)
{
    TextRecorder player;
    const QList<TextSlotWrite> writes{
        {21, "33", 195, 138, "TIME", 17, 0x00AAFF, -1},
        clearedTextSlot(22),
    };
    writeTextSlots(&player, writes);
    EXPECT_EQ(player.texts, writes);
    // A cleared slot is not switched off: it is written with one blank and stays enabled at -1.
    EXPECT_EQ(player.texts[1], (TextSlotWrite{22, " ", 0, 0, "Arial", 12, 255, -1}));
    writeTextSlots(nullptr, writes); // no player: nothing happens
}

TEST(SpeedFont, TakesTheTypedNumberMadeWhole)
{
    EXPECT_EQ(speedFontFromText("17"), 17);
    // Halves go to the even number, 12.5 to 12 but 13.5 to 14, and text without a number gives 0.
    EXPECT_EQ(speedFontFromText("12.5"), 12);
    EXPECT_EQ(speedFontFromText("13.5 pt"), 14);
    EXPECT_EQ(speedFontFromText("big"), 0);
}

// Each video of a comparison keeps its own calibration through swaps; the kept one goes only to
// its own file, never to another file or one written anew under the same name.
TEST(KeptCalibration, GoesBackOnlyToItsOwnVideo)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.avi"), b = dir.filePath("b.avi"), written = dir.filePath("new.avi");
    // The files have to exist and hold the same five bytes, so that in the last step neither name
    // nor size can tell the replacement from the original.
    for (const QString& name : {a, b, written}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("video") == 5);
    }
    const VideoCalibration ofA{true, 125, 1500, 12, 40};
    const VideoCalibration ofB{true, 250, 3000, 12, 33.3667};
    KeptCalibration kept;
    // Each exchange stores the calibration of the file that leaves and returns the stored one only
    // if it belongs to the file that arrives.
    EXPECT_EQ(kept.exchange(a, ofA, b), std::nullopt) << "b was never calibrated";
    EXPECT_EQ(kept.exchange(b, ofB, a), ofA) << "swapped back";
    EXPECT_EQ(kept.exchange(a, ofA, b), ofB);
    EXPECT_EQ(kept.exchange(b, ofB, dir.filePath("c.avi")), std::nullopt) << "another file";
    // The call before stored b's calibration, so without this the next exchange would hand it
    // back.
    kept.forget();
    EXPECT_EQ(kept.exchange(a, ofA, b), std::nullopt) << "forgotten";
    ASSERT_TRUE(QFile::remove(a) && QFile::rename(written, a));
    EXPECT_EQ(kept.exchange(b, ofB, a), std::nullopt) << "a written anew";
}

TEST(KeptCalibration, AVideoWithoutOneOfItsOwnMeasuresNothing)
{
    CalibrationState cal = calibratedAt(125, 40);
    sendLineToCalibration(cal, 1500, 1500, 3000, 1500, 40);
    cal.calibratedPixels = 1500;
    cal.userDistance = 12;
    // The copy is taken before the state is emptied, and it carries its own frame length of 40 ms.
    const VideoCalibration own = calibrationOf(cal);

    putInForce(cal, std::nullopt, 33.3667);
    EXPECT_EQ(calibrationOf(cal), (VideoCalibration{false, 0, 0, 0, 33.3667}));
    EXPECT_EQ(showSpeedRefusal(cal, true), kSwingSpeedNeedsCalibration);
    EXPECT_EQ(cal.x2 - cal.x1, 1500) << "the line on the screen stays to calibrate it with";

    // The kept calibration brings back its 40 ms; the frame length passed here counts only when
    // there is no calibration to restore.
    putInForce(cal, own, 33.3667);
    EXPECT_EQ(calibrationOf(cal), own);
    EXPECT_EQ(showSpeedRefusal(cal, true), QString());
}
