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

// The frame after a forward read is decoded while the caller works on the one it got, whether
// pictures are asked for at the frame's size (stepping) or at a smaller shown size (playback).
TEST(FrameSourceSeek, AForwardReadDecodesTheNextFrameMeanwhile)
{
    const QString path = makeTestClip(h264BFramesClip());
    ASSERT_FALSE(path.isEmpty());
    for (const bool atShownSize : {false, true}) {
        SCOPED_TRACE(atShownSize ? "shownFrame" : "frame");
        const auto source = openFrameSource(path, nullptr, FrameSourceOptions{1});
        ASSERT_TRUE(source);
        const qint64 frameBytes = source->cacheBytes(); // frame 0, read at open
        if (atShownSize)
            source->setShownSize(QSize(source->info().width / 2, source->info().height / 2));
        const auto read = [&](qint64 index) { return atShownSize ? source->shownFrame(index) : source->frame(index); };
        EXPECT_FALSE(read(1).isNull());
        EXPECT_TRUE(waitUntil([&] { return source->cacheBytes() == 3 * frameBytes; })) << "frame 2 was not decoded";
        const QImage second = read(2);
        EXPECT_EQ(second.width(), atShownSize ? source->info().width / 2 : source->info().width);
        if (!atShownSize) {
            EXPECT_EQ(readFrameIndex(second), 2);
        }
        EXPECT_TRUE(waitUntil([&] { return source->cacheBytes() == 4 * frameBytes; })) << "frame 3 was not decoded";
    }
}

// Slow motion played backwards at its rate: while the playhead runs back, filling the cache keeps
// more than its budget, so that each group is decoded from its key frame in time; a step the
// other way gives that back. Reads alone never grow it (the reader would wait for the memory).
// Video at an ordinary rate keeps to the budget.
TEST(FrameSourceSeek, ARunBackThroughSlowMotionKeepsMoreWhileItLasts)
{
    constexpr qint64 kBudget = 256LL * 1024 * 1024; // the cache's default
    for (const QString rate : {"240", "25"}) {
        SCOPED_TRACE(rate.toStdString() + " fps");
        const QString path = makeTestClip(oneLongGroupClip(rate));
        ASSERT_FALSE(path.isEmpty());
        const auto source = openFrameSource(path, nullptr);
        ASSERT_TRUE(source);
        const qint64 last = source->info().frameCount - 1;
        // Reads back past the frames the budget keeps: the later ones are decoded from the key frame.
        for (qint64 k = 0; k <= 100; ++k)
            EXPECT_FALSE(source->frame(last - k).isNull());
        EXPECT_LE(source->cacheBytes(), kBudget);
        // A new run back from near the end, with most of the group ahead of it to fill.
        for (qint64 k = 12; k <= 24; ++k)
            EXPECT_FALSE(source->frame(last - k).isNull());
        while (source->fillAhead()) {
        }
        if (rate == "240")
            EXPECT_GT(source->cacheBytes(), kBudget);
        else
            EXPECT_LE(source->cacheBytes(), kBudget);
        EXPECT_FALSE(source->frame(last - 23).isNull()); // a step forward
        EXPECT_LE(source->cacheBytes(), kBudget);
    }
}
