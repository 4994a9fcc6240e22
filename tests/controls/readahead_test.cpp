#include "controls/readahead_p.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

#include <chrono>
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

    // False when the work for `index` has not run within the patience.
    bool waitFor(int64_t index)
    {
        std::unique_lock lock(mutex);
        return done.wait_for(lock, std::chrono::milliseconds(kestrova::test::kPatienceMs),
                             [&] { return last == index; });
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
            ASSERT_TRUE(logA.waitFor(index)) << "the first file's read-ahead never ran " << index;
            ASSERT_TRUE(logB.waitFor(index)) << "the second file's read-ahead never ran " << index;
        }
    }
    ASSERT_EQ(logA.threads.size(), 1u);
    ASSERT_EQ(logB.threads.size(), 1u);
    EXPECT_NE(*logA.threads.begin(), *logB.threads.begin());
}

} // namespace
