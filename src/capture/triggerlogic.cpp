/*
 * Computes trigger levels and tick decisions from the arguments alone; no state is kept, so the
 * slider value has to be passed in on each tick.
 */
#include "capture/triggerlogic.h"

#include "app/vbcompat.h"

#include <algorithm>

namespace kestrova {

int levelFromPeak(long peak)
{
    // A peak of 32767 gives 100.2, which rounds to 100.
    return int(std::clamp<long long>(roundHalfEven(double(peak) / kPeakPerLevel), 0, kTriggerSliderMax));
}

TriggerTick triggerTick(int level, int sliderValue, bool manualThreshold)
{
    const int threshold = manualThreshold ? sliderValue : sliderValue + kAutomaticMargin;
    if (level >= threshold)
        return {true, std::nullopt};
    if (manualThreshold)
        return {};
    return {false, std::min(level + kAutomaticMargin, kTriggerSliderMax)};
}

} // namespace kestrova
