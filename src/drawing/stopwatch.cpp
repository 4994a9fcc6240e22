#include "drawing/stopwatch.h"

#include "app/vbcompat.h"

namespace kestrova {

QString stopwatchText(double sliderValue, double markin, double frameLenMS)
{
    const double frames = sliderValue > markin ? sliderValue - markin : markin - sliderValue;
    const float seconds = float(frames * frameLenMS) / 1000.0f;  // single precision, as the time is kept
    return formatPattern(seconds, QStringLiteral("0.000")) + QLatin1Char('s');
}

std::function<QImage(qint64 frame)> stopwatchOverlays(const DrawingModel& model, const OverlayTexts& texts,
                                                      const OverlayStyle& style, QSize video, double markin,
                                                      double frameLenMS)
{
    DrawingModel own = model;
    own.spareCanvas = QImage();   // the window's: its redraws keep swapping canvases without copying
    own.spareCanvasDrawn = QRegion();
    return [own = std::move(own), shown = texts, style, video, markin, frameLenMS](qint64 frame) mutable {
        shown.TimerText = stopwatchText(double(frame), markin, frameLenMS);
        paintOverlay(own, shown, style);
        return leftVideoOverlay(own.Picture1, video);
    };
}

} // namespace kestrova
