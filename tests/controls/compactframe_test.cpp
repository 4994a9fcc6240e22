/*
 * Checks how decoded frames of more than 8 bits a sample are narrowed to 8-bit planar ones. The
 * format table is tested first, then a tiny frame whose samples can be worked out by hand, then a
 * large one narrowed with a shared buffer pool. The frames are built directly in memory, so no
 * decoder or clip is involved, and results are read back through each plane's own line size.
 */
#include "controls/compactframe_p.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <gtest/gtest.h>

using namespace kestrova::av;

namespace {

TEST(CompactFrame, DeepPlanarFormatsKeepTheirPlanesAtEightBits)
{
    const struct {
        AVPixelFormat deep;
        // AV_PIX_FMT_NONE stands for "no narrower format", so the frame is left as it is.
        AVPixelFormat kept;
    } cases[] = {
        {AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_YUV420P}, {AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_YUV422P},
        {AV_PIX_FMT_YUV444P12LE, AV_PIX_FMT_YUV444P}, {AV_PIX_FMT_GRAY10LE, AV_PIX_FMT_GRAY8},
        {AV_PIX_FMT_YUV420P16LE, AV_PIX_FMT_YUV420P},
        // Kept as they are: 8 bits already, big-endian, two planes, alpha, RGB.
        {AV_PIX_FMT_YUV420P, AV_PIX_FMT_NONE},       {AV_PIX_FMT_YUV420P10BE, AV_PIX_FMT_NONE},
        {AV_PIX_FMT_P010LE, AV_PIX_FMT_NONE},        {AV_PIX_FMT_YUVA420P10LE, AV_PIX_FMT_NONE},
        {AV_PIX_FMT_GBRP10LE, AV_PIX_FMT_NONE},      {AV_PIX_FMT_RGB48LE, AV_PIX_FMT_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compactFormatOf(c.deep), c.kept) << av_get_pix_fmt_name(c.deep);
}

TEST(CompactFrame, SamplesAreRoundedAndPropertiesKept)
{
    FramePtr deep = newFrame();
    deep->format = AV_PIX_FMT_YUV420P10LE;
    deep->width = 6; // odd chroma width: 3
    deep->height = 2;
    // Format, width and height must be set before this call, which sizes the planes from them.
    ASSERT_GE(av_frame_get_buffer(deep.get(), 0), 0);
    // Ten bits become eight as (v + 2) >> 2, capped at 255: 1 gives 0, 2 gives 1, 513 gives 128,
    // and 1023 would give 256 without the cap.
    const uint16_t luma[] = {0, 1, 2, 513, 1021, 1023};
    // The line size counts bytes and may include padding, so the row offset is added before the
    // cast to 16-bit samples.
    for (int y = 0; y < 2; ++y)
        std::copy(std::begin(luma), std::end(luma), reinterpret_cast<uint16_t*>(deep->data[0] + y * deep->linesize[0]));
    // At 4:2:0 a 6x2 picture has one chroma row of three samples, so no row loop is needed.
    for (int plane : {1, 2})
        std::fill_n(reinterpret_cast<uint16_t*>(deep->data[plane]), 3, uint16_t(512));
    // These values differ from a new frame's defaults, so a property that is not copied shows up.
    deep->pts = 4711;
    deep->color_range = AVCOL_RANGE_JPEG;
    deep->colorspace = AVCOL_SPC_BT709;

    const FramePtr kept = compactFrame(*deep);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->format, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(kept->pts, 4711);
    EXPECT_EQ(kept->color_range, AVCOL_RANGE_JPEG);
    EXPECT_EQ(kept->colorspace, AVCOL_SPC_BT709);
    const uint8_t expected[] = {0, 0, 1, 128, 255, 255};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(kept->data[0][y * kept->linesize[0] + x], expected[x]) << "at " << x << "," << y;
    }
    EXPECT_EQ(kept->data[1][2], 128);
    EXPECT_EQ(kept->data[2][2], 128);
    // Twelve luma bytes and two chroma planes of three make 18, without row padding.
    EXPECT_EQ(keptFrameBytes(AV_PIX_FMT_YUV420P10LE, 6, 2), 6 * 2 + 2 * 3);
}

} // namespace

namespace {

// Large frames are narrowed in bands on several threads, each band with the pool's buffers: every
// sample of every plane comes out as one thread alone would make it.
TEST(CompactFrame, LargeFramesFromThePoolMatchEverySample)
{
    FramePtr deep = newFrame();
    deep->format = AV_PIX_FMT_YUV422P10LE;
    deep->width = 1920;
    deep->height = 1081; // bands of unequal height
    ASSERT_GE(av_frame_get_buffer(deep.get(), 0), 0);
    // Neighbours differ by 7 across and 13 down, more than one 8-bit step, so a shifted sample or
    // row shows.
    const auto sampleAt = [](int plane, int x, int y) { return uint16_t((x * 7 + y * 13 + plane * 101) % 1024); };
    // 4:2:2 halves chroma in width only, so all three planes have 1081 rows.
    const int widths[] = {1920, 960, 960};
    for (int plane = 0; plane < 3; ++plane) {
        for (int y = 0; y < 1081; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(deep->data[plane] + y * deep->linesize[plane]);
            for (int x = 0; x < widths[plane]; ++x)
                row[x] = sampleAt(plane, x, y);
        }
    }
    FrameBufferPool pool;
    for (int round = 0; round < 2; ++round) { // the second takes the buffer the first gave back
        const FramePtr kept = compactFrame(*deep, &pool);
        ASSERT_TRUE(kept);
        ASSERT_EQ(kept->format, AV_PIX_FMT_YUV422P);
        // Mismatches are counted and checked once a round, so a broken band gives one failure, not
        // thousands.
        int wrong = 0;
        for (int plane = 0; plane < 3; ++plane) {
            for (int y = 0; y < 1081; ++y) {
                for (int x = 0; x < widths[plane]; ++x) {
                    const int expected = std::min(255, (sampleAt(plane, x, y) + 2) >> 2);
                    wrong += kept->data[plane][y * kept->linesize[plane] + x] != expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "round " << round;
    }
}

} // namespace
