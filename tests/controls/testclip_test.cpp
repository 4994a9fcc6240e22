/*
 * Makes a clip, has ffmpeg extract three of its frames as PNGs and reads the index back from each.
 */
#include "support/testvideo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova::test;

// The bar code survives a lossy codec: frames pulled out by ffmpeg read back their index.
TEST(TestClips, FramesCarryTheirIndex)
{
    const QString clip = makeTestClip({"mjpeg_barcode", "avi", 320, 240, "25", 30, {"-c:v", "mjpeg", "-q:v", "5"}});
    ASSERT_FALSE(clip.isEmpty());
    EXPECT_EQ(makeTestClip({"mjpeg_barcode", "avi", 320, 240, "25", 30, {"-c:v", "mjpeg", "-q:v", "5"}}), clip);
    QTemporaryDir out;
    // Without -vsync 0, ffmpeg would repeat frames to fill the gaps select leaves, and f2.png
    // would no longer be frame 7.
    runAndRead("ffmpeg", {"-loglevel", "error", "-i", clip, "-vf", "select='eq(n\\,0)+eq(n\\,7)+eq(n\\,29)'",
                          "-vsync", "0", out.filePath("f%d.png")});
    EXPECT_EQ(readFrameIndex(QImage(out.filePath("f1.png"))), 0);
    EXPECT_EQ(readFrameIndex(QImage(out.filePath("f2.png"))), 7);
    EXPECT_EQ(readFrameIndex(QImage(out.filePath("f3.png"))), 29);
    // A null picture must give -1, since 0 is a real index.
    EXPECT_EQ(readFrameIndex(QImage()), -1);
}
