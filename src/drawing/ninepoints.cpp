/*
 * Turns two marks into nine frame numbers, or into a refusal text with the frames left at 0.
 */
#include "drawing/ninepoints.h"

#include "app/vbcompat.h"

namespace kestrova {

NinePointsFrames ninePointFrames(double markin, double markout, long sliderMax)
{
    NinePointsFrames result;
    if (markin < 0 || markout < 0 || markout < markin) {
        result.refusal = kNinePointsMarksRefused;
        return result;
    }
    const double range = markout - markin;
    for (std::size_t i = 0; i < kNinePointsRows.size(); ++i) {
        // Marks 100 and 200 give 210 for fraction 1.1, or 205 when sliderMax is 205.
        long frame = static_cast<long>(roundHalfEven(markin + kNinePointsRows[i].fraction * range));
        if (kNinePointsRows[i].limited && frame > sliderMax)
            frame = sliderMax;
        result.frames[i] = frame;
    }
    return result;
}

} // namespace kestrova
