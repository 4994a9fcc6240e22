#pragma once
// Waiting for conditions, never for a time: tests run on busy and two-core machines.
#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <functional>
#include <thread>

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

// A call run on a thread of its own, so that one that never returns cannot hold the test.
struct TimedCall {
    bool returned = false;   // within the patience
    qint64 tookMs = 0;       // the call's own time, once it returned
};

// Runs `call` on a thread and waits for it; when it has not returned within the patience,
// `unblock` runs so that it can end.
inline TimedCall timedOnThread(const std::function<void()>& call, const std::function<void()>& unblock)
{
    std::atomic<bool> done{false};
    TimedCall result;
    std::thread worker([&] {
        QElapsedTimer clock;
        clock.start();
        call();
        result.tookMs = clock.elapsed();
        done = true;
    });
    result.returned = waitUntil([&] { return done.load(); });
    if (!result.returned)
        unblock();
    worker.join();
    return result;
}

} // namespace kestrova::test
