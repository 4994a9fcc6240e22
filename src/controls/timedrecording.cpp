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
        // The wall clock only tells when the sound asked for has been captured; the file ends at
        // its place in the sound, so a call that comes late on a busy machine adds nothing.
        result.complete = (failed ? recorder.Stop() : stopAtLength(recorder, seconds)) && !failed;
    }
    recorder.setFailureHandler(nullptr);   // `failed` goes with this call
    if (!result.complete)
        result.error = recorder.lastError();
    return result;
}

} // namespace kestrova
