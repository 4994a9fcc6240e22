#include "controls/heardcount.h"

#include <QAudioSink>

#include <algorithm>

namespace kestrova {

std::optional<double> HeardCount::heardMs(const QAudioSink& sink, double fromMs, std::optional<qint64> lastsUs,
                                          qint64 afterUs)
{
    if (sink.state() == QAudio::StoppedState)
        return std::nullopt;
    const qint64 played = sink.processedUSecs();
    if (played != lastUs_) {
        lastUs_ = played;
        since_.start();
    } else if (since_.elapsed() > kSilentOutputMs) {
        return std::nullopt;
    }
    // The sink's count runs on from the server's last report, which may overshoot what was heard.
    const qint64 heard = std::clamp<qint64>(played - afterUs, 0, given_.nsecsElapsed() / 1000);
    if (lastsUs && heard + 1000 >= *lastsUs)
        return std::nullopt;
    return fromMs + double(heard) / 1000.0;
}

} // namespace kestrova
