#pragma once
// Waiting for conditions, never for a time: tests run on busy and two-core machines.
#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace kestrova::test {

// How long a test waits for something that must happen before it calls the test hung. It is
// no figure of speed: a quiet machine gets there in a fraction of it.
constexpr int kPatienceMs = 60000;

// Serves events until `done` holds; false when the patience ran out first.
inline bool waitUntil(const std::function<bool()>& done, int patienceMs = kPatienceMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > patienceMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

} // namespace kestrova::test
