// How much a read decodes: a seek from the key frame before the target, not a group of pictures
// earlier; a read frame after frame, the next frame as well, meanwhile. Every frame decoded lands
// in the cache, so its size counts them.
#include "controls/framesource.h"
#include "readerclips.h"
#include "support/waiting.h"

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

// The frame after a forward read is decoded while the caller works on the one it got.
TEST(FrameSourceSeek, AForwardReadDecodesTheNextFrameMeanwhile)
{
    const QString path = makeTestClip(h264BFramesClip());
    ASSERT_FALSE(path.isEmpty());
    const auto source = openFrameSource(path, nullptr, FrameSourceOptions{1});
    ASSERT_TRUE(source);
    const qint64 frameBytes = source->cacheBytes(); // frame 0, read at open
    EXPECT_EQ(readFrameIndex(source->frame(1)), 1);
    EXPECT_TRUE(waitUntil([&] { return source->cacheBytes() == 3 * frameBytes; })) << "frame 2 was not decoded";
    EXPECT_EQ(readFrameIndex(source->frame(2)), 2);
    EXPECT_TRUE(waitUntil([&] { return source->cacheBytes() == 4 * frameBytes; })) << "frame 3 was not decoded";
}
