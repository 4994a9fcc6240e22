#pragma once
// Pictures handed to a camera recorder one at a time, each taken before the next comes: the
// tests that use it look at where pictures are placed, not at the recorder's queue.
#include "controls/camerarecorder_p.h"
#include "support/waiting.h"

#include <QImage>

#include <chrono>

namespace kestrova::test {

// Offers `picture`, arrived `arrivalSeconds` after the recorder's own start (a test thread that
// ran late after it would otherwise put every picture later) and stamped `stampSeconds`; false
// when the recorder did not take it within the patience.
inline bool offerAndWaitTaken(CameraRecorder& recorder, const QImage& picture, double arrivalSeconds,
                              double stampSeconds)
{
    const auto arrival = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(arrivalSeconds));
    recorder.offerPicture(picture, recorder.startedAt() + arrival, stampSeconds);
    return waitUntil([&] { return recorder.stats().queued == 0; });
}

} // namespace kestrova::test
