#include "controls/timedrecording.h"

#include "controls/servingevents.h"

#include <QElapsedTimer>

#include <algorithm>

namespace kestrova {

TimedRecording recordForSeconds(AudioRecorder& recorder, double seconds)
{
    TimedRecording result;
    bool failed = false;
    recorder.setFailureHandler([&failed](const QString&) { failed = true; });
    result.started = recorder.Start(2, 17640);
    if (result.started) {
        // The file ends at its place in the sound, so a stop that a busy machine makes late adds
        // nothing to it.
        endAtLength(recorder, seconds);
        QElapsedTimer clock;
        clock.start();
        serveEventsUntil([&] {
            if (failed || clock.elapsed() >= qint64(seconds * 1000))
                return true;
            long level = 0;
            recorder.GetPeakLevel(level);
            result.highestPeak = std::max(result.highestPeak, level);
            return false;
        });
        result.complete = recorder.Stop() && !failed;
    }
    recorder.setFailureHandler(nullptr);   // `failed` goes with this call
    if (!result.complete)
        result.error = recorder.lastError();
    return result;
}

} // namespace kestrova
