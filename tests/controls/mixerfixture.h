#pragma once
// Shared by the mixer tests: frame-index clips, a mixer on a clock the test sets, and waits for
// what the decode workers deliver.
#include "controls/videomixerxplayer.h"

#include "support/testvideo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace kestrova::test {

// 320x240 clips with the index bar code: 50 frames at 25 fps (2000 ms), 30 frames at 10 fps.
inline QString clip25() { return makeTestClip({"mixer_25fps", "avi", 320, 240, "25", 50, {"-c:v", "mjpeg", "-q:v", "2"}}); }
inline QString clip10() { return makeTestClip({"mixer_10fps", "avi", 320, 240, "10", 30, {"-c:v", "mjpeg", "-q:v", "2"}}); }

// Serves events until `done` holds or `timeoutMs` passes; returns `done()`.
template <typename Predicate>
bool waitFor(Predicate done, int timeoutMs = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QTest::qWait(1);
    return done();
}

// The index bar code of the mix inside `rect` (a layer placed at its native size).
inline int indexIn(const QImage& mix, const QRect& rect)
{
    return readFrameIndex(mix.copy(rect));
}

class MixerFixture : public ::testing::Test {
protected:
    MixerFixture() { mixer.resize(640, 240); }

    double nowMs = 0; // the mixer's clock
    VideoMixerXPlayer mixer{nullptr, {}, [this] { return nowMs; }};
};

} // namespace kestrova::test
