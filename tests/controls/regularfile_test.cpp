// The one way files a coach hands the program are opened: a regular file (also through a link)
// opens and reads as always; a pipe, a folder or a missing name is refused, and a pipe at once.
#include "controls/regularfile.h"
#include "support/files.h"
#include "support/pipes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::test;

TEST(RegularFile, OnlyARegularFileOpensAndAPipeIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const auto at = [&](const char* name) { return dir.filePath(name); };
    ASSERT_TRUE(putFile(at("voice.wav"), "sound"));
    ASSERT_TRUE(makePipe(at("pipe.wav")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.wav"));
    ASSERT_TRUE(QFile::link(at("voice.wav"), at("link.wav")));
    ASSERT_TRUE(QFile::link(at("pipe.wav"), at("link-to-pipe.wav")));
    const struct {
        const char* name;
        FileKind kind;
        const char* error;   // for a refusal
    } table[] = {
        {"voice.wav", FileKind::Regular, ""},
        {"link.wav", FileKind::Regular, ""},
        {"pipe.wav", FileKind::Other, "not a regular file"},
        {"link-to-pipe.wav", FileKind::Other, "not a regular file"},
        {"folder.wav", FileKind::Other, "not a regular file"},
        {"missing.wav", FileKind::Unreadable, "No such file or directory"},
    };
    for (const auto& row : table) {
        for (const QIODevice::OpenMode mode : {QIODevice::ReadOnly, QIODevice::ReadWrite}) {
            QFile file;
            QString error;
            FileKind kind{};
            EXPECT_TRUE(returnsWithoutAWriter(at(row.name), [&] { kind = openRegularFile(file, at(row.name), mode, &error); }))
                << row.name;
            EXPECT_EQ(kind, row.kind) << row.name;
            EXPECT_EQ(fileKindOf(at(row.name)), row.kind) << row.name;
            if (row.kind != FileKind::Regular) {
                EXPECT_EQ(error, row.error) << row.name;
                EXPECT_FALSE(file.isOpen()) << row.name;
                continue;
            }
            EXPECT_EQ(file.readAll(), "sound") << row.name;
            EXPECT_EQ(file.isWritable(), mode == QIODevice::ReadWrite) << row.name;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(at("missing.wav")));   // never created
}

// A picture is read by its content, whatever the extension of its name says.
TEST(RegularFile, APictureIsReadFromARegularFileOnly)
{
    QTemporaryDir dir;
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath("still.jpg"), "JPG"));
    ASSERT_TRUE(picture.save(dir.filePath("named.jpg.bmp"), "JPG"));
    ASSERT_TRUE(makePipe(dir.filePath("pipe.jpg")));
    EXPECT_EQ(readPictureFile(dir.filePath("still.jpg")).size(), QSize(32, 24));
    EXPECT_EQ(readPictureFile(dir.filePath("named.jpg.bmp")).size(), QSize(32, 24));
    QImage fromPipe;
    EXPECT_TRUE(returnsWithoutAWriter(dir.filePath("pipe.jpg"), [&] { fromPipe = readPictureFile(dir.filePath("pipe.jpg")); }));
    EXPECT_TRUE(fromPipe.isNull());
    EXPECT_TRUE(readPictureFile(dir.filePath("missing.jpg")).isNull());
}
