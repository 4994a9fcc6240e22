/*
 * Entry mode turns clicks into segments and replay turns the stored segments into a moving trail,
 * both through the shared frame number kitetailindex. startEntry sets that frame, addPoint closes
 * one segment, opens the next and steps the frame on, and dragOpenEnd moves the open end in
 * between. For replay the caller sets kitetailindex itself before refresh, which changes
 * visibility and colour but not coordinates.
 */
#include "drawing/kitetail.h"

#include "app/vbcompat.h"

#include <algorithm>

namespace kestrova {

namespace {
bool isSegment(int index) { return index >= 0 && index < KiteTail::kSegmentCount; }
} // namespace

int canisterFrameFromSlider(int sliderValue, int fsnumframes)
{
    // Holding this at 0 or more gives std::clamp below a valid range even with no frames. With 250
    // frames and the slider at 180 the result is 100, the last segment.
    const int last = std::clamp(fsnumframes - 1, 0, KiteTail::kSegmentCount - 1);
    return std::clamp(sliderValue, 0, last);
}

void KiteTail::startEntry(int sliderValue, int fsnumframes)
{
    kitetailindex = canisterFrameFromSlider(sliderValue, fsnumframes);
}

KiteTail::Click KiteTail::addPoint(double x, double y, int button, double imageLeft, double imageTop,
                                   int fsnumframes, int lineWidth, unsigned int toolColor,
                                   bool& lineInProgress)
{
    // Frame 99 is the last one accepted because the click also writes segment kitetailindex + 1. A
    // click on frame 0 can begin an entry but not continue one already underway.
    const bool accepted = fsnumframes >= 1 && button == 1 && kitetailindex >= 0
        && kitetailindex <= kLastEntryFrame && !(kitetailsunderway && kitetailindex == 0);
    if (accepted) {
        KiteTailExists = true;
        const double px = imageLeft + x;
        const double py = imageTop + y;
        if (lineInProgress) {
            // Close the segment of this frame, opened by the click on the frame before.
            currentKiteTail = kitetailindex;
            segments[kitetailindex].x2 = px;
            segments[kitetailindex].y2 = py;
        } else {
            lineInProgress = true;
            kitetailsunderway = true;
        }
        // Open the next frame's segment at this point; the rubber band drags its end.
        currentKiteTail = kitetailindex + 1;
        // Start and end coincide until the pointer moves or the next click closes the segment.
        segments[currentKiteTail] = {px, py, px, py, lineWidth, toolColor, true, true};

        ++kitetailindex;
        // With 3 frames the clicks on frames 0 and 1 ask for the next frame; the click on frame 2
        // is stored too, but ends the entry.
        if (kitetailindex < fsnumframes)
            return Click::NextFrame;
    }
    kitetailsunderway = false;
    lineInProgress = false;
    return Click::Ended;
}

void KiteTail::dragOpenEnd(double x, double y, double imageLeft, double imageTop, bool lineInProgress)
{
    if (!lineInProgress || !kitetailsunderway || !isSegment(currentKiteTail))
        return;
    segments[currentKiteTail].x2 = imageLeft + x;
    segments[currentKiteTail].y2 = imageTop + y;
}

void KiteTail::refresh(bool showSpeed, int lineWidth, unsigned int toolColor)
{
    // With k 12 and length 9, segments 0 to 3 and 13 to 100 are hidden. Segments 4 to 12 keep
    // their state, as the code below turns on segment k alone.
    const int k = kitetailindex;
    // Frame k shows segments k - L + 1 to k. Everything else is hidden, also what the entry
    // left shown ahead of the replay and what a jump of the slider left behind.
    for (int i = 0; i < kSegmentCount; ++i)
        if (i <= k - KiteTailLength || i > k)
            segments[i].visible = false;
    if (KiteTailLength == 0 || k < 0 || k > kLastEntryFrame)
        return;

    KiteSegment& segment = segments[k];
    // This precedes the check of entered because a tail begun on frame 0 has its first segment at
    // 1, yet the colours must still restart at frame 0.
    if (showSpeed && k == 0 && !segment.visible) // a new round of the speed colours
        currentspeedcolor = kKiteSpeedOrange;
    if (!segment.entered) {
        segment.visible = false;
        return;
    }
    segment.borderWidth = lineWidth;
    if (!showSpeed) {
        segment.borderColor = toolColor;
        segment.visible = true;
        return;
    }
    // A repeated refresh of the same frame stops here, so the colours do not flip.
    if (segment.visible)
        return;
    segment.borderColor = currentspeedcolor;
    segment.visible = true;
    currentspeedcolor = currentspeedcolor == kKiteSpeedOrange ? kKiteSpeedRed : kKiteSpeedOrange;
}

void KiteTail::scaleAbout(double factor, double left, double top)
{
    for (KiteSegment& s : segments) {
        // With left 100 and factor 2, an x of 150 becomes 200, while a point at 100 stays.
        s.x1 = left + (s.x1 - left) * factor;
        s.y1 = top + (s.y1 - top) * factor;
        s.x2 = left + (s.x2 - left) * factor;
        s.y2 = top + (s.y2 - top) * factor;
    }
}

void KiteTail::clear(unsigned int toolColor)
{
    for (KiteSegment& segment : segments) {
        segment.borderWidth = 4;
        segment.borderColor = toolColor;
        segment.visible = false;
        // Without this, refresh would show the old coordinates again.
        segment.entered = false;
    }
    currentKiteTail = 0;
    KiteTailExists = false;
}

QString KiteTail::setLengthFromScrollBar(int maximum, int value)
{
    KiteTailLength = std::max(0, maximum - value);
    return numericText(KiteTailLength);
}

} // namespace kestrova
