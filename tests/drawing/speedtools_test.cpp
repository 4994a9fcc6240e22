/*
 * Checks the arithmetic and texts behind the speed tools: timed pitch and tennis speeds, typed
 * distances, and the golf ball readout. The timed functions turn two frame marks and a frame
 * length into either a caption or a refusal. The golf calculation takes a drawn line and the
 * calibration, and returns numbers with the text slot writes that show them. The smaller golf
 * helpers for angle, even speed, carry factor and ring slot are also tested alone.
 */
#include "drawing/speedtools.h"

#include "drawing/calibration.h"

#include <QPoint>

#include <gtest/gtest.h>

using namespace kestrova;

TEST(TimedBallSpeeds, PitchServeAndOpponentSpeedsOverTheMarkedFlight)
{
    struct Case {
        const char* name;
        BallSpeed speed;
        QString caption;
    };
    // The 60 fps marks lie 24.2 frames apart and count as 24, which is 0.4 s. Rounding each mark
    // by itself, to 10 and 35, would give 25 frames and 99.0. In the last row 300 frames take 10
    // s, so 10 feet make 1 foot per second, or 0.68 mph.
    const Case cases[] = {
        // 12 frames at 30 frames per second (33.366 ms made 30): 0.4 s over 60.5 feet.
        {"pitch", pitchSpeed(true, 100, 112, 33.366, 60.5), "103.1"},
        // 15 frames at 30 frames per second: 0.5 s over the 11.8872 m to the net.
        {"serve", tennisSpeed(1, true, 40, 55, 33.366, 78), "53.2"},
        {"opponent", tennisSpeed(2, true, 40, 55, 33.366, 78), "106.4"},
        // 60 frames per second from 16.683 ms; marks that are not whole frames are made whole.
        {"pitch at 60 fps", pitchSpeed(true, 10.4, 34.6, 16.683, 60.5), "103.1"},
        {"speed below 1 keeps its zero", pitchSpeed(true, 0, 300, 33.366, 10), "0.7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.speed.refusal, QString()) << c.name;
        EXPECT_EQ(c.speed.caption, c.caption) << c.name;
    }
    EXPECT_NEAR(pitchSpeedMph(60.5, 0.4), 103.13, 0.005);
    // The net is 11.8872 m, or 39 feet, away, half of the opponent's 78, so the same 0.5 s gives
    // half the opponent's speed.
    EXPECT_NEAR(serveSpeedToNetMph(0.5), 53.18, 0.005);
    EXPECT_NEAR(opponentBallSpeedMph(78, 0.5), 106.36, 0.005);
}

TEST(TimedBallSpeeds, RefuseMissingMarksAnEmptyFlightAndAnUnknownFrameRate)
{
    struct Case {
        const char* name;
        BallSpeed speed;
        QString refusal;
    };
    // Reversed marks give -12 frames and share the refusal of an empty flight. A frame length of
    // 2500 ms is 0.4 frames per second, which rounds to 0 and is refused like a missing length.
    const Case cases[] = {
        {"pitch not marked", pitchSpeed(false, 100, 112, 33.366, 60.5), kPitchNeedsMarks},
        {"serve not marked", tennisSpeed(1, false, 100, 112, 33.366, 78), kServeNeedsMarks},
        {"opponent not marked", tennisSpeed(2, false, 100, 112, 33.366, 78), kOpponentNeedsMarks},
        {"marks on one frame", pitchSpeed(true, 100, 100, 33.366, 60.5), kFlightTimeZero},
        {"marks under half a frame apart", pitchSpeed(true, 100, 100.4, 33.366, 60.5), kFlightTimeZero},
        {"marks reversed", tennisSpeed(1, true, 112, 100, 33.366, 78), kFlightTimeZero},
        {"no frame length", pitchSpeed(true, 100, 112, 0, 60.5), kFlightNeedsFrameLength},
        {"under half a frame per second", tennisSpeed(2, true, 100, 112, 2500, 78), kFlightNeedsFrameLength},
    };
    // A refusal and a caption exclude each other: here the caption stays empty, and above the
    // refusal does.
    for (const Case& c : cases) {
        EXPECT_EQ(c.speed.refusal, c.refusal) << c.name;
        EXPECT_EQ(c.speed.caption, QString()) << c.name;
    }
}

TEST(SpeedWindow, SaveInVideoWritesSlotSeventeenOnTheThirdReadoutRow)
{
    EXPECT_EQ(speedWindowSaveText("103.1", 480, 17),
              (TextSlotWrite{17, "SPEED IN MPH = 103.1", 10, 290, "TIME", 17, 0x00AAFF, -1}));
}

TEST(DistanceWindows, ShowTheDistanceAndTakeOnlyDistancesAboveZero)
{
    EXPECT_EQ(distanceText(60.5), "60.5");
    EXPECT_EQ(distanceText(78), "78");

    EXPECT_EQ(baseballDistanceFromText("60.5"), 60.5);
    EXPECT_EQ(baseballDistanceFromText(" 46 feet"), 46.0);
    EXPECT_EQ(tennisDistanceFromText("78"), 78);
    EXPECT_EQ(tennisDistanceFromText("80.5"), 80) << "halves to even";
    EXPECT_EQ(tennisDistanceFromText("81.5"), 82);
    for (const QString typed : {"0", "-60.5", "far", ""}) {
        EXPECT_FALSE(baseballDistanceFromText(typed)) << typed.toStdString();
        EXPECT_FALSE(tennisDistanceFromText(typed)) << typed.toStdString();
    }
    // 0.4 is above zero as typed, so the test for zero has to come after the rounding.
    EXPECT_FALSE(tennisDistanceFromText("0.4")) << "made whole it is 0";
}

TEST(GolfBall, SpeedAngleAndCarryOfTheBallLine)
{
    CalibrationState cal;
    cal.PixelsPerUnit = 100;
    cal.frameLenMS = 33.366;
    // 686 twips in one frame: 29.97 x 6.86 / 17.6 = 11.68 mph, shown as 12; the line rises
    // 26.57 degrees (27), factor 0.8, carry 12 x 1.535 x 0.8 = 14.7 yards.
    const GolfBallResult r = calculateBallSpeed(cal, 3000, 4000, 3600, 3700, 17);
    ASSERT_EQ(r.refusal, QString());
    EXPECT_NEAR(r.mph, 11.68, 0.005);
    EXPECT_EQ(r.shownSpeed, 12);
    EXPECT_EQ(r.angle, 27);
    // Carry builds on the shown speed of 12, not on 11.68, which would give about 14.3 yards. The
    // narrow tolerance catches a switch between the two.
    EXPECT_NEAR(r.carryYards, 14.736, 1e-9);
    // The list is compared in order, with slot 19 on the top row, then 17 and 18, each 20 pixels
    // lower.
    const QList<TextSlotWrite> expected{
        {19, "Ball speed           = 12 Mph", 240, 0, "TIME", 17, 0x00AAFF, -1},
        {17, "Angle                   = 27   Degrees", 240, 20, "TIME", 17, 0x00AAFF, -1},
        {18, "Estimated Carry = 15 Yard", 240, 40, "TIME", 17, 0x00AAFF, -1},
    };
    EXPECT_EQ(r.texts, expected);

    // On a video shown at a third of its size the lines keep their place and distances on the
    // screen (40 pixels right of the line's start at 200), as their text keeps its size there.
    const GolfBallResult hd = calculateBallSpeed(cal, 3000, 4000, 3600, 3700, 17, 3.0);
    ASSERT_EQ(hd.texts.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QPoint(int(hd.texts[i].x), int(hd.texts[i].y)), QPoint(720, 60 * i)) << i;

    // A ball too slow to show: the numbers are left out.
    cal.PixelsPerUnit = 1000;
    // 100 twips at 1000 per unit are 0.1 unit, about 0.2 mph, which becomes an even speed of 0.
    // That blanks speed and carry, while an angle of 0 is still printed and nothing is refused.
    const GolfBallResult slow = calculateBallSpeed(cal, 3000, 4000, 3100, 4000, 17);
    EXPECT_EQ(slow.texts[0].text, "Ball speed           =  Mph");
    EXPECT_EQ(slow.texts[1].text, "Angle                   = 0   Degrees");
    EXPECT_EQ(slow.texts[2].text, "Estimated Carry =  Yard");
}

TEST(GolfBall, LaunchAngleIsTheSlopeOfTheBallLineWhicheverWayItIsDrawn)
{
    struct Case { long x1, y1, x2, y2; long long angle; };
    // The angle comes from the sizes of the two differences, without their signs: 300 over 600 is
    // 26.57 degrees, rounded to 27. The upright line has no horizontal difference, so a plain
    // division for the slope would fail there.
    const Case cases[] = {
        {3000, 4000, 3600, 3700, 27}, // rising to the right
        {3600, 3700, 3000, 4000, 27}, // the same line drawn from the ball back
        {3000, 4000, 2400, 3700, 27}, // rising to the left
        {3000, 3700, 3600, 4000, 27}, // falling
        {3000, 4000, 3000, 3000, 90}, // straight up
        {3000, 4000, 3100, 3900, 45},
        {3000, 4000, 3900, 4000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(launchAngleDegrees(c.x1, c.y1, c.x2, c.y2), c.angle)
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
}

TEST(GolfBall, ShownSpeedIsEvenAndCarryFactorFollowsTheAngle)
{
    // Half the speed is rounded, with ties going to even, and then doubled: 101 gives 50.5, 50,
    // 100, and 103 gives 51.5, 52, 104. The speed must not be made whole first, as 102.9 would
    // turn into 103 and then 104.
    EXPECT_EQ(evenSpeed(101), 100);
    EXPECT_EQ(evenSpeed(103), 104);
    EXPECT_EQ(evenSpeed(102.9), 102);
    EXPECT_EQ(evenSpeed(0.9), 0);

    struct Case { long long angle; double factor; };
    // From 16 degrees on the factor drops by 0.05 every two degrees, down to 0.75 at 28 and 29,
    // then jumps back up to 0.85 at 30.
    const Case cases[] = {
        {0, 1.15}, {14, 1.15}, {15, 1.1}, {16, 1.05}, {17, 1.05}, {18, 1}, {19, 1}, {20, 0.95},
        {21, 0.95}, {22, 0.9}, {23, 0.9}, {24, 0.85}, {25, 0.85}, {26, 0.8}, {27, 0.8}, {28, 0.75},
        {29, 0.75}, {30, 0.85}, {90, 0.85},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(carryFactor(c.angle), c.factor) << c.angle;
}

TEST(GolfBall, RefusesWithoutCalibrationFrameLengthOrBallLine)
{
    struct Case {
        const char* name;
        double pixelsPerUnit, frameLenMS;
        long x2, y2;
        QString refusal;
    };
    // Each row breaks one condition. The first two zeros would otherwise end up as divisors, and
    // the last line ends where it starts, at 3000, 4000.
    const Case cases[] = {
        {"not calibrated", 0, 33.366, 3600, 3700, kGolfNeedsCalibration},
        {"no frame length", 100, 0, 3600, 3700, kGolfNeedsFrameLength},
        {"ball line without length", 100, 33.366, 3000, 4000, kGolfNeedsBallLine},
    };
    for (const Case& c : cases) {
        CalibrationState cal;
        cal.PixelsPerUnit = c.pixelsPerUnit;
        cal.frameLenMS = c.frameLenMS;
        const GolfBallResult r = calculateBallSpeed(cal, 3000, 4000, c.x2, c.y2, 17);
        EXPECT_EQ(r.refusal, c.refusal) << c.name;
        EXPECT_TRUE(r.texts.isEmpty()) << c.name;
    }
}

TEST(GolfBall, TheItemDrawnLastIsFoundAfterTheRingWraps)
{
    // The first argument is the slot to be filled next and the second is the highest index, not
    // the count, so 0 steps back to 20.
    EXPECT_EQ(lastRingSlot(5, 20), 4);
    EXPECT_EQ(lastRingSlot(1, 20), 0);
    EXPECT_EQ(lastRingSlot(0, 20), 20) << "the ring of 21 slots has wrapped";

    EXPECT_EQ(initialBallLineRefusal(0, true, 2), kGolfNeedsCalibration);
    EXPECT_EQ(initialBallLineRefusal(125, false, 2), kGolfNeedsImpactCircle);
    EXPECT_EQ(initialBallLineRefusal(125, true, 0), kGolfNeedsImpactCircle) << "a rectangle";
    EXPECT_EQ(initialBallLineRefusal(125, true, 2), QString());

    EXPECT_EQ(showBallSpeedRefusal(false, true), kGolfNeedsInitialLine);
    EXPECT_EQ(showBallSpeedRefusal(true, false), kGolfNeedsBallLine);
    EXPECT_EQ(showBallSpeedRefusal(true, true), QString());
}

TEST(GolfBall, TurningTheDisplayOffClearsSlotsSeventeenToTwenty)
{
    // The readout above fills 17 to 19, yet 20 is blanked too. Slot 17 is also the one the speed
    // window's save writes to.
    const QList<TextSlotWrite> cleared = golfClearWrites();
    ASSERT_EQ(cleared.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cleared[i], (TextSlotWrite{17 + i, " ", 0, 0, "Arial", 12, 255, -1}));
}
