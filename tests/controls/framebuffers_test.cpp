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

#include <sys/mman.h>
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

// Address ranges, adjacent ones joined.
using Ranges = std::vector<std::pair<uintptr_t, uintptr_t>>;

// The memory the process has asked the system to back with huge pages: the frame pools' blocks,
// which nothing else in the process (the allocator, thread stacks, a sanitizer's own memory)
// asks for. Other memory is mapped and unmapped meanwhile, so that a block may be mapped where
// such memory was a moment before: the pools' blocks are told apart by this mark, not by being
// new.
Ranges frameMemory()
{
    Ranges ranges;
    std::ifstream smaps("/proc/self/smaps");
    unsigned long start = 0, end = 0;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long from = 0, to = 0;
        char space = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx%c", &from, &to, &space) == 3 && space == ' ') {
            start = from;
            end = to;
        } else if (line.rfind("VmFlags:", 0) == 0 && (line + ' ').find(" hg ") != std::string::npos) {
            if (!ranges.empty() && ranges.back().second == start)
                ranges.back().second = end;
            else
                ranges.emplace_back(start, end);
        }
    }
    return ranges;
}

bool within(const Ranges& ranges, const void* data, size_t bytes)
{
    const auto from = reinterpret_cast<uintptr_t>(data);
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const auto& range) { return range.first <= from && from + bytes <= range.second; });
}

// The parts of `after` outside `before` (whose ranges each lie inside one of `after`).
Ranges added(const Ranges& after, const Ranges& before)
{
    Ranges result;
    for (auto [from, to] : after) {
        for (const auto& [b, e] : before) {
            if (b >= to || e <= from)
                continue;
            if (b > from)
                result.emplace_back(from, b);
            from = std::max(from, e);
        }
        if (from < to)
            result.emplace_back(from, to);
    }
    return result;
}

// How many bytes of `ranges` are in RAM.
size_t residentBytes(const Ranges& ranges)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    size_t resident = 0;
    for (const auto& [from, to] : ranges) {
        std::vector<unsigned char> pages((to - from) / page);
        if (mincore(reinterpret_cast<void*>(from), to - from, pages.data()) != 0)
            continue;
        resident += page * size_t(std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; }));
    }
    return resident;
}

// Memory reserved for a cache about to grow is faulted in at once, before any buffer is asked
// for, and the buffers asked for next are carved from it: all of it is lent before any buffer
// of memory mapped later. Both are measured on the pools' own memory alone.
TEST(FrameBuffers, ReservedMemoryIsFaultedInAtOnceAndLentNext)
{
    startWithNoSpareMemory();
    constexpr size_t kReserved = 20 * kFrameBytes;
    FrameBufferPool pool;
    Buffer first(pool.get(kFrameBytes)); // the size to reserve for
    ASSERT_TRUE(first);
    QThreadPool::globalInstance()->waitForDone();
    const Ranges beforeReserving = frameMemory();
    if (!within(beforeReserving, first->data, kFrameBytes))
        GTEST_SKIP() << "the system marks no memory for huge pages";
    pool.reserve(kReserved);
    QThreadPool::globalInstance()->waitForDone();
    const Ranges afterReserving = frameMemory();
    const Ranges reservedMemory = added(afterReserving, beforeReserving);
    EXPECT_GE(residentBytes(reservedMemory), kReserved) << "the reserved memory was not faulted in";
    // Buffers are lent until one lies in memory mapped after the reservation; those lent from
    // the reserved memory hold all of it.
    std::vector<Buffer> lent;
    size_t fromReserved = 0;
    for (int k = 0; k < 60; ++k) {
        lent.emplace_back(pool.get(kFrameBytes));
        ASSERT_TRUE(lent.back());
        const uint8_t* data = lent.back()->data;
        if (!within(afterReserving, data, kFrameBytes))
            break;
        if (within(reservedMemory, data, kFrameBytes))
            fromReserved += kFrameBytes;
        std::memset(lent.back()->data, k, kFrameBytes);
    }
    EXPECT_GE(fromReserved, kReserved) << lent.size() << " buffers lent, " << fromReserved / kFrameBytes
                                       << " of them from the reserved memory";
}

} // namespace
