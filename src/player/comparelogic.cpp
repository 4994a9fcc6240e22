#include "player/comparelogic.h"

#include "app/vbcompat.h"

#include <algorithm>

namespace kestrova {

namespace {
// Frame length assumed for a file that reports fewer milliseconds than frames.
constexpr double kHackFrameLenMs = 33.362;
} // namespace

RightFrameModel rightFrameModel(double frameCount, long durationMs)
{
    RightFrameModel m;
    double frames = frameCount;
    if (durationMs > 0 && frames > durationMs) {
        m.HadToHack = true;
        m.useStep3 = true;
        frames = durationMs / kHackFrameLenMs;
    }
    if (frames == 0 || durationMs == 0)
        return m;
    m.valid = true;
    m.frameLenMS3 = durationMs / frames;
    m.video3_framerate = 1000 / m.frameLenMS3;
    if (m.video3_framerate < 1)
        m.video3_framerate = 30;
    m.sliderMax = int(roundHalfEven(frames));
    return m;
}

ReSyncRanges reSyncRanges(int slider1Value, int slider3Value, int slider1Max, int slider3Max)
{
    // The video that is further on starts its range at the difference and runs to its end;
    // the other starts at 0 and is as long, or as long as it is when shorter.
    const bool leftAhead = slider1Value > slider3Value;
    const int gap = std::abs(slider1Value - slider3Value);
    SliderSelection ahead{gap, (leftAhead ? slider1Max : slider3Max) - gap};
    const int otherMax = leftAhead ? slider3Max : slider1Max;
    SliderSelection behind{0, ahead.selLength < otherMax ? ahead.selLength : otherMax};
    ReSyncRanges r;
    r.left = leftAhead ? ahead : behind;
    r.right = leftAhead ? behind : ahead;
    r.markin = r.left.selStart;
    r.markout = r.left.selStart + r.left.selLength;
    r.markin3 = r.right.selStart;
    r.markout3 = r.right.selStart + r.right.selLength;
    return r;
}

long nudgeReleaseLeft(long x, long player1Left, long player1Width)
{
    return std::clamp(x, 0L, std::max(0L, player1Left + player1Width));
}

long rightPlayerOffset(int player3LeftPixels, int player3WidthPixels, long origVidWidth)
{
    if (player3WidthPixels <= 0 || origVidWidth <= 0)
        return 0;
    const double ratio = double(player3WidthPixels) / double(origVidWidth);
    return long(roundHalfEven(player3LeftPixels / ratio));
}

} // namespace kestrova
