/*
 * Computes marks, selections and slider positions for the left and right players without touching
 * a control. The functions take the current values and return new ones, so the caller has to store
 * the marks and move the sliders itself. cycleMarkRange decides the left range and, through two
 * flags, tells the caller which right range to build. Marks are doubles while slider values are
 * ints, so rounding happens where one becomes the other.
 */
#include "player/marks.h"

#include "app/vbcompat.h"
#include "player/wholeframes.h"

#include <algorithm>

namespace kestrova {

int markToSlider(double mark, int sliderMax)
{
    // The inner max keeps the bounds in order for std::clamp; a negative sliderMax gives 0.
    return std::clamp(roundToInt(mark), 0, std::max(sliderMax, 0));
}

SliderSelection selectionOf(double markin, double markout)
{
    return {roundToInt(markin), roundToInt(markout - markin)};
}

MarkRangeStep cycleMarkRange(const MarkRange& current, int sliderValue, int sliderMax, long dualGap)
{
    MarkRangeStep step;
    // Starting from a copy means that whatever a case does not assign, picture and flags included,
    // stays as it was.
    step.marks = current;
    MarkRange& m = step.marks;
    const auto wholeRange = [&] {
        m.markin = dualGap;
        m.markout = sliderMax;
        step.rightWholeRange = true;
    };

    switch (current.picture) {
    case RangeButtonImage::MarkInImage:
        if (sliderValue != current.markout) {
            m.MarkedIn = true;
            m.markin = sliderValue;
            // A new Mark In drops the earlier Mark Out and lets the range run to the end until the
            // next press.
            m.markout = sliderMax;
            m.picture = RangeButtonImage::MarkOutImage;
            step.rightMarkIn = true;
        } else {
            wholeRange();
        }
        break;
    case RangeButtonImage::MarkOutImage:
        if (sliderValue != current.markin) {
            // With Mark In at 100, a press at 250 gives 100 .. 250, while a press at 40 gives 40
            // .. 100.
            if (sliderValue >= current.markin) {
                m.markout = sliderValue;
            } else {
                m.markout = current.markin;
                m.markin = sliderValue;
            }
            m.MarkedOut = true;
            m.picture = RangeButtonImage::MarkAllImage;
        } else {
            wholeRange();
            m.picture = RangeButtonImage::MarkInImage;
        }
        break;
    case RangeButtonImage::MarkAllImage:
    case RangeButtonImage::AutoReverseImage:
        wholeRange();
        m.MarkedIn = false;
        m.MarkedOut = false;
        m.picture = RangeButtonImage::MarkInImage;
        break;
    }
    return step;
}

RightRange rightMarkIn(int slider3Value, int slider3Max)
{
    RightRange r;
    r.markin3 = slider3Value;
    r.markout3 = slider3Max;
    r.selection.selStart = slider3Value;
    // With the slider at its very end the range is empty, and the caller is told to leave the
    // selection length alone.
    r.selLengthSet = r.markout3 > r.markin3;
    if (r.selLengthSet)
        r.selection.selLength = slider3Max - slider3Value;
    return r;
}

RightRange rightWholeRange(int slider3Max)
{
    return {0, static_cast<double>(slider3Max), {0, slider3Max}, true};
}

RightRange lockedRightRange(double markin, double markout, double markin3, double markout3,
                            int slider3SelStart, int slider3Max)
{
    const double left = markout - markin;
    RightRange r;
    r.markin3 = markin3;
    // A left range of 150 frames cuts a right range of 30 .. 400 to 30 .. 180. Ranges of equal
    // length take the other branch, so the right one then runs to slider3Max.
    if (left < markout3 - markin3) {
        r.selection = {roundToInt(markin3), roundToInt(left)};
        r.markout3 = markin3 + left;
    } else {
        r.selection = {slider3SelStart, slider3Max - slider3SelStart};
        r.markout3 = slider3Max;
    }
    return r;
}

int lockedRightValue(int slider1Value, const QString& slider1Tag, int slider3Value, int slider3Max)
{
    // With the tag at 100 and the left slider at 110, a right slider at 50 goes to 60, or to 55 if
    // that is its end. The subtraction is done in long long so that it cannot overflow.
    const long long moved = static_cast<long long>(slider1Value) - roundToInt(readAsNumber(slider1Tag));
    if (moved > 0)
        return slider3Max - slider3Value > moved ? static_cast<int>(slider3Value + moved) : slider3Max;
    return slider3Value > -moved ? static_cast<int>(slider3Value + moved) : 0;
}

int stepForwardValue(int sliderValue, double markout, bool useStep, int sliderMax)
{
    // Testing the next frame respects a fractional mark: with markout 99.5 the last step ends on
    // 99.
    const bool canMove = sliderValue < sliderMax && (useStep || sliderValue + 1 <= markout);
    return canMove ? sliderValue + 1 : sliderValue;
}

int stepBackwardValue(int sliderValue, double markin)
{
    return sliderValue > markin && sliderValue > 0 ? sliderValue - 1 : sliderValue;
}

bool refreshPlayerSeeks(bool playing, double vcxRate)
{
    return !(playing && vcxRate >= 0.5);
}

} // namespace kestrova
