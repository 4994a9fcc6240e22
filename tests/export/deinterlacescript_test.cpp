/*
 * Checks the two-line deinterlacing script: where it is written, its exact bytes, and which video
 * a conversion reads when the script itself is the open one. The tests share one script path under
 * the drive root, which follows KESTROVA_DRIVE_ROOT.
 */
#include "export/deinterlacescript.h"

#include "app/paths.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {
// The marker text tells a file that cannot be opened from an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

TEST(DeinterlaceScript, WritesTheTwoLinesAtTheDriveRoot)
{
    EXPECT_EQ(deinterlaceScriptPath(), driveRoot() + "/aviscript1.avs");
    // The reverse flag becomes dgbob's second argument, 0 or 1. Lines end in CR LF, and the path
    // is written as UTF-8.
    struct Case { QString source; bool reverse; QByteArray bytes; };
    const Case cases[] = {
        {"/home/coach/My Swings/drive one.avi", false,
         "clip=DirectShowSource(\"/home/coach/My Swings/drive one.avi\")\r\ndgbob(clip,0,1)\r\n"},
        {"/v/a.avi", true, "clip=DirectShowSource(\"/v/a.avi\")\r\ndgbob(clip,1,1)\r\n"},
        {QString::fromUtf8("/v/Zoë.avi"), false,
         QByteArray("clip=DirectShowSource(\"/v/Zo\xc3\xab.avi\")\r\ndgbob(clip,0,1)\r\n")},
    };
    // Longest first: every later, shorter script must replace the file's content entirely.
    for (const Case& c : cases) {
        EXPECT_EQ(writeDeinterlaceScript(c.source, c.reverse), deinterlaceScriptPath()) << qPrintable(c.source);
        EXPECT_EQ(readAll(deinterlaceScriptPath()), c.bytes) << qPrintable(c.source);
    }
}

TEST(DeinterlaceScript, FailsWhenTheRootCannotBeWritten)
{
    const QByteArray saved = qgetenv("KESTROVA_DRIVE_ROOT");
    qputenv("KESTROVA_DRIVE_ROOT", saved + "/no-such-drive");
    EXPECT_TRUE(writeDeinterlaceScript("/v/a.avi", false).isEmpty());
    // The path is worked out again under the changed root, so a script left by another test does
    // not count.
    EXPECT_FALSE(QFile::exists(deinterlaceScriptPath()));
    qputenv("KESTROVA_DRIVE_ROOT", saved);
}

TEST(DeinterlaceScript, ASecondConversionReadsTheRealSourceNotTheScript)
{
    const QString script = deinterlaceScriptPath();
    // Without this mapping the new script would name itself as its source.
    EXPECT_EQ(deinterlaceSource(script, "/v/swing.avi"), "/v/swing.avi");
    EXPECT_EQ(deinterlaceSource(QDir::cleanPath(driveRoot() + "/./aviscript1.avs"), "/v/swing.avi"),
              "/v/swing.avi");
    // Another video opened since: that one is the source.
    EXPECT_EQ(deinterlaceSource("/v/other.avi", "/v/swing.avi"), "/v/other.avi");
    EXPECT_EQ(deinterlaceSource("/v/other.avi", ""), "/v/other.avi");
}
