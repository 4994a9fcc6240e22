#include "controls/framesource.h"
#include "readerclips.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace kestrova;
using namespace kestrova::test;

namespace {

struct ConformanceCase {
    const char* label;
    TestClip clip;
    QStringList remux; // when set: ffmpeg stream-copies the clip with these input options
    QByteArray (*damage)(QByteArray) = nullptr; // when set: the file is read with these bytes
};

// Clears the time flags of the twentieth video PES header of a transport stream: that packet
// carries neither a presentation nor a decode time. The header keeps its length.
QByteArray withUntimedPacket(QByteArray ts)
{
    constexpr int kPacket = 188;
    int pes = 0;
    for (qsizetype at = 0; at + kPacket <= ts.size(); at += kPacket) {
        const auto* p = reinterpret_cast<const uchar*>(ts.constData() + at);
        if (p[0] != 0x47 || !(p[1] & 0x40))
            continue; // no packet start, or no PES starts here
        const int payload = (p[3] & 0x20) ? 5 + p[4] : 4;
        if (payload + 9 <= kPacket && ts.mid(at + payload, 4) == QByteArray::fromHex("000001e0") && pes++ == 20) {
            ts[at + payload + 7] = char(p[payload + 7] & 0x3f);
            break;
        }
    }
    return ts;
}

// Moves the first fragment of a fragmented MP4 to a decode time near -2^63 ticks: the times of
// the file span more than 2^63.
QByteArray withFarFirstFragment(QByteArray mp4)
{
    const qsizetype box = mp4.indexOf("tfdt");
    if (box < 0 || mp4.at(box + 4) != 1) // version 1: a 64-bit time after version and flags
        return {};
    const QByteArray farTime = QByteArray::fromHex("8000000000001000");
    mp4.replace(box + 8, farTime.size(), farTime);
    return mp4;
}

QString damaged(const QString& source, QByteArray (*damage)(QByteArray), const QString& name)
{
    QFile in(source);
    const QByteArray bytes = in.open(QIODevice::ReadOnly) ? damage(in.readAll()) : QByteArray();
    const QString target = testMediaDir() + "/" + name + "-" + QFileInfo(source).fileName();
    QFile out(target);
    if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return QString();
    return target;
}

void PrintTo(const ConformanceCase& c, std::ostream* os) { *os << c.label; }

const ConformanceCase kCases[] = {
    {"h264_bframes_mp4", h264BFramesClip(), {}},
    {"mpeg2_open_gop_ps",
     {"mpeg2_opengop", "mpg", 320, 240, "25", 60,
      {"-c:v", "mpeg2video", "-bf", "2", "-g", "12", "-q:v", "2", "-f", "vob"}}, {}},
    // AVI keeps decode times only: frames are counted, and B-frames reorder them. Open GOPs;
    // the last frame is a key frame, shown after the two B-frames decoded behind it.
    {"mpeg4_bframes_avi",
     {"mpeg4_bframes", "avi", 320, 240, "25", 151,
      {"-c:v", "mpeg4", "-vtag", "DIVX", "-bf", "2", "-g", "50", "-q:v", "4", "-force_key_frames",
       "expr:eq(n,150)"}}, {}},
    // Packed B-frames: a chunk holds a reference frame and a B-frame, and a placeholder chunk of a
    // few bytes follows. (At 151 frames the encoder drops none of the last ones.)
    {"mpeg4_packed_bframes_avi",
     {"mpeg4_packed_bframes", "avi", 320, 240, "25", 151, {"-c:v", "libxvid", "-bf", "2", "-g", "50", "-q:v", "4"}},
     {}},
    // B-pyramid, open GOPs: the decoder drops the leading B-frames of a key frame after a seek.
    {"h264_open_gop_avi",
     {"h264_open_gop", "avi", 320, 240, "25", 150,
      {"-c:v", "libx264", "-bf", "3", "-g", "50", "-x264opts", "open-gop=1", "-crf", "18", "-pix_fmt",
       "yuv420p"}}, {}},
    // The first packets are lost: the frames before the first key frame cannot be shown.
    {"h264_cut_avi",
     {"h264_cut", "avi", 320, 240, "25", 60,
      {"-c:v", "libx264", "-bf", "3", "-g", "25", "-crf", "18", "-pix_fmt", "yuv420p", "-bsf:v",
       "noise=drop=lt(n\\,3)"}}, {}},
    {"mjpeg_avi", {"mjpeg", "avi", 320, 240, "25", 40, {"-c:v", "mjpeg", "-q:v", "3"}}, {}},
    {"dv_avi", dvClip(), {}},
    {"wmv2_asf", {"wmv2", "wmv", 320, 240, "25", 50, {"-c:v", "wmv2", "-q:v", "2", "-g", "12"}}, {}},
    {"h264_interlaced_ts", interlacedTsClip(), {}},
    // Frame durations grow from 20 ms to 60 ms, with B-frames.
    {"h264_vfr_mp4",
     {"h264_vfr", "mp4", 320, 240, "25", 60,
      {"-c:v", "libx264", "-bf", "2", "-g", "12", "-crf", "18", "-bsf:v",
       "setts=pts=PTS+PTS*PTS/30720:dts=DTS+DTS*DTS/30720"}}, {}},
    // Cut mid-GOP by stream copy: an edit list hides the frames before 1.1 s.
    {"h264_edit_list_mp4", h264BFramesClip(), {"-ss", "1.1"}},
    {"jpeg_picture", {"picture", "jpg", 320, 240, "25", 1, {"-c:v", "mjpeg", "-q:v", "2"}}, {}},
    {"bmp_picture", {"picture", "bmp", 320, 240, "25", 1, {}}, {}},
    // Damaged times: read by counting, as exactly as with good times.
    {"h264_untimed_packet_ts",
     {"h264_progressive", "ts", 320, 240, "25", 60,
      {"-c:v", "libx264", "-bf", "2", "-g", "12", "-crf", "18", "-pix_fmt", "yuv420p"}}, {}, withUntimedPacket},
    {"h264_far_fragment_mp4",
     {"h264_fragmented", "mp4", 320, 240, "25", 60,
      {"-c:v", "libx264", "-bf", "2", "-g", "12", "-crf", "18", "-pix_fmt", "yuv420p", "-movflags",
       "frag_keyframe+empty_moov+default_base_moof"}}, {}, withFarFirstFragment},
    // A phone's 10-bit HEVC: the frames are kept at 8 bits in the cache.
    {"hevc_10bit_mp4",
     {"hevc_10bit", "mp4", 320, 240, "25", 60,
      {"-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt", "yuv420p10le", "-x265-params",
       "keyint=12:min-keyint=12:scenecut=0:log-level=error"}}, {}},
    // Frames large enough for the decoder to write them into memory of the reader's own, at a
    // width that is no multiple of the rows' alignment.
    {"h264_large_odd_width_mp4",
     {"h264_large_odd_width", "mp4", 1282, 720, "25", 30,
      {"-c:v", "libx264", "-preset", "ultrafast", "-bf", "2", "-g", "12", "-crf", "18", "-pix_fmt", "yuv420p"}}, {}},
    // A width that is no multiple of 16: the converter writes rows in whole pixel groups.
    {"h264_odd_width_mp4",
     {"h264_odd_width", "mp4", 332, 240, "25", 30, {"-c:v", "libx264", "-bf", "2", "-crf", "18", "-pix_fmt", "yuv420p"}},
     {}},
};

QString remuxed(const QString& source, const QStringList& inputOptions, const QString& name)
{
    const QString target = testMediaDir() + "/" + name + "-" + QFileInfo(source).completeBaseName() + ".mp4";
    if (QFileInfo(target).size() > 0)
        return target;
    // Made under a name of its own and renamed: a cut-off run never leaves a half file behind.
    const QString partial = target + ".part.mp4";
    runAndRead("ffmpeg", QStringList{"-loglevel", "error", "-y"} + inputOptions
                             + QStringList{"-i", source, "-c", "copy", partial});
    QFile::remove(target);
    QFile::rename(partial, target);
    return target;
}

// The bar code of the first frame ffmpeg shows: the number the reader's frame 0 must carry.
int firstShownCode(const QString& path)
{
    QTemporaryDir dir;
    runAndRead("ffmpeg", {"-loglevel", "error", "-i", path, "-frames:v", "1", dir.filePath("first.png")});
    return readFrameIndex(QImage(dir.filePath("first.png")));
}

// Jumps forward, back and at random, steps both ways, then asks for the end.
QList<qint64> visitOrder(qint64 n)
{
    QList<qint64> order = {0, n / 4, n / 2, n - 2, n / 2 - 1, n / 4 + 3, 1};
    std::mt19937 random(7);
    for (int i = 0; i < 20; ++i)
        order << qint64(random() % quint64(n));
    for (qint64 i = n / 3; i < n / 3 + 15; ++i)
        order << i;
    for (qint64 i = 2 * n / 3; i > 2 * n / 3 - 15; --i)
        order << i;
    order << n - 1 << 0;
    for (qint64& i : order)
        i = std::clamp<qint64>(i, 0, n - 1);
    return order;
}

class FrameSourceConformance : public ::testing::TestWithParam<ConformanceCase> {};

TEST_P(FrameSourceConformance, ShowsEveryFrameExactly)
{
    const ConformanceCase& c = GetParam();
    QString path = makeTestClip(c.clip);
    ASSERT_FALSE(path.isEmpty());
    if (!c.remux.isEmpty())
        path = remuxed(path, c.remux, c.label);
    const int firstCode = firstShownCode(path); // before damage: ffmpeg drops frames on bad times
    if (c.damage)
        path = damaged(path, c.damage, c.label);
    ASSERT_FALSE(path.isEmpty());
    const qint64 expectedCount = decodedFrameCount(path);
    ASSERT_GT(expectedCount, 0);
    ASSERT_GE(firstCode, 0);

    QString error;
    const auto source = openFrameSource(path, &error);
    ASSERT_TRUE(source) << error.toStdString();
    const FrameSourceInfo& info = source->info();
    EXPECT_EQ(info.frameCount, expectedCount);
    EXPECT_EQ(QSize(info.width, info.height), QSize(c.clip.width, c.clip.height));
    ASSERT_GT(info.durationMs, 0);
    const qint64 n = info.frameCount;
    EXPECT_EQ(frameIndexAtMs(double(info.durationMs), n, info.durationMs), n - 1);
    if (c.damage) { // the frame rate comes from the frames' durations, not from the damaged times
        EXPECT_NEAR(info.frameRate, c.clip.rate.toDouble(), 0.5);
    }

    QStringList wrong;
    for (qint64 i : visitOrder(n)) {
        const QImage picture = source->frame(i);
        if (picture.format() != QImage::Format_RGB32 || readFrameIndex(picture) != firstCode + i)
            wrong << QString("%1->%2").arg(i).arg(readFrameIndex(picture));
    }
    EXPECT_TRUE(wrong.isEmpty()) << "asked->shown: " << wrong.join(' ').toStdString();
    EXPECT_GT(source->cacheBytes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Containers, FrameSourceConformance, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
