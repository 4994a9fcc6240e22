// How many threads a step's picture converts on, beside each threading of the decoder: one beside
// frame threads that decode the frames after it meanwhile (bands there only add thread switches
// and slow the forward step), bands everywhere else.
#include "controls/ffmpegframesource_p.h"
#include "readerclips.h"

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::av;
using namespace kestrova::test;

namespace {

constexpr int kInBands = 0; // as many threads as suit the size

TEST(StepConversion, OneThreadBesideADecoderThatDecodesAheadUnlessThePictureIs4K)
{
    struct Case {
        bool decodesAhead;
        int width;
        int height;
        int threads;
    };
    const Case cases[] = {
        {true, 320, 240, 1},       {true, 1920, 1080, 1},  {true, 3839, 2160, 1},
        {true, 3840, 2160, kInBands}, {true, 7680, 4320, kInBands},
        {false, 320, 240, kInBands},  {false, 1920, 1080, kInBands}, {false, 3840, 2160, kInBands},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stepConversionThreads(c.decodesAhead, c.width, c.height), c.threads)
            << (c.decodesAhead ? "decoding ahead, " : "decoding in step, ") << c.width << "x" << c.height;
    }
}

// The reader makes the choice from the threading its decoder really runs with.
TEST(StepConversion, FollowsTheDecodersThreading)
{
    struct Case {
        const char* label;
        TestClip clip;
        int decoderThreads;
        int conversionThreads;
    };
    const Case cases[] = {
        {"H.264 on frame threads", h264BFramesClip(), 4, 1},
        {"H.264 on the calling thread", h264BFramesClip(), 1, kInBands},
        {"MJPEG, pictures standing alone: slices only", {"mjpeg_silent", "avi", 64, 48, "25", 5, {"-c:v", "mjpeg"}}, 4,
         kInBands},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = makeTestClip(c.clip);
        ASSERT_FALSE(path.isEmpty());
        FfmpegFrameSource source;
        QString error;
        ASSERT_TRUE(source.open(path, std::nullopt, FrameSourceOptions{c.decoderThreads}, &error))
            << error.toStdString();
        EXPECT_EQ(source.conversionThreads(), c.conversionThreads);
    }
}

} // namespace
