#include "player/playrate.h"

#include "player/wholeframes.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace kestrova {

int rateTenths(double rate)
{
    return std::clamp(roundToInt(rate * 10), 0, 10);
}

double rateFromTenths(int tenths)
{
    return std::clamp(tenths, 0, 10) / 10.0;
}

double increasedPlaybackRate(double rate)
{
    return rateFromTenths(rateTenths(rate) + 1);
}

double decreasedPlaybackRate(double rate)
{
    const int tenths = rateTenths(rate);
    return rateFromTenths(tenths >= 2 ? tenths - 1 : tenths);
}

bool isNativePlay(double vcxRate, bool forwardMotion)
{
    return forwardMotion && vcxRate == 1.0;
}

int playStartInterval(double frameLenMS, double vcxRate)
{
    if (frameLenMS < 1)
        return 1;
    return rateChangeInterval(frameLenMS, vcxRate);
}

int rateChangeInterval(double frameLenMS, double vcxRate)
{
    return roundToInt(frameLenMS / (vcxRate > 0 ? vcxRate : 1.0));
}

DirectionChange reverseDirection(bool forwardMotion, double vcxRate, bool playingOnAnalysisPanel)
{
    if (forwardMotion)
        return {false, true, false};
    return {true, false, playingOnAnalysisPanel && vcxRate == 1.0};
}

double steadyClockMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void TickPacer::start(double periodMs, double nowMs)
{
    periodMs_ = std::max(periodMs, 0.0);
    dueMs_ = nowMs + periodMs_;
}

int TickPacer::intervalAfterTick(double nowMs)
{
    // Ticks a stall held back (a step that waited for its frame) follow at once, so play keeps
    // the clock; of a longer stall only the last kMostMakeUpMs are made up.
    dueMs_ = std::max(dueMs_ + periodMs_, nowMs - kMostMakeUpMs);
    // Armed for the whole ms before the tick is due, as the timer comes a little late by itself
    // (the hair allows for a sum of fractions that falls just short of a whole ms).
    return int(std::max(0.0, std::floor(dueMs_ - nowMs + 1e-6)));
}

} // namespace kestrova
