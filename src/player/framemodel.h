#pragma once
// What opening a video derives from the control's frame count and duration: the frame model,
// the engine interval at open, the video's own size, and the slider range, marks and AutoSeek
// start that the left player begins with.
#include "player/marks.h"

#include <QString>

#include <optional>

namespace kestrova {

// Frame length used when the control reports fewer milliseconds than frames (its count is then
// in another unit): 29.97 fps, or 59.94 fps for the 60 fps conversion.
constexpr double kFallbackFrameLenMS = 33.362;
constexpr double kFallbackFrameLen60MS = 16.681;

struct FrameModel {
    double numframes = 0;        // frames of the video (may be fractional after the fallback)
    double frameLenMS = 0;       // ms per frame; frame f is shown by seeking to f x frameLenMS
    double video_framerate = 0;  // 1000 / frameLenMS
    bool HadToHack = false;      // the fallback frame length is in use
    bool useStep = false;        // step the left player with StepFrame instead of seeking it
    bool trimEnabled = true;     // trimming needs a trustworthy frame count
    bool valid = false;          // frames and duration both nonzero: the video can be shown
};

// frameCount and durationMs as the control reports them. The frame length stays exact for
// every video, one opened through a clip list too: a list's marks name frames.
FrameModel computeFrameModel(double frameCount, long durationMs, bool converting60);

// The engine interval set at open: frameLenMS rounded, never below 16 ms.
int openTimerInterval(double frameLenMS);

// The video's own size from the size the control reports: a portrait .wmv (extension exactly
// "wmv") is reported turned, so its width and height are swapped back.
struct VideoSize {
    long width = 0;
    long height = 0;
};
VideoSize originalVideoSize(const QString& fileName, long width, long height);

// Deinterlacing is switched on at open for videos 640 pixels wide or more.
bool deinterlaceAtOpen(long origVidWidth);

// The slider range and marks of a freshly opened video.
struct OpenRange {
    int sliderMax = 0;
    int largeChange = 0;
    double markin = 0;
    double markout = 0;
    RangeButtonImage picture = RangeButtonImage::MarkInImage;
    bool seekToMarkin = false;   // 60 fps conversion: show the doubled Mark In at once
};

// selectionWasOn: the slider still had its selection range on, so the marks stay as they are.
// Otherwise Mark In starts at dualGap and Mark Out at the last frame, or, for the 60 fps
// conversion, the stored marks are doubled (it has twice the frames). The slider's end always
// comes from this video, and the marks never lie outside 0 .. sliderMax, so a shorter file
// opened over a longer one cannot leave them past its end.
OpenRange rangeAtOpen(double numframes, bool converting60, bool selectionWasOn, double markin,
                      double markout, long dualGap);

// AutoSeek: the frame autoSeekTime seconds before the end, or nothing when the video is not
// longer than that. autoSeekTime is taken within its setting range 1 .. 60 s.
std::optional<int> autoSeekStart(int sliderMax, double frameLenMS, int autoSeekTime);

// The frame a player shows at positionMs; 0 without a frame length.
int frameAtMs(long positionMs, double frameLenMS);

} // namespace kestrova
