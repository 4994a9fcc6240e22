#include "drawing/stopwatch.h"

#include "app/vbcompat.h"

namespace kestrova {

QString stopwatchText(double sliderValue, double markin, double frameLenMS)
{
    const double frames = sliderValue > markin ? sliderValue - markin : markin - sliderValue;
    const float seconds = float(frames * frameLenMS) / 1000.0f;  // single precision, as the time is kept
    return formatPattern(seconds, QStringLiteral("0.000")) + QLatin1Char('s');
}

} // namespace kestrova
