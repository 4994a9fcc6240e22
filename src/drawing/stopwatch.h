#pragma once
// The stopwatch text: the time from Mark In to the frame on screen, either side of Mark In,
// in seconds with three decimals and "s" ("1.001s").
#include "controls/picturecomposer.h"
#include "drawing/drawingmodel.h"
#include "drawing/overlayrenderer.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace kestrova {

QString stopwatchText(double sliderValue, double markin, double frameLenMS);

// The ms a frame lasts on the stopwatch: at the video's own rate (frames a second), or
// `frameLenMS` when the video states none. A duration kept in whole ms makes frameLenMS a
// little off (33.330 for 30 fps), which adds up over a long time.
double stopwatchFrameLength(double framesPerSecond, double frameLenMS);

// The overlay over each frame of the left video (`video` in pixels) while the stopwatch shows:
// `base`, the drawings and texts as they stand with the stopwatch at Mark In, and for each frame
// (frame numbers are slider values) the part of it holding the texts, redrawn with that frame's
// own time from Mark In: every pixel where that frame's overlay differs from `base` lies in it.
// `patchOfFrame` draws on its own copy of the model, so it may run on another thread than the
// window's, one call at a time.
struct StopwatchOverlay {
    QImage base;
    std::function<OverlayPatch(qint64 frame)> patchOfFrame;
};

StopwatchOverlay stopwatchOverlays(const DrawingModel& model, const OverlayTexts& texts, const OverlayStyle& style,
                                   QSize video, double markin, double frameLenMS);

} // namespace kestrova
