#include "controls/codectable.h"
#include "controls/videowriter.h"
#include "support/testvideo.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kestrova;

// The order users see is fixed, and each name is offered exactly when this FFmpeg can encode it.
TEST(CodecTable, OrderAndAvailability)
{
    const QStringList order = {"DV Video Encoder", "MJPEG Compressor", "Huffyuv v2.1.1", "FFV1 lossless codec",
        "Microsoft MPEG-4 Video Codec V2", "Microsoft MPEG-4 Video Codec V3", "MPEG-4 Part 2 Video",
        "Windows Media Video 7", "Windows Media Video 8"};
    QStringList tableNames;
    QStringList encodable;
    const QString encoders = test::runAndRead("ffmpeg", {"-hide_banner", "-encoders"});
    ASSERT_FALSE(encoders.isEmpty());
    for (const CodecEntry& entry : codecTable()) {
        tableNames.append(entry.displayName);
        if (encoders.contains(QRegularExpression(QString(" %1 ").arg(entry.encoder))))
            encodable.append(entry.displayName);
    }
    EXPECT_EQ(tableNames, order);
    EXPECT_EQ(videoCompressorNames(), encodable);
    EXPECT_TRUE(videoCompressorNames().contains("MJPEG Compressor"));
    EXPECT_TRUE(videoCompressorNames().contains("DV Video Encoder"));
}

TEST(CodecTable, FrameRatesBecomeExactRationals)
{
    const struct {
        double fps;
        FrameRate expected;
    } cases[] = {
        {30, {30, 1}}, {25, {25, 1}}, {29.97, {30000, 1001}}, {23.976, {24000, 1001}},
        {59.94, {60000, 1001}}, {12.5, {25, 2}}, {7.5, {15, 2}}, {0, {30, 1}}, {-4, {30, 1}},
    };
    for (const auto& c : cases) {
        const FrameRate rate = frameRateFromDouble(c.fps);
        EXPECT_EQ(rate, c.expected) << c.fps << " gave " << rate.num << "/" << rate.den;
    }
}

// Pictures of non-square pixels keep the display aspect they show at: a codec that keeps their
// size states their pixels' shape (made good for a trimmed odd width), DV states the shape of its
// 4:3 or 16:9 frame. Square pixels and a requested size state none. DV keeps a square picture's
// shape in bands inside its nearest frame (a 3:2 camera's 720x480, a canvas requested at 720x480);
// a picture at a DV frame size whose pixels nobody stated is taken for a 4:3 DV frame.
TEST(CodecTable, OutputKeepsThePicturesDisplayAspect)
{
    const int mjpeg = int(videoCompressorNames().indexOf("MJPEG Compressor"));
    const int dv = int(videoCompressorNames().indexOf("DV Video Encoder"));
    const struct {
        const char* name;
        int compressor;
        QSize requested;
        QSize picture;
        SampleAspect aspect;
        QSize size;
        SampleAspect written;
        QRect filled;
    } cases[] = {
        {"16:9 DV through MJPEG", mjpeg, {}, {720, 480}, {32, 27}, {720, 480}, {32, 27}, {0, 0, 720, 480}},
        {"16:9 DV uncompressed", -1, {}, {720, 480}, {32, 27}, {720, 480}, {32, 27}, {0, 0, 720, 480}},
        {"odd width trimmed", mjpeg, {}, {721, 480}, {32, 27}, {720, 480}, {1442, 1215}, {0, 0, 720, 480}},
        {"square stated", mjpeg, {}, {640, 480}, {1, 1}, {640, 480}, {}, {0, 0, 640, 480}},
        {"square unstated", mjpeg, {}, {640, 480}, {}, {640, 480}, {}, {0, 0, 640, 480}},
        {"size requested", mjpeg, {640, 360}, {720, 480}, {32, 27}, {640, 360}, {}, {0, 0, 640, 360}},
        {"16:9 NTSC DV", dv, {}, {720, 480}, {32, 27}, {720, 480}, {32, 27}, {0, 0, 720, 480}},
        {"4:3 NTSC DV", dv, {}, {720, 480}, {8, 9}, {720, 480}, {8, 9}, {0, 0, 720, 480}},
        {"16:9 PAL DV", dv, {}, {720, 576}, {64, 45}, {720, 576}, {64, 45}, {0, 0, 720, 576}},
        {"HDV into DV", dv, {}, {1440, 1080}, {4, 3}, {720, 480}, {32, 27}, {0, 0, 720, 480}},
        {"unstated DV frame", dv, {}, {720, 480}, {}, {720, 480}, {8, 9}, {0, 0, 720, 480}},
        {"3:2 square camera into DV", dv, {}, {720, 480}, {1, 1}, {720, 480}, {8, 9}, {0, 26, 720, 426}},
        {"5:4 square camera into PAL DV", dv, {}, {720, 576}, {1, 1}, {720, 576}, {16, 15}, {20, 0, 676, 576}},
        {"DV's size requested", dv, {720, 480}, {720, 480}, {}, {720, 480}, {8, 9}, {0, 26, 720, 426}},
    };
    ASSERT_GE(mjpeg, 0);
    ASSERT_GE(dv, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OutputPlan plan = planOutput("out.avi", c.compressor, c.requested, c.picture, 29.97, c.aspect);
        EXPECT_EQ(plan.size, c.size);
        EXPECT_EQ(plan.sampleAspect, c.written) << plan.sampleAspect.num << ":" << plan.sampleAspect.den;
        EXPECT_EQ(plan.picture, c.filled);
    }
}
