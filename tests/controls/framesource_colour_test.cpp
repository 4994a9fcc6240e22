#include "controls/framesource.h"
#include "controls/timeline.h"
#include "controls/videowriter.h"
#include "support/waiting.h"
#include "readerclips.h"
#include "support/files.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// One frame as the ffmpeg program converts it with swscale's generic bilinear scaler, BGRA bytes
// (the memory order of QImage::Format_RGB32).
QByteArray referenceFrame(const QString& path, qint64 index)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-loglevel", "error", "-i", path, "-vf", QString("select=eq(n\\,%1)").arg(index),
                            "-frames:v", "1", "-sws_flags", "bilinear", "-pix_fmt", "bgra", "-f", "rawvideo", "-"});
    if (!ffmpeg.waitForFinished(2 * kestrova::test::kPatienceMs) || ffmpeg.exitCode() != 0)
        return {};
    return ffmpeg.readAllStandardOutput();
}

// The largest difference in any colour channel of any pixel.
int maxChannelDifference(const QImage& picture, const QByteArray& reference)
{
    int worst = 0;
    const int rowBytes = picture.width() * 4;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* ours = picture.constScanLine(y);
        const auto* theirs = reinterpret_cast<const uchar*>(reference.constData()) + qsizetype(y) * rowBytes;
        for (int x = 0; x < rowBytes; ++x) {
            if (x % 4 != 3) // the fourth byte is alpha in one, padding in the other
                worst = std::max(worst, std::abs(int(ours[x]) - int(theirs[x])));
        }
    }
    return worst;
}

// Uncompressed 4:1:1 at a width other than DV's: 84 chroma samples a row, or a width that is not
// a whole number of chroma samples (the last one covers fewer pixels).
TestClip rawFourOneOneClip(int width)
{
    return {QString("raw411_w%1").arg(width), "avi", width, 96, "25", 12,
            {"-c:v", "rawvideo", "-pix_fmt", "yuv411p"}};
}

// An MPEG-2 clip whose colour description names a matrix (199) that no list knows, as a damaged
// stream can: the number is patched into each sequence display extension.
QString clipWithColourSpace199(const QString& folder)
{
    const QString made = makeTestClip({"mpeg2_bt709", "mpg", 320, 240, "25", 12,
        {"-c:v", "mpeg2video", "-g", "4", "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"}});
    QByteArray bytes = fileBytes(made);
    const QByteArray extension("\x00\x00\x01\xb5", 4);
    for (qsizetype at = bytes.indexOf(extension); at >= 0 && at + 7 < bytes.size(); at = bytes.indexOf(extension, at + 4)) {
        const uchar kind = uchar(bytes[at + 4]);
        if ((kind >> 4) == 2 && (kind & 1))   // a sequence display extension with a colour description
            bytes[at + 7] = char(199);
    }
    const QString damaged = folder + "/colour space 199.mpg";
    return putFile(damaged, bytes) ? damaged : QString();
}

} // namespace

// A colour space number outside every known list reads as unspecified: the pictures decode, and
// a cut of them is written, with every frame's own bar code.
TEST(FrameSourceColour, AnUnknownColourSpaceReadsAsUnspecified)
{
    QTemporaryDir folder;
    const QString clip = clipWithColourSpace199(folder.path());
    ASSERT_FALSE(clip.isEmpty());
    EXPECT_EQ(framesOf(clip), run(0, 11));
    const QString cut = folder.filePath("cut.avi");
    const std::atomic<bool> cancel{false};
    const TimelineRequest request{{{clip, 0, 10000}}, cut, int(videoCompressorNames().indexOf("MJPEG Compressor"))};
    ASSERT_EQ(writeTimeline(request, cancel).outcome, TimelineOutcome::Completed);
    EXPECT_EQ(framesOf(cut), run(0, 11));
}

// 4:1:1 pictures (DV) take their own conversion path; its colours stay within a few levels of
// swscale's generic conversion, and every frame still carries its own bar code.
TEST(FrameSourceColour, FourOneOneFramesMatchTheGenericConversion)
{
    for (const TestClip& clip : {dvClip(), rawFourOneOneClip(336), rawFourOneOneClip(718)}) {
        SCOPED_TRACE(clip.name.toStdString());
        const QString path = makeTestClip(clip);
        ASSERT_FALSE(path.isEmpty());
        QString error;
        auto source = openFrameSource(path, &error);
        ASSERT_TRUE(source) << error.toStdString();
        const qint64 last = source->info().frameCount - 1;
        for (qint64 index : {qint64(0), qint64(5), last}) {
            const QImage picture = source->frame(index);
            ASSERT_EQ(picture.size(), QSize(clip.width, clip.height));
            EXPECT_EQ(readFrameIndex(picture), index);
            const QByteArray reference = referenceFrame(path, index);
            ASSERT_EQ(reference.size(), qsizetype(clip.width) * clip.height * 4) << "frame " << index;
            EXPECT_LE(maxChannelDifference(picture, reference), 3) << "frame " << index;
        }
    }
}
