#pragma once
#include <QElapsedTimer>
#include <QtGlobal>

#include <optional>

namespace kestrova {

// How much of what a sink plays has been heard: the sink's count of what it played is the
// server's, what it was given less what it still holds ahead of the speakers (up to seconds on a
// sound server).
class HeardCount {
public:
    static constexpr qint64 kSilentOutputMs = 5000;

    // Made as the sink is given the sound: no more of it can have been heard than the time since.
    HeardCount() { given_.start(); }
    // The time heard now of a sound that started at `fromMs`, ms, given the sink's count of what
    // it played of it, `playedUs` (empty: the sink failed). Empty when the sink failed, once all
    // of a sound `lastsUs` long (when that is known) was heard, or once the output sounded
    // nothing new for kSilentOutputMs: it has failed.
    std::optional<double> heardMs(std::optional<qint64> playedUs, double fromMs, std::optional<qint64> lastsUs);

private:
    qint64 lastUs_ = -1;
    QElapsedTimer since_;
    QElapsedTimer given_;
};

} // namespace kestrova
