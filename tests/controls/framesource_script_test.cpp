/*
 * Writes two-line text scripts that name a video, and checks that openFrameSource plays them as
 * that video with two frames for each of its own, and refuses near misses with an error. Both
 * tests take their video from clipUnderDriveRoot, which puts it where the Windows-form paths in
 * the scripts lead. The pictures are identified by the index readFrameIndex reads from them, so a
 * wrong frame shows as a wrong number.
 */
#include "controls/drivepaths.h"
#include "controls/framesource.h"
#include "readerclips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// A short write counts as failure. The file closes when the QFile goes out of scope, so the script
// is complete before a test opens it.
bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The source clip placed under the drive root, so a Windows-form path in a script can name it.
QString clipUnderDriveRoot()
{
    const QString clip = makeTestClip(interlacedTsClip());
    const QString copy = driveRoot() + "/swings/clip one.ts";
    QDir().mkpath(driveRoot() + "/swings");
    // QFile::copy does not overwrite, so a copy already there is used as it is.
    if (!QFile::exists(copy))
        QFile::copy(clip, copy);
    return copy;
}

// A 60 fps script shows every field of its source as a frame: twice the frames, same duration,
// whatever the script's extension, path form and line ends.
TEST(SourceScript, OpensItsSourceAtFieldRate)
{
    const QString clip = clipUnderDriveRoot();
    const auto direct = openFrameSource(clip);
    ASSERT_TRUE(direct);
    const qint64 n = direct->info().frameCount;
    EXPECT_EQ(mediaPathOf(clip), clip);
    QTemporaryDir dir;
    const struct {
        const char* file;
        QByteArray text;
    } cases[] = {
        {"aviscript1.avs", "clip=DirectShowSource(\"C:\\swings\\clip one.ts\")\r\ndgbob(clip,1,1)\r\n"},
        {"bottom.txt", "clip=DirectShowSource(\"" + clip.toUtf8() + "\")\ndgbob(clip,0,1)"},
        {"rootless.avs", "clip=DirectShowSource(\"\\swings\\clip one.ts\")\r\ndgbob(clip,1,1)\r\n"},
    };
    for (const auto& c : cases) {
        const QString script = dir.filePath(c.file);
        ASSERT_TRUE(writeText(script, c.text));
        QString error;
        const auto source = openFrameSource(script, &error);
        ASSERT_TRUE(source) << c.file << ": " << error.toStdString();
        EXPECT_EQ(source->info().frameCount, 2 * n) << c.file;
        EXPECT_EQ(source->info().durationMs, direct->info().durationMs) << c.file;
        // Canonical paths are compared because the script may spell the clip's path differently.
        EXPECT_EQ(QFileInfo(mediaPathOf(script)).canonicalFilePath(), QFileInfo(clip).canonicalFilePath()) << c.file;
        // Fields 40 and 41 both show frame 20, and the last field, 2n - 1, shows frame n - 1. The
        // order jumps forwards and back, so reads out of sequence are covered too.
        for (qint64 field : {qint64(0), qint64(1), qint64(41), qint64(40), 2 * n - 1, qint64(17)})
            EXPECT_EQ(readFrameIndex(source->frame(field)), field / 2) << c.file << " field " << field;
    }
}

// Only exact two-line scripts open; a video is read as a video whatever its name.
TEST(SourceScript, IsRecognisedByContentAndForm)
{
    const QString clip = clipUnderDriveRoot();
    QTemporaryDir dir;
    // This first line is valid, so the scripts built on it can fail only for what follows it.
    const QByteArray source = "clip=DirectShowSource(\"" + clip.toUtf8() + "\")\r\n";
    const struct {
        const char* file;
        QByteArray text;
    } broken[] = {
        {"three.avs", source + "dgbob(clip,1,1)\r\nreturn clip\r\n"},
        {"other.avs", source + "bob(clip)\r\n"},
        {"order.avs", source + "dgbob(clip,2,1)\r\n"},
        {"missing.avs", "clip=DirectShowSource(\"C:\\swings\\none.ts\")\r\ndgbob(clip,1,1)\r\n"},
    };
    for (const auto& c : broken) {
        ASSERT_TRUE(writeText(dir.filePath(c.file), c.text));
        QString error;
        EXPECT_FALSE(openFrameSource(dir.filePath(c.file), &error)) << c.file;
        EXPECT_FALSE(error.isEmpty()) << c.file;
    }
    const QString named = dir.filePath("video.avs");
    ASSERT_TRUE(QFile::copy(clip, named));
    const auto video = openFrameSource(named);
    ASSERT_TRUE(video);
    // The count is the clip's own, not doubled: the .avs name alone does not make it a script.
    EXPECT_EQ(video->info().frameCount, interlacedTsClip().frames);
}

} // namespace
