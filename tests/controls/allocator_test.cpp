// Large blocks (decoded frames, pictures) go back to the system when freed, however large the
// blocks freed before them were.
#include "controls/largeblocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

using namespace kestrova;

namespace {

// Bytes held in blocks mapped on their own.
size_t mappedBytes() { return mallinfo2().hblkhd; }

} // namespace

TEST(Allocator, LargeBlocksAreMappedOnTheirOwnAfterLargerOnesWereFreed)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator serves every block";
#endif
    returnLargeBlocksWhenFreed();
    for (const size_t bytes : {size_t(33) << 20, size_t(8) << 20, kLargeBlockBytes}) {
        SCOPED_TRACE(bytes);
        const size_t before = mappedBytes();
        void* block = std::malloc(bytes);
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, bytes);
        EXPECT_GE(mappedBytes(), before + bytes) << "served from a heap that keeps it after free";
        std::free(block);
        EXPECT_EQ(mappedBytes(), before);
    }
}
