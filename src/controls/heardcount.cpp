#include "controls/heardcount.h"

#include <QAudioSink>

namespace kestrova {

std::optional<double> HeardCount::heardMs(const QAudioSink& sink, double fromMs, std::optional<qint64> lastsUs)
{
    if (sink.state() == QAudio::StoppedState)
        return std::nullopt;
    const qint64 heard = sink.processedUSecs();
    if (heard != lastUs_) {
        lastUs_ = heard;
        since_.start();
    } else if (since_.elapsed() > kSilentOutputMs) {
        return std::nullopt;
    }
    if (lastsUs && heard + 1000 >= *lastsUs)
        return std::nullopt;
    return fromMs + double(heard) / 1000.0;
}

} // namespace kestrova
