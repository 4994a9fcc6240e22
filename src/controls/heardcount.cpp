#include "controls/heardcount.h"

#include <algorithm>

namespace kestrova {

std::optional<double> HeardCount::heardMs(std::optional<qint64> playedUs, double fromMs,
                                          std::optional<qint64> lastsUs)
{
    if (!playedUs)
        return std::nullopt;
    if (*playedUs != lastUs_) {
        lastUs_ = *playedUs;
        since_.start();
    } else if (since_.elapsed() > kSilentOutputMs) {
        return std::nullopt;
    }
    // The count runs on from the server's last report, which may overshoot what was heard.
    const qint64 heard = std::clamp<qint64>(*playedUs, 0, given_.nsecsElapsed() / 1000);
    if (lastsUs && heard + 1000 >= *lastsUs)
        return std::nullopt;
    return fromMs + double(heard) / 1000.0;
}

} // namespace kestrova
