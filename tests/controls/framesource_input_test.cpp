#include "controls/drivepaths.h"
#include "controls/framesource.h"
#include "readerclips.h"
#include "support/waiting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray headOf(const QString& path, double fraction)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(qint64(double(file.size()) * fraction));
}

// Every bad input fails with a message, without reading past what it is or waiting on it (a
// FIFO's writer, a network's answer): within a time only a hang reaches, on any machine.
TEST(FrameSourceInput, RefusesWhatIsNotAReadableLocalVideo)
{
    QTemporaryDir dir;
    const QString clip = makeTestClip(h264BFramesClip());
    ASSERT_FALSE(clip.isEmpty());
    const struct {
        const char* label;
        std::function<QString()> make;
    } cases[] = {
        {"text named .avi", [&] { const QString p = dir.filePath("notes.avi");
                                  writeFile(p, QByteArray("not a video at all\n").repeated(200)); return p; }},
        {"truncated mp4", [&] { const QString p = dir.filePath("cut.mp4"); writeFile(p, headOf(clip, 0.6)); return p; }},
        {"empty file", [&] { const QString p = dir.filePath("empty.mp4"); writeFile(p, {}); return p; }},
        // A real picture, but of a kind the program does not read (only JPEG and BMP).
        {"targa picture", [&] { const QString p = dir.filePath("still.tga");
                                runAndRead("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=size=64x48",
                                                      "-frames:v", "1", p});
                                EXPECT_GT(QFileInfo(p).size(), 0);
                                return p; }},
        // A JPEG whose Huffman table two stray bytes spoil: it opens, but no picture decodes.
        {"undecodable jpeg", [&] { const QString p = dir.filePath("spoilt.jpg");
                                   runAndRead("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=size=48x32",
                                                         "-frames:v", "1", "-c:v", "mjpeg", p});
                                   QFile file(p);
                                   QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                                   const qsizetype table = bytes.indexOf("\xff\xc4");
                                   EXPECT_GT(table, 0);
                                   writeFile(p, bytes.insert(table + 58, "\x01P", 2)); return p; }},
        {"fifo", [&] { const QString p = dir.filePath("pipe.mp4");
                       ::mkfifo(QFile::encodeName(p).constData(), 0600); return p; }},
        {"folder", [&] { return dir.path(); }},
        {"device", [] { return QString("/dev/zero"); }},
        {"web address", [] { return QString("http://127.0.0.1:9/clip.mp4"); }},
        {"protocol prefix", [&] { return "concat:" + clip + "|" + clip; }},
        {"missing file", [&] { return dir.filePath("gone.mp4"); }},
    };
    for (const auto& c : cases) {
        const QString path = c.make();
        QElapsedTimer timer;
        timer.start();
        QString error;
        const auto source = openFrameSource(path, &error);
        EXPECT_FALSE(source) << c.label;
        EXPECT_FALSE(error.isEmpty()) << c.label;
        EXPECT_LT(timer.elapsed(), kPatienceMs) << c.label;
    }
}

// A video in a format the program does not read is refused with the format's name, not with
// FFmpeg's "Invalid argument".
TEST(FrameSourceInput, AFormatThatIsNotReadIsNamed)
{
    QTemporaryDir dir;
    const struct { const char* name; const char* muxer; const char* codec; const char* format; } cases[] = {
        {"swing.mkv", "matroska", "mjpeg", "Matroska / WebM"},
        {"swing.flv", "flv", "flv", "FLV (Flash Video)"},
        {"matroska named.avi", "matroska", "mjpeg", "Matroska / WebM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        runAndRead("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25", "-frames:v", "5",
                              "-c:v", c.codec, "-f", c.muxer, path});
        ASSERT_GT(QFileInfo(path).size(), 0);
        QString error;
        EXPECT_FALSE(openFrameSource(path, &error));
        EXPECT_EQ(error, QString("cannot open %1: files in the %2 format are not read").arg(path, c.format));
    }
}

// A transport stream cut in the middle opens with the frames before the cut, still exact.
TEST(FrameSourceInput, DamagedStreamOpensAsFarAsReadable)
{
    QTemporaryDir dir;
    const QString clip = makeTestClip(interlacedTsClip());
    ASSERT_FALSE(clip.isEmpty());
    const QString cut = dir.filePath("cut.ts");
    ASSERT_TRUE(writeFile(cut, headOf(clip, 0.5)));
    QString error;
    const auto source = openFrameSource(cut, &error);
    ASSERT_TRUE(source) << error.toStdString();
    const qint64 n = source->info().frameCount;
    EXPECT_GT(n, 10);
    EXPECT_LT(n, interlacedTsClip().frames);
    for (qint64 i : {n / 2, qint64(3), n / 3})
        EXPECT_EQ(readFrameIndex(source->frame(i)), i);
    EXPECT_FALSE(source->frame(n - 1).isNull());
}

// Deinterlacing changes interlaced pictures only, keeps the frame, and switching back restores it.
TEST(FrameSourceInput, DeinterlaceTouchesInterlacedFramesOnly)
{
    const struct {
        TestClip clip;
        bool interlaced;
    } cases[] = {{interlacedTsClip(), true}, {h264BFramesClip(), false}};
    for (const auto& c : cases) {
        const auto source = openFrameSource(makeTestClip(c.clip));
        ASSERT_TRUE(source) << c.clip.name.toStdString();
        const QImage plain = source->frame(20);
        source->setDeinterlace(true);
        EXPECT_EQ(source->cacheBytes(), 0);
        const QImage woven = source->frame(20);
        EXPECT_EQ(readFrameIndex(woven), 20);
        EXPECT_EQ(woven != plain, c.interlaced) << c.clip.name.toStdString();
        EXPECT_EQ(readFrameIndex(source->frame(21)), 21);
        source->setDeinterlace(false);
        EXPECT_EQ(source->frame(20), plain) << c.clip.name.toStdString();
    }
}

} // namespace
