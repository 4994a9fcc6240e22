#pragma once
// The comparison's plain rules: the right video's frame model, ReSync's equal-length ranges,
// where a release on the nudge bar puts the right player, and the overlay offset.
#include "player/marks.h"

namespace kestrova {

// The right video's frame model from what its player reports.
struct RightFrameModel {
    bool valid = false;          // false: no frames or no duration; nothing else is set
    bool HadToHack = false;      // fewer milliseconds than frames: 33.362 ms frames
    bool useStep3 = false;       // the right player is stepped, not sought
    double frameLenMS3 = 0;      // ms
    double video3_framerate = 0; // frames per second; 30 when the division gives less than 1
    int sliderMax = 0;           // frames, rounded halves to even
};
RightFrameModel rightFrameModel(double frameCount, long durationMs);

// ReSync: both ranges get the same length and starts as far apart as the two positions.
struct ReSyncRanges {
    SliderSelection left;
    SliderSelection right;
    double markin = 0, markout = 0, markin3 = 0, markout3 = 0;
};
ReSyncRanges reSyncRanges(int slider1Value, int slider3Value, int slider1Max, int slider3Max);

// Where a release on the nudge bar places the right player (twips): never past the left
// player's right edge and never left of the panel.
long nudgeReleaseLeft(long x, long player1Left, long player1Width);

// The right player's Left in pixels of the left video's own size (overlay alignment).
long rightPlayerOffset(int player3LeftPixels, int player3WidthPixels, long origVidWidth);

} // namespace kestrova
