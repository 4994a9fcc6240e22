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
