/*
 * Turns the frame count, duration and size reported for a video into the values its player starts
 * with. computeFrameModel supplies the frame count and frame length that the slider range, timer
 * interval and conversions between frames and milliseconds are worked out from. The functions
 * share no state and return their results by value.
 */
#include "player/framemodel.h"

#include "app/pathhelpers.h"
#include "player/wholeframes.h"

#include <algorithm>

namespace kestrova {

FrameModel computeFrameModel(double frameCount, long durationMs, bool converting60)
{
    FrameModel model;
    double frames = frameCount;
    const double duration = static_cast<double>(durationMs);
    // A count above the milliseconds would mean frames shorter than 1 ms, so it is replaced: 2000
    // ms with a count of 60000 becomes 2000 / 33.362, about 59.95 frames.
    if (duration > 0 && duration < frames) {
        model.HadToHack = true;
        model.useStep = !converting60;
        model.trimEnabled = false;
        frames = duration / (converting60 ? kFallbackFrameLen60MS : kFallbackFrameLenMS);
    }
    model.numframes = frames;
    // A control that cannot decode the file reports 0; negative counts are no better.
    model.valid = frames > 0 && duration > 0;
    // An invalid model keeps frameLenMS at 0, which autoSeekStart and frameAtMs test before
    // dividing.
    if (!model.valid)
        return model;
    model.frameLenMS = duration / frames;
    model.video_framerate = 1000.0 / model.frameLenMS;
    return model;
}

int openTimerInterval(double frameLenMS)
{
    return std::max(roundToInt(frameLenMS), 16);
}

VideoSize originalVideoSize(const QString& fileName, long width, long height)
{
    if (extensionOf(fileName) == "wmv" && width < height)
        return {height, width};
    return {width, height};
}

bool deinterlaceAtOpen(long origVidWidth)
{
    return origVidWidth >= 640;
}

OpenRange rangeAtOpen(double numframes, bool converting60, bool selectionWasOn, double markin,
                      double markout, long dualGap)
{
    OpenRange range;
    range.sliderMax = std::max(roundToInt(numframes), 0);
    if (selectionWasOn) {
        range.markin = markin;
        range.markout = markout;
        range.picture = RangeButtonImage::MarkAllImage;
    } else {
        range.largeChange = roundToInt(range.sliderMax / 25.0);
        if (converting60) {
            range.markin = markin * 2;
            range.markout = markout * 2;
            // Doubling can overshoot the end: a Mark Out of 300 becomes 600, and with sliderMax
            // 599 it is set to 598.
            if (range.markout > range.sliderMax)
                range.markout = range.sliderMax - 1;
            range.seekToMarkin = true;
        } else {
            range.markin = dualGap;
            range.markout = range.sliderMax;
        }
    }
    // Stored marks or a comparison gap may not fit this video.
    const double last = range.sliderMax;
    // std::clamp needs its bounds in order, which holds because sliderMax was kept from going
    // below 0.
    range.markin = std::clamp(range.markin, 0.0, last);
    range.markout = std::clamp(range.markout, 0.0, last);
    return range;
}

std::optional<int> autoSeekStart(int sliderMax, double frameLenMS, int autoSeekTime)
{
    const double seconds = std::clamp(autoSeekTime, 1, 60);
    if (frameLenMS <= 0 || sliderMax * frameLenMS <= seconds * 1000)
        return std::nullopt;
    // With 1000 frames of 40 ms and a setting of 10 s, the start is 1000 - 10000 / 40 = 750.
    return roundToInt(sliderMax - seconds * 1000 / frameLenMS);
}

int frameAtMs(long positionMs, double frameLenMS)
{
    if (frameLenMS <= 0)
        return 0;
    // Rounding, not truncating, finds the frame again after a seek: frame 30 at 33.362 ms lies at
    // 1000.86 ms, and a position of 1000 gives 29.97, so 30.
    return roundToInt(positionMs / frameLenMS);
}

} // namespace kestrova
