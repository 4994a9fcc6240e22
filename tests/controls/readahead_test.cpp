#include "controls/readahead_p.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

using namespace kestrova::av;

namespace {

// Which threads a read-ahead's work ran on, and the last index it was given.
struct WorkLog {
    std::mutex mutex;
    std::condition_variable done;
    std::set<std::thread::id> threads;
    int64_t last = -1;

    void note(int64_t index)
    {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
        last = index;
        done.notify_all();
    }

    void waitFor(int64_t index)
    {
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return last == index; });
    }
};

// A decoder kept on one thread keeps its caches warm; two files read at once (two players side
// by side) still decode in parallel.
TEST(ReadAhead, EachFileStaysOnOneThreadAndTwoFilesRunApart)
{
    WorkLog logA, logB;
    {
        ReadAhead a([&](int64_t index) { logA.note(index); });
        ReadAhead b([&](int64_t index) { logB.note(index); });
        for (int64_t index = 0; index < 40; ++index) {
            a.request(index);
            b.request(index);
            logA.waitFor(index);
            logB.waitFor(index);
        }
    }
    ASSERT_EQ(logA.threads.size(), 1u);
    ASSERT_EQ(logB.threads.size(), 1u);
    EXPECT_NE(*logA.threads.begin(), *logB.threads.begin());
}

} // namespace
