#include "controls/heardcount.h"

#include <QAudioSink>

namespace kestrova {

std::optional<qint64> HeardCount::heardUs(const QAudioSink& sink)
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
    return heard;
}

} // namespace kestrova
