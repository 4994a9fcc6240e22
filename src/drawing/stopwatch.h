#pragma once
// The stopwatch text: the time from Mark In to the frame on screen, either side of Mark In,
// in seconds with three decimals and "s" ("1.001s").
#include "drawing/drawingmodel.h"
#include "drawing/overlayrenderer.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

namespace kestrova {

QString stopwatchText(double sliderValue, double markin, double frameLenMS);

// The overlay over each frame of the left video (`video` in pixels) while the stopwatch shows:
// the drawings and texts as they stand, the stopwatch reading that frame's own time from Mark In
// (frame numbers are slider values). Draws on its own copy of the model, so it may run on
// another thread than the window's.
std::function<QImage(qint64 frame)> stopwatchOverlays(const DrawingModel& model, const OverlayTexts& texts,
                                                      const OverlayStyle& style, QSize video, double markin,
                                                      double frameLenMS);

} // namespace kestrova
