// An AVI whose writer left frame slots empty (every fourth frame missing here): each empty slot is
// a frame showing the previous picture again, so the count and the times are the container's.
#include "controls/framesource.h"
#include "readerclips.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {
// 60 slots at 30 fps; slots 1, 5, 9, ... hold no picture.
TestClip gappedClip(const QString& name, const QStringList& codec)
{
    return {name, "avi", 320, 240, "30", 60, codec + QStringList{"-bsf:v", "noise=drop=eq(mod(n\\,4)\\,1)"}};
}

// The bar code each frame shows: an empty slot shows the slot before it.
int expectedPicture(int frame) { return frame % 4 == 1 ? frame - 1 : frame; }
} // namespace

TEST(GappedAvi, EmptySlotsRepeatThePreviousPictureInOrderAndWhenSought)
{
    const TestClip clips[] = {
        gappedClip("gapped_mjpeg", {"-c:v", "mjpeg", "-q:v", "3"}),           // the AVI's own index
        gappedClip("gapped_mpeg4", {"-c:v", "mpeg4", "-g", "1", "-q:v", "3"}), // read packet by packet
    };
    for (const TestClip& clip : clips) {
        SCOPED_TRACE(clip.name.toStdString());
        const QString path = makeTestClip(clip);
        ASSERT_FALSE(path.isEmpty());
        const auto source = openFrameSource(path);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->info().frameCount, 60);
        EXPECT_EQ(source->info().durationMs, 2000);

        QList<int> expected;
        for (int i = 0; i < 60; ++i)
            expected << expectedPicture(i);
        EXPECT_EQ(framesOf(path), expected);
        for (const int target : {57, 5, 1, 0, 33, 59, 9}) {
            EXPECT_EQ(readFrameIndex(source->frame(target)), expectedPicture(target)) << target;
        }
    }
}
