/*
 * Pins the number, text, colour, length and mouse-code conversions of app/vbcompat.h to exact
 * values, mostly through tables of input and expected result. Two rounding rules stand side by
 * side and must not be merged: roundHalfEven sends 2.5 to 2, while formatPattern with the pattern
 * 0 gives 3. The tests share no state, and a failing table row prints its input.
 */
#include "app/vbcompat.h"

#include <gtest/gtest.h>

using namespace kestrova;

TEST(VbCompat, RoundsHalvesToEven)
{
    // 1e9 + 0.5 is exact in a double, so it is a true half and goes to the even 1000000000.
    const std::pair<double, long long> cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {2.4999, 2}, {2.5001, 3}, {33.366666, 33}, {1e9 + 0.5, 1000000000},
    };
    for (auto [value, expected] : cases)
        EXPECT_EQ(roundHalfEven(value), expected) << value;
}

TEST(VbCompat, ReadsLeadingNumber)
{
    // Reading stops where the number can no longer continue: 1e lacks exponent digits and gives 1,
    // and the blank after the sign in "- 6" gives 0.
    const std::pair<const char*, double> cases[] = {
        {"42", 42}, {"  7.5 fps", 7.5}, {"-3", -3}, {".25", 0.25}, {"", 0}, {"abc", 0},
        {"12abc", 12}, {"1.2.3", 1.2}, {"1e3", 1000}, {"1e", 1}, {"+6", 6}, {"- 6", 0},
    };
    for (auto [text, expected] : cases)
        EXPECT_DOUBLE_EQ(readAsNumber(text), expected) << text;
}

TEST(VbCompat, ReadsTruthValues)
{
    // nullopt keeps unreadable text apart from false.
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"True", true}, {"false", false}, {"TRUE", true}, {"0", false}, {"-1", true},
        {"2.5", true}, {" true ", true}, {"yes", std::nullopt}, {"", std::nullopt},
    };
    for (auto [text, expected] : cases)
        EXPECT_EQ(readAsTruth(text), expected) << text;
    EXPECT_TRUE(readAsTruth("maybe", true));
    EXPECT_FALSE(readAsTruth("maybe", false));
}

TEST(VbCompat, NumericTextHasLeadingBlankAndNoLeadingZero)
{
    const std::pair<double, const char*> cases[] = {
        {57, " 57"}, {0.9, " .9"}, {-0.5, "-.5"}, {0, " 0"}, {-12, "-12"}, {29.97, " 29.97"},
        {1.25, " 1.25"},
    };
    for (auto [value, expected] : cases)
        EXPECT_EQ(numericText(value), expected) << value;
}

TEST(VbCompat, PatternFormatsRoundHalfAwayFromZero)
{
    struct Case { double value; const char* pattern; const char* expected; };
    // The double nearest 2.675 lies just below it, so 2.68 needs rounding by decimal digits. A
    // value rounded to zero loses its minus sign.
    const Case cases[] = {
        {2.5, "0", "3"}, {3.5, "0", "4"}, {-2.5, "0", "-3"}, {7, "000", "007"},
        {1234, "000", "1234"}, {2.675, "0.00", "2.68"}, {0.125, "0.00", "0.13"},
        {5, "00.00", "05.00"}, {12.3456, "0.000", "12.346"}, {0, "#", ""}, {14.5, "#", "15"},
        {0.5, "#.##", ".5"}, {-0.004, "0.00", "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatPattern(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
}

TEST(VbCompat, ColoursAreBlueGreenRed)
{
    // Red sits in the low byte.
    EXPECT_EQ(colorFromBgr(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(colorFromBgr(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(colorFromBgr(0x00FFFF), QColor(255, 255, 0));
    EXPECT_EQ(bgrFromColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
    EXPECT_EQ(bgrFromColor(colorFromBgr(kOverlayTransparentBgr)), 0xFFFFFFu);
}

TEST(VbCompat, TwipsAreFifteenPerPixel)
{
    EXPECT_DOUBLE_EQ(pixelsToTwips(800), 12000);
    EXPECT_DOUBLE_EQ(twipsToPixels(4800), 320);
    EXPECT_DOUBLE_EQ(twipsToPixels(7), 7.0 / 15);
}

TEST(VbCompat, MouseCodesOrTheHeldButtonsAndModifiers)
{
    EXPECT_EQ(mouseButtonCode(Qt::NoButton), 0);
    EXPECT_EQ(mouseButtonCode(Qt::LeftButton), 1);
    EXPECT_EQ(mouseButtonCode(Qt::RightButton), 2);
    // Left 1 and middle 4 combine to 5.
    EXPECT_EQ(mouseButtonCode(Qt::LeftButton | Qt::MiddleButton), 5);
    EXPECT_EQ(shiftCode(Qt::NoModifier), 0);
    EXPECT_EQ(shiftCode(Qt::ShiftModifier), 1);
    EXPECT_EQ(shiftCode(Qt::ControlModifier | Qt::AltModifier), 6);
}
