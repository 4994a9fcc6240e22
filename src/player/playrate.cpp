#include "player/playrate.h"

#include "player/wholeframes.h"

#include <algorithm>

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

} // namespace kestrova
