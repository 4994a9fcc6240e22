#pragma once
#include <QElapsedTimer>
#include <QtGlobal>

#include <optional>

class QAudioSink;

namespace kestrova {

// How much of what a sink plays has been heard: the sink's count of what it played is the
// server's, what it read less what it still holds ahead of the speakers (up to seconds on a
// sound server).
class HeardCount {
public:
    static constexpr qint64 kSilentOutputMs = 5000;

    // Made as the sink is given the sound: no more of it can have been heard than the time since.
    HeardCount() { given_.start(); }
    // The time heard now of a sound that started at `fromMs`, ms, and that the sink was given
    // after `afterUs` of sound it played before (a sink carried on into it from an earlier one):
    // held at `fromMs` until that has been heard. Empty when the sink stopped, once all of a sound
    // `lastsUs` long (when that is known) was heard, or once the output sounded nothing new for
    // kSilentOutputMs: it has failed.
    std::optional<double> heardMs(const QAudioSink& sink, double fromMs, std::optional<qint64> lastsUs,
                                  qint64 afterUs = 0);

private:
    qint64 lastUs_ = -1;
    QElapsedTimer since_;
    QElapsedTimer given_;
};

} // namespace kestrova
