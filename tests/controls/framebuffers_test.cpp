#include "controls/framebuffers_p.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace kestrova::av;

namespace {

struct BufferUnref {
    void operator()(AVBufferRef* b) const { av_buffer_unref(&b); }
};
using Buffer = std::unique_ptr<AVBufferRef, BufferUnref>;

constexpr size_t kFrameBytes = 3133440; // a 1080p 4:2:0 picture with the decoder's rims

// A pool's memory comes back: a buffer given back is lent again, one still lent when its pool
// goes keeps its memory, and the next pool carves its buffers from the blocks of the one before.
TEST(FrameBuffers, MemoryIsUsedAgainWithinAPoolAndByTheNext)
{
    releaseSpareFrameMemory(); // none left from other tests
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

} // namespace
