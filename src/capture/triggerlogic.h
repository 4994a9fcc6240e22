#pragma once
// The audio trigger's arithmetic, apart from its window: levels on 0..100 from the recorder's
// peak scale, and what one detector tick decides.
#include <optional>

namespace kestrova {

constexpr int kTriggerSliderMax = 100;
constexpr int kAutomaticMargin = 20;      // automatic threshold: the slider value + this
constexpr long kPeakPerLevel = 327;       // recorder peak units per level step

// The peak (0..32767) as a level 0..100, rounded to the nearest whole number.
int levelFromPeak(long peak);

struct TriggerTick {
    bool triggered = false;
    std::optional<int> slider; // the slider's new value, when it follows the level
};

// One detector tick: a level at or above the threshold triggers; below it, the automatic mode
// moves the slider to the level + 20 (kept within the slider's range).
TriggerTick triggerTick(int level, int sliderValue, bool manualThreshold);

} // namespace kestrova
