// How much a seek decodes: from the key frame before the target, not a group of pictures
// earlier. Every frame decoded lands in the cache, so its size counts them.
#include "controls/framesource.h"
#include "readerclips.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::test;

// MP4 with B-frames stamps its packets' decode times a reorder delay before the times its index
// holds for them.
TEST(FrameSourceSeek, StartsAtTheKeyFrameBeforeTheTarget)
{
    const QString path = makeTestClip(h264BFramesClip());   // a key frame every 12 frames
    ASSERT_FALSE(path.isEmpty());
    const auto source = openFrameSource(path, nullptr, FrameSourceOptions{1});
    ASSERT_TRUE(source);
    const qint64 frameBytes = source->cacheBytes();   // frame 0, read at open
    ASSERT_GT(frameBytes, 0);
    EXPECT_EQ(readFrameIndex(source->frame(40)), 40);
    // Frame 0 and frames 36..40; a seek that landed on the key frame at 24 would add 12.
    EXPECT_LE(source->cacheBytes(), 6 * frameBytes);
}
