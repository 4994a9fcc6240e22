// Painting over parts of a decoded frame in its own planes: which parts are repainted for an
// area, and what a repainted frame keeps of the decoded one.
#include "controls/framepatch_p.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <vector>

using namespace kestrova::av;

namespace {

FramePtr flatFrame(AVPixelFormat format, QSize size, const uint8_t (&yuv)[3])
{
    FramePtr frame = newFrame();
    frame->format = format;
    frame->width = size.width();
    frame->height = size.height();
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    for (int p = 0; p < 3; ++p) {
        const int rows = p == 0 ? size.height() : AV_CEIL_RSHIFT(size.height(), d->log2_chroma_h);
        for (int y = 0; y < rows; ++y)
            std::fill_n(frame->data[p] + y * frame->linesize[p], frame->linesize[p], yuv[p]);
    }
    return frame;
}

std::vector<QRect> partsFor(AVPixelFormat format, QSize size, const QRegion& area)
{
    const uint8_t grey[3] = {128, 128, 128};
    const FramePtr frame = flatFrame(format, size, grey);
    return frame ? FramePatcher::partsFor(*frame, area) : std::vector<QRect>{};
}

} // namespace

void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
}

// Each piece of the area is repainted as the whole 16-pixel blocks round it (whole chroma
// samples, and the codec's own blocks) where it lies, pieces far apart apart; blocks that
// overlap are joined. When the parts together are more than half the frame, and for formats
// not repainted in place (4:1:1, to and from which the scaler has only its slow generic path,
// and semi-planar ones), there are none: the frame is converted whole.
TEST(FramePatcher, PartsAreTheAreasWhole16PixelBlocksWhereEachLies)
{
    const QSize qvga(320, 240);
    struct Case {
        const char* what;
        AVPixelFormat format;
        QSize frame;
        QRegion area;
        std::vector<QRect> parts;
    };
    const Case cases[] = {
        {"a bar", AV_PIX_FMT_YUV420P, qvga, QRect(140, 120, 60, 4), {QRect(128, 112, 80, 16)}},
        {"a stopwatch top left and a line lower right", AV_PIX_FMT_YUV420P, qvga,
         QRegion(2, 2, 70, 20) | QRegion(200, 150, 100, 70), {QRect(0, 0, 80, 32), QRect(192, 144, 112, 80)}},
        {"blocks that overlap", AV_PIX_FMT_YUVJ422P, qvga, QRegion(10, 10, 30, 10) | QRegion(35, 18, 20, 5),
         {QRect(0, 0, 64, 32)}},
        {"at the edge of an odd-sized frame", AV_PIX_FMT_YUV444P, QSize(330, 250), QRect(320, 240, 20, 20),
         {QRect(320, 240, 10, 10)}},
        {"beyond the frame", AV_PIX_FMT_YUV420P, qvga, QRect(-40, -40, 30, 30), {}},
        {"just under half the frame", AV_PIX_FMT_YUV420P, qvga, QRect(0, 0, 320, 112), {QRect(0, 0, 320, 112)}},
        {"over half the frame in one part", AV_PIX_FMT_YUV420P, qvga, QRect(0, 0, 320, 130), {}},
        {"over half the frame in two parts", AV_PIX_FMT_YUV420P, qvga,
         QRegion(0, 0, 320, 64) | QRegion(0, 128, 320, 64), {}},
        {"4:1:1", AV_PIX_FMT_YUV411P, qvga, QRect(140, 120, 60, 4), {}},
        {"semi-planar", AV_PIX_FMT_NV12, qvga, QRect(140, 120, 60, 4), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(partsFor(c.format, c.frame, c.area), c.parts) << c.what;
    }
}

// A frame repainted in two parts far apart: outside the parts every sample is the decoded one;
// inside them, away from what was painted, the colour comes back as it was, in the matrix and
// range the frame states (limited BT.709 shifts its chroma by several levels when written back
// as BT.601, full range its levels when written back as limited).
TEST(FramePatcher, RepaintedPartsKeepTheFramesColoursAndTheRestItsSamples)
{
    struct Case {
        const char* what;
        AVPixelFormat format;
        AVColorSpace space;
        AVColorRange range;
    };
    const Case cases[] = {
        {"4:2:0 BT.601 limited", AV_PIX_FMT_YUV420P, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG},
        {"4:2:0 BT.709 limited", AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
        {"4:2:0 BT.601 full", AV_PIX_FMT_YUV420P, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_JPEG},
        {"4:2:2 JPEG", AV_PIX_FMT_YUVJ422P, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED},
        {"4:4:4 BT.709 full", AV_PIX_FMT_YUV444P, AVCOL_SPC_BT709, AVCOL_RANGE_JPEG},
    };
    const QSize size(128, 96);
    const uint8_t colour[3] = {110, 100, 170};   // a warm orange, inside RGB in every matrix and range
    const QPoint dots[] = {{10, 8}, {100, 74}};
    const QRegion area = QRegion(4, 4, 20, 6) | QRegion(90, 70, 20, 10);
    const QRect parts[] = {QRect(0, 0, 32, 16), QRect(80, 64, 32, 16)};
    const auto nearDot = [&](int x, int y) {
        for (const QPoint& dot : dots) {
            if (std::abs(x - dot.x()) < 8 && std::abs(y - dot.y()) < 8)
                return true;
        }
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FramePtr frame = flatFrame(c.format, size, colour);
        ASSERT_TRUE(frame);
        frame->colorspace = c.space;
        frame->color_range = c.range;
        FramePatcher patcher;
        const SharedFrame patched = patcher.patched(*frame, area, [&](QImage& picture, QPoint origin) {
            QPainter painter(&picture);
            for (const QPoint& dot : dots)
                painter.fillRect(QRect(dot - origin, QSize(2, 2)), Qt::blue);
        });
        ASSERT_TRUE(patched);
        const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(c.format);
        int outsideChanged = 0, insideOff = 0;
        for (int p = 0; p < 3; ++p) {
            const int sx = p == 0 ? 0 : d->log2_chroma_w, sy = p == 0 ? 0 : d->log2_chroma_h;
            for (int y = 0; y < AV_CEIL_RSHIFT(size.height(), sy); ++y) {
                for (int x = 0; x < AV_CEIL_RSHIFT(size.width(), sx); ++x) {
                    const int was = frame->data[p][y * frame->linesize[p] + x];
                    const int is = patched->data[p][y * patched->linesize[p] + x];
                    const QPoint at(x << sx, y << sy);
                    const bool inside = parts[0].contains(at) || parts[1].contains(at);
                    outsideChanged += !inside && is != was;
                    insideOff += inside && !nearDot(at.x(), at.y()) && std::abs(is - was) > 2;
                }
            }
        }
        EXPECT_EQ(outsideChanged, 0) << "samples changed outside the parts";
        EXPECT_EQ(insideOff, 0) << "samples off by more than 2 levels around the painting";
        for (const QPoint& dot : dots)
            EXPECT_LT(patched->data[0][dot.y() * patched->linesize[0] + dot.x()], 80) << "no blue dot at " << dot.x();
    }
}
