#include "controls/framesource.h"

#include <algorithm>
#include <cmath>

// Placeholder until the FFmpeg reader lands: the frame arithmetic only.
namespace kestrova {

qint64 frameIndexAtMs(double ms, qint64 frameCount, qint64 durationMs)
{
    if (frameCount <= 0 || durationMs <= 0)
        return 0;
    const double index = std::nearbyint(ms * double(frameCount) / double(durationMs));
    return static_cast<qint64>(std::clamp(index, 0.0, double(frameCount - 1)));
}

double msOfFrame(qint64 index, qint64 frameCount, qint64 durationMs)
{
    return frameCount <= 0 ? 0.0 : double(index) * double(durationMs) / double(frameCount);
}

std::unique_ptr<FrameSource> openFrameSource(const QString&, QString* error)
{
    if (error)
        *error = "video reading is not available";
    return nullptr;
}

} // namespace kestrova
