#pragma once
#include <QElapsedTimer>
#include <QtGlobal>

#include <optional>

class QAudioSink;

namespace kestrova {

// How much of what a sink plays has been heard: the sink's count of what it played is the
// server's, what it read less what it still holds ahead of the speakers (up to seconds on a
// sound server). Empty once the output sounded nothing new for kSilentOutputMs: it has failed.
class HeardCount {
public:
    static constexpr qint64 kSilentOutputMs = 5000;
    std::optional<qint64> heardUs(const QAudioSink& sink);

private:
    qint64 lastUs_ = -1;
    QElapsedTimer since_;
};

} // namespace kestrova
