#include "controls/framebuffers_p.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

using namespace kestrova::av;

namespace {

struct BufferUnref {
    void operator()(AVBufferRef* b) const { av_buffer_unref(&b); }
};
using Buffer = std::unique_ptr<AVBufferRef, BufferUnref>;

constexpr size_t kFrameBytes = 3133440; // a 1080p 4:2:0 picture with the decoder's rims

// No memory of an earlier test's pools is left: a pool's tasks that fault memory in ahead hold
// it until they end, and its blocks then wait as spares for the next pool.
void startWithNoSpareMemory()
{
    QThreadPool::globalInstance()->waitForDone();
    releaseSpareFrameMemory();
}

// A pool's memory comes back: a buffer given back is lent again, one still lent when its pool
// goes keeps its memory, and the next pool carves its buffers from the blocks of the one before.
TEST(FrameBuffers, MemoryIsUsedAgainWithinAPoolAndByTheNext)
{
    startWithNoSpareMemory();
    uint8_t* first = nullptr;
    Buffer outliving;
    {
        FrameBufferPool pool;
        Buffer a(pool.get(kFrameBytes));
        ASSERT_TRUE(a);
        first = a->data;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 64, 0u);
        std::memset(a->data, 1, kFrameBytes);
        a.reset();
        Buffer again(pool.get(kFrameBytes));
        EXPECT_EQ(again->data, first);
        outliving.reset(pool.get(kFrameBytes));
        ASSERT_TRUE(outliving);
    }
    std::memset(outliving->data, 2, kFrameBytes); // its pool is gone, its memory is not
    outliving.reset();
    QThreadPool::globalInstance()->waitForDone(); // memory being faulted in ahead holds its pool
    FrameBufferPool next;
    Buffer b(next.get(kFrameBytes));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->data, first);
}

// Memory the process holds in RAM.
size_t residentBytes()
{
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? size_t(resident) * size_t(sysconf(_SC_PAGESIZE)) : 0;
}

// The address ranges the process has mapped, adjacent ones joined.
using Ranges = std::vector<std::pair<uintptr_t, uintptr_t>>;
Ranges mappedRanges()
{
    Ranges ranges;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        unsigned long start = 0, end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx", &start, &end) != 2)
            continue;
        if (!ranges.empty() && ranges.back().second == start)
            ranges.back().second = end;
        else
            ranges.emplace_back(start, end);
    }
    return ranges;
}

bool within(const Ranges& ranges, const void* data, size_t bytes)
{
    const auto from = reinterpret_cast<uintptr_t>(data);
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const auto& range) { return range.first <= from && from + bytes <= range.second; });
}

// Memory reserved for a cache about to grow is faulted in at once, before any buffer is asked
// for, and the buffers asked for next are carved from it: all of it is lent before any buffer
// of memory mapped later.
TEST(FrameBuffers, ReservedMemoryIsFaultedInAtOnceAndLentNext)
{
    startWithNoSpareMemory();
    constexpr size_t kReserved = 20 * kFrameBytes;
    FrameBufferPool pool;
    Buffer first(pool.get(kFrameBytes)); // the size to reserve for
    ASSERT_TRUE(first);
    QThreadPool::globalInstance()->waitForDone();
    const Ranges beforeReserving = mappedRanges();
    const size_t before = residentBytes();
    pool.reserve(kReserved);
    QThreadPool::globalInstance()->waitForDone();
    const size_t reserved = residentBytes();
    EXPECT_GE(reserved, before + kReserved) << "the reserved memory was not faulted in";
    // Buffers are lent until one lies in memory mapped after the reservation; those lent from
    // the reserved memory (mapped by the reservation, not before it) hold all of it.
    const Ranges afterReserving = mappedRanges();
    std::vector<Buffer> lent;
    size_t fromReserved = 0;
    for (int k = 0; k < 60; ++k) {
        lent.emplace_back(pool.get(kFrameBytes));
        ASSERT_TRUE(lent.back());
        const uint8_t* data = lent.back()->data;
        if (!within(afterReserving, data, kFrameBytes))
            break;
        if (!within(beforeReserving, data, kFrameBytes))
            fromReserved += kFrameBytes;
        std::memset(lent.back()->data, k, kFrameBytes);
    }
    EXPECT_GE(fromReserved, kReserved) << lent.size() << " buffers lent, " << fromReserved / kFrameBytes
                                       << " of them from the reserved memory";
}

} // namespace
