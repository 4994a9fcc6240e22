#include "drawing/stopwatch.h"

#include "app/vbcompat.h"

namespace kestrova {

QString stopwatchText(double sliderValue, double markin, double frameLenMS)
{
    const double frames = sliderValue > markin ? sliderValue - markin : markin - sliderValue;
    const float seconds = float(frames * frameLenMS) / 1000.0f;  // single precision, as the time is kept
    return formatPattern(seconds, QStringLiteral("0.000")) + QLatin1Char('s');
}

double stopwatchFrameLength(double framesPerSecond, double frameLenMS)
{
    return framesPerSecond > 0 ? 1000.0 / framesPerSecond : frameLenMS;
}

StopwatchOverlay stopwatchOverlays(const DrawingModel& model, const OverlayTexts& texts, const OverlayStyle& style,
                                   QSize video, double markin, double frameLenMS)
{
    DrawingModel own = model;
    own.spareCanvas = QImage();   // the window's: its redraws keep swapping canvases without copying
    own.spareCanvasDrawn = QRegion();
    OverlayTexts shown = texts;
    shown.TimerText = stopwatchText(markin, markin, frameLenMS);
    paintOverlay(own, shown, style);
    // Only the canvas's part over the video is laid; beyond the canvas the overlay stays white.
    const QRect laid = own.Picture1.rect() & QRect(QPoint(), video);
    StopwatchOverlay overlay;
    overlay.base = leftVideoOverlay(own.Picture1, video);
    // The parts below are drawn on a canvas of their own, not on the base's: each redraws its
    // part whole, so the rest of that canvas is never read, nor its memory touched.
    own.Picture1 = QImage(own.Picture1.size(), own.Picture1.format());
    own.Picture1Drawn = own.Picture1.rect();
    // A frame's overlay differs from the base only where either's texts are: that part is
    // redrawn whole for each frame, the rest of the base stays as it is.
    const QRect baseTexts = overlayTextArea(own, shown, style) & laid;
    overlay.patchOfFrame = [own = std::move(own), shown, style, laid, baseTexts, markin,
                            frameLenMS](qint64 frame) mutable {
        shown.TimerText = stopwatchText(double(frame), markin, frameLenMS);
        const QRect part = (baseTexts | overlayTextArea(own, shown, style)) & laid;
        if (part.isEmpty())
            return OverlayPatch{};
        paintOverlay(own, shown, style, part);
        return OverlayPatch{own.Picture1.copy(part), part.topLeft()};
    };
    return overlay;
}

} // namespace kestrova
