#include "controls/videowriter.h"
#include "support/testvideo.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// A frame carrying its index as the bar code, drawn so that it reads back correctly once the
// writer has scaled the frame to outputSize.
QImage barFrame(int index, QSize size, QSize outputSize)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 110, 170));
    QPainter painter(&image);
    const double blockWidth = 16.0 * size.width() / outputSize.width();
    const double blockHeight = 16.0 * size.height() / outputSize.height();
    painter.fillRect(QRectF(0, 0, size.width(), blockHeight), Qt::black);
    for (int bit = 0; bit < 8; ++bit) {
        if (index & (1 << bit))
            painter.fillRect(QRectF(bit * blockWidth, 0, blockWidth, blockHeight), Qt::white);
    }
    return image;
}

// The index each decoded frame carries, in decode order.
QList<int> decodedIndexes(const QString& path, const QTemporaryDir& scratch)
{
    runAndRead("ffmpeg", {"-loglevel", "error", "-i", path, "-vsync", "0", scratch.filePath("f%04d.png")});
    QList<int> indexes;
    for (int k = 1; QFile::exists(scratch.filePath(QString("f%1.png").arg(k, 4, 10, QChar('0')))); ++k)
        indexes.append(readFrameIndex(QImage(scratch.filePath(QString("f%1.png").arg(k, 4, 10, QChar('0'))))));
    return indexes;
}

QList<int> sequence(int count)
{
    QList<int> values;
    for (int k = 0; k < count; ++k)
        values.append(k);
    return values;
}

int compressorIndex(const QString& name)
{
    return name.isEmpty() ? -1 : int(videoCompressorNames().indexOf(name));
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

struct RoundTrip {
    const char* label;
    const char* fileName;
    const char* compressor;   // empty = none chosen
    QSize input;
    QSize requested;
    double rate;
    const char* codec;        // what ffprobe reports
    QSize output;
    const char* outputRate;   // empty = not checked (ASF keeps no frame rate of its own)
    const char* aspect = "";  // the display aspect ffprobe reports; empty = not checked
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.label; }

class WriterRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

} // namespace

// Each frame comes back, in order, with the codec, size and rate the file promises.
TEST_P(WriterRoundTrip, FramesReadBackInOrder)
{
    const RoundTrip& c = GetParam();
    const int index = compressorIndex(c.compressor);
    ASSERT_TRUE(QString(c.compressor).isEmpty() || index >= 0) << "not in this build: " << c.compressor;
    QTemporaryDir dir;
    const QString target = dir.filePath(c.fileName);
    constexpr int kFrames = 12;
    {
        VideoWriter writer;
        writer.setOutputFileName(target);
        writer.setCompressorIndex(index);
        writer.setVideoSize(c.requested.width(), c.requested.height());
        writer.setFrameRate(c.rate);
        for (int k = 0; k < kFrames; ++k)
            ASSERT_TRUE(writer.addFrame(barFrame(k, c.input, c.output))) << writer.lastError().toStdString();
        ASSERT_TRUE(writer.close()) << writer.lastError().toStdString();
    }
    EXPECT_EQ(entriesOf(dir.path()), QStringList{c.fileName});

    const VideoProbe p = probeVideo(target);
    EXPECT_EQ(p.codec, c.codec);
    EXPECT_EQ(p.size, c.output);
    EXPECT_EQ(p.frames, kFrames);
    if (*c.outputRate) {
        EXPECT_EQ(p.rate, c.outputRate);
    }
    if (*c.aspect) {
        EXPECT_EQ(p.displayAspect, QString(c.aspect));
    }
    QTemporaryDir frames;
    EXPECT_EQ(decodedIndexes(target, frames), sequence(kFrames));
}

INSTANTIATE_TEST_SUITE_P(Codecs, WriterRoundTrip, ::testing::Values(
    RoundTrip{"mjpeg", "clip.avi", "MJPEG Compressor", {320, 240}, {0, 0}, 25, "mjpeg", {320, 240}, "25/1"},
    RoundTrip{"dv_ntsc_from_small", "dv.avi", "DV Video Encoder", {320, 240}, {0, 0}, 29.97, "dvvideo", {720, 480}, "30000/1001", "4:3"},
    RoundTrip{"dv_ntsc_wide_whatever_rate", "dv.avi", "DV Video Encoder", {640, 360}, {640, 360}, 12, "dvvideo", {720, 480}, "30000/1001", "16:9"},
    RoundTrip{"dv_pal_by_rate", "dv.avi", "DV Video Encoder", {320, 240}, {0, 0}, 25, "dvvideo", {720, 576}, "25/1", "4:3"},
    RoundTrip{"dv_pal_by_height", "dv.avi", "DV Video Encoder", {384, 288}, {768, 576}, 30, "dvvideo", {720, 576}, "25/1", "4:3"},
    RoundTrip{"dv_pal_wide", "dv.avi", "DV Video Encoder", {1024, 576}, {0, 0}, 25, "dvvideo", {720, 576}, "25/1", "16:9"},
    RoundTrip{"mpeg4_odd_size_made_even", "m4.avi", "MPEG-4 Part 2 Video", {321, 241}, {0, 0}, 12.5, "mpeg4", {320, 240}, "25/2"},
    RoundTrip{"ffv1_keeps_odd_size", "ffv1.avi", "FFV1 lossless codec", {321, 241}, {0, 0}, 30, "ffv1", {321, 241}, "30/1"},
    RoundTrip{"huffyuv", "hy.avi", "Huffyuv v2.1.1", {320, 240}, {0, 0}, 30, "huffyuv", {320, 240}, "30/1"},
    RoundTrip{"uncompressed_upright", "raw.avi", "", {320, 240}, {0, 0}, 30, "rawvideo", {320, 240}, "30/1"},
    RoundTrip{"wmv_default", "clip.WMV", "", {320, 240}, {0, 0}, 30, "wmv2", {320, 240}, ""},
    RoundTrip{"wmv_non_asf_codec", "clip.wmv", "MJPEG Compressor", {320, 240}, {0, 0}, 30, "wmv2", {320, 240}, ""},
    RoundTrip{"wmv_asf_codec", "clip.wmv", "Windows Media Video 7", {320, 240}, {0, 0}, 30, "wmv1", {320, 240}, ""}),
    [](const auto& info) { return std::string(info.param.label); });

// The part of a picture brighter than mid grey.
QRect brightArea(const QImage& picture)
{
    QRect area;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qGray(picture.pixel(x, y)) > 128)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// DV holds only 720x480 or 720x576, yet a picture keeps its shape when the file is shown at its
// display aspect: 16:9 for wide pictures, 4:3 for the others, with black bars where the shape
// differs from the frame's.
TEST(VideoWriter, DvKeepsThePictureShape)
{
    const struct {
        QSize picture;
        double rate;
        const char* aspect;
    } cases[] = {
        {{640, 360}, 29.97, "16:9"}, {{1024, 576}, 25, "16:9"}, {{320, 240}, 29.97, "4:3"},
        {{478, 200}, 29.97, "16:9"}, {{480, 320}, 29.97, "4:3"}, {{240, 240}, 25, "4:3"},
        {{180, 320}, 29.97, "4:3"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString label = QString("%1x%2 at %3").arg(c.picture.width()).arg(c.picture.height()).arg(c.rate);
        SCOPED_TRACE(label.toStdString());
        const QString target = dir.filePath(QString("%1x%2.avi").arg(c.picture.width()).arg(c.picture.height()));
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(QColor(230, 230, 230));
        VideoWriter writer;
        writer.setOutputFileName(target);
        writer.setCompressorIndex(compressorIndex("DV Video Encoder"));
        writer.setFrameRate(c.rate);
        for (int k = 0; k < 2; ++k)
            ASSERT_TRUE(writer.addFrame(picture)) << writer.lastError().toStdString();
        ASSERT_TRUE(writer.close()) << writer.lastError().toStdString();
        EXPECT_EQ(probeVideo(target).displayAspect, QString(c.aspect));

        // The first frame as a player shows it: stretched across to its display aspect.
        const QString shown = dir.filePath("shown.png");
        runAndRead("ffmpeg", {"-loglevel", "error", "-y", "-i", target, "-frames:v", "1", "-vf",
                              "scale=trunc(iw*sar/2)*2:ih", shown});
        const QImage frame(shown);
        ASSERT_FALSE(frame.isNull());
        const QRect area = brightArea(frame);
        EXPECT_NEAR(double(area.width()) / area.height(), double(c.picture.width()) / c.picture.height(),
                    0.025 * c.picture.width() / c.picture.height());
        EXPECT_TRUE(area.width() >= frame.width() - 4 || area.height() >= frame.height() - 4)
            << "the picture fills the frame across or down";
        EXPECT_LE(std::abs(area.center().x() - frame.rect().center().x()), 4);
        EXPECT_LE(std::abs(area.center().y() - frame.rect().center().y()), 4);
    }
}

// Frames of another size than the file's are scaled to it, not dropped or stretched off.
TEST(VideoWriter, ScalesFramesOfAnotherSize)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("mixed.avi");
    const QSize output(320, 240);
    const QList<QSize> sizes = {output, {160, 120}, {640, 480}, {320, 180}, output};
    VideoWriter writer;
    writer.setOutputFileName(target);
    writer.setCompressorIndex(compressorIndex("MJPEG Compressor"));
    for (int k = 0; k < sizes.size(); ++k)
        ASSERT_TRUE(writer.addFrame(barFrame(k, sizes[k], output)));
    ASSERT_TRUE(writer.close());
    EXPECT_EQ(probeVideo(target).size, output);
    QTemporaryDir frames;
    EXPECT_EQ(decodedIndexes(target, frames), sequence(sizes.size()));
}

// close() with nothing open, twice, and over an existing file: the target is replaced in one
// step and no temporary is left beside it.
TEST(VideoWriter, CloseIsHarmlessAndReplacesTarget)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("name with 'quotes' and blanks.avi");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();

    VideoWriter writer;
    EXPECT_TRUE(writer.close());
    EXPECT_TRUE(writer.close());
    writer.setOutputFileName(target);
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(writer.addFrame(barFrame(k, {64, 48}, {64, 48})));
    EXPECT_EQ(entriesOf(dir.path()).size(), 2) << "written beside the target until closed";
    EXPECT_TRUE(writer.close());
    EXPECT_TRUE(writer.close());
    EXPECT_EQ(entriesOf(dir.path()), QStringList{QFileInfo(target).fileName()});
    EXPECT_EQ(probeVideo(target).frames, 3);
}

// A file marked as a live recording is written under a recording's temporary name; naming the
// next file ends the mark.
TEST(VideoWriter, ALiveRecordingsTemporaryNameIsMarked)
{
    QTemporaryDir dir;
    VideoWriter writer;
    for (const bool recording : {true, false}) {
        writer.setOutputFileName(dir.filePath(recording ? "lesson.avi" : "export.avi"));
        if (recording)
            writer.setWritesRecording(true);
        ASSERT_TRUE(writer.addFrame(barFrame(0, {64, 48}, {64, 48})));
        const QStringList marked = QDir(dir.path()).entryList({"*.recording.part.avi"});
        EXPECT_EQ(marked.size(), recording ? 1 : 0) << marked.join(", ").toStdString();
        EXPECT_TRUE(writer.close());
    }
    EXPECT_EQ(entriesOf(dir.path()), (QStringList{"export.avi", "lesson.avi"}));
}

// Failures are results: no file name, a null picture, a folder that cannot exist.
TEST(VideoWriter, FailuresAreResultsAndLeaveNothing)
{
    QTemporaryDir dir;
    QFile regular(dir.filePath("regular"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    const QImage frame = barFrame(1, {64, 48}, {64, 48});

    VideoWriter writer;
    EXPECT_FALSE(writer.addFrame(frame));
    EXPECT_FALSE(writer.lastError().isEmpty());

    for (const QString& name : {dir.filePath("regular/out.avi"), dir.filePath("regular/out.wmv")}) {
        VideoWriter inside;
        inside.setOutputFileName(name);
        EXPECT_FALSE(inside.addFrame(frame)) << name.toStdString();
        EXPECT_FALSE(inside.lastError().isEmpty());
        EXPECT_FALSE(inside.addFrame(frame));
        EXPECT_TRUE(inside.close());
    }
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"regular"});

    writer.setOutputFileName(dir.filePath("ok.avi"));
    EXPECT_FALSE(writer.addFrame(QImage()));
    EXPECT_TRUE(writer.addFrame(frame)) << "a failure does not spoil the next file";
    EXPECT_TRUE(writer.close());
    EXPECT_TRUE(QFile::exists(dir.filePath("ok.avi")));
}

namespace {

struct SoundCase {
    const char* label;
    const char* fileName;
    const char* compressor;        // video; empty = the container's default
    const char* audioCompressor;   // empty = the container's default
    int sampleRate;
    int channels;
    bool soundFirst;               // all the sound given before the first frame
    const char* audioCodec;        // what ffprobe reports
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.label; }

class WriterSoundTrack : public ::testing::TestWithParam<SoundCase> {};

// A 440 Hz tone, interleaved.
std::vector<qint16> tone(int sampleFrames, int channels, int sampleRate, qint64 startFrame)
{
    std::vector<qint16> samples(size_t(sampleFrames) * size_t(channels));
    for (int i = 0; i < sampleFrames; ++i) {
        const double t = double(startFrame + i) / sampleRate;
        for (int c = 0; c < channels; ++c)
            samples[size_t(i) * size_t(channels) + size_t(c)] = qint16(8000 * std::sin(2 * M_PI * 440 * t));
    }
    return samples;
}

} // namespace

// The sound track comes back with the codec asked for, the length of the samples given and
// packets interleaved with the video by time, whether the sound was fed along with the frames
// or all of it first.
TEST_P(WriterSoundTrack, ReadsBackBesideTheVideo)
{
    const SoundCase& c = GetParam();
    QTemporaryDir dir;
    const QString target = dir.filePath(c.fileName);
    constexpr int kFrames = 75;   // 3 s at 25 fps
    const int perFrame = c.sampleRate / 25;
    VideoWriter writer;
    writer.setOutputFileName(target);
    writer.setFrameRate(25);
    writer.setCompressorIndex(compressorIndex(c.compressor));
    writer.setAudioFormat(c.sampleRate, c.channels);
    writer.setAudioCompressorIndex(*c.audioCompressor ? int(audioCompressorNames().indexOf(c.audioCompressor)) : -1);
    if (c.soundFirst) {
        const std::vector<qint16> all = tone(perFrame * kFrames, c.channels, c.sampleRate, 0);
        ASSERT_TRUE(writer.addAudioSamples(all.data(), perFrame * kFrames));
    }
    for (int k = 0; k < kFrames; ++k) {
        ASSERT_TRUE(writer.addFrame(barFrame(k, {160, 120}, {160, 120})));
        if (!c.soundFirst) {
            const std::vector<qint16> chunk = tone(perFrame, c.channels, c.sampleRate, qint64(k) * perFrame);
            ASSERT_TRUE(writer.addAudioSamples(chunk.data(), perFrame)) << writer.lastError().toStdString();
        }
    }
    ASSERT_TRUE(writer.close()) << writer.lastError().toStdString();

    const StreamProbe video = probeStream(target, "v:0");
    const StreamProbe audio = probeStream(target, "a:0");
    EXPECT_EQ(probeVideo(target).frames, kFrames);
    EXPECT_EQ(audio.codec, c.audioCodec);
    EXPECT_EQ(audio.sampleRate, c.sampleRate);
    EXPECT_EQ(audio.channels, c.channels);
    // A compressing encoder works in whole frames (at most 2048 samples for these) and primes
    // its first one: the track may be up to one and a half of them off.
    EXPECT_NEAR(audio.seconds(), 3.0, 1.5 * 2048 / c.sampleRate) << "video " << video.seconds();
    EXPECT_NEAR(video.seconds(), 3.0, 0.001);
    EXPECT_LT(worstInterleaveSeconds(target), 0.5);
    EXPECT_EQ(entriesOf(dir.path()), QStringList{c.fileName});
}

INSTANTIATE_TEST_SUITE_P(Containers, WriterSoundTrack, ::testing::Values(
    SoundCase{"avi_pcm_default", "s.avi", "MJPEG Compressor", "", 44100, 2, false, "pcm_s16le"},
    SoundCase{"wmv_wma2_default", "s.wmv", "", "", 44100, 2, false, "wmav2"},
    SoundCase{"wmv_sound_first", "s.wmv", "", "", 48000, 1, true, "wmav2"},
    SoundCase{"avi_adpcm_mono", "s.avi", "MJPEG Compressor", "IMA ADPCM", 22050, 1, false, "adpcm_ima_wav"},
    SoundCase{"avi_wma2_sound_first", "s.avi", "MPEG-4 Part 2 Video", "Windows Media Audio V2", 48000, 2, true,
              "wmav2"},    SoundCase{"avi_mpeg4_pcm_sound_first", "s.avi", "MPEG-4 Part 2 Video", "", 48000, 2, true, "pcm_s16le"}),
    [](const auto& info) { return std::string(info.param.label); });

// No format, no sound: samples are refused and the file has a video stream only.
TEST(VideoWriter, NoSoundTrackUnlessAFormatIsSet)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("silent.avi");
    const std::vector<qint16> samples = tone(100, 2, 44100, 0);
    VideoWriter writer;
    writer.setOutputFileName(target);
    EXPECT_FALSE(writer.addAudioSamples(samples.data(), 100));
    writer.setAudioFormat(0, 2);
    EXPECT_FALSE(writer.addAudioSamples(samples.data(), 100));
    ASSERT_TRUE(writer.addFrame(barFrame(0, {64, 48}, {64, 48})));
    EXPECT_TRUE(writer.close());
    EXPECT_EQ(probeStream(target, "v:0").packets, 1);
    EXPECT_TRUE(probeStream(target, "a:0").codec.isEmpty());
}
