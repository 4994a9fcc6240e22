#pragma once
// How a test failure shows a calibration: every test that compares them includes this, so the
// printer is the same in each.
#include "drawing/calibration.h"

#include <ostream>

namespace kestrova {

inline void PrintTo(const VideoCalibration& c, std::ostream* os)
{
    *os << "{set " << c.calibrationSet << ", " << c.PixelsPerUnit << " per inch, " << c.calibratedPixels << " over "
        << c.userDistance << " in, frames of " << c.frameLenMS << " ms}";
}

} // namespace kestrova
