/*
 * Checks how Windows-style paths map onto the native file system, where tools are looked up, and
 * how settings are stored and shared between processes. The path tests expect KESTROVA_DRIVE_ROOT
 * to be set, and the settings tests write to the real store, so the defaults checked first hold
 * only while those keys are unwritten.
 */
#include "app/paths.h"
#include "support/waiting.h"
#include "app/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace kestrova;

TEST(Paths, WindowsFormPathsLandUnderTheDriveRoot)
{
    const QString R = driveRoot();
    EXPECT_EQ(R, qEnvironmentVariable("KESTROVA_DRIVE_ROOT"));
    // A drive letter or leading backslash puts the path under the root, and ".." cannot climb out
    // of it. An absolute slash path stays as it is, and a relative one only has its separators
    // turned.
    const std::pair<const char*, QString> cases[] = {
        {"\\KestrovaVideos", R + "/KestrovaVideos"},
        {"c:\\tag1.mdb", R + "/tag1.mdb"},
        {"C:\\VantrelData1\\tmpdir\\", R + "/VantrelData1/tmpdir"},
        {"\\aviscript1.avs", R + "/aviscript1.avs"},
        {"\\..\\..\\etc\\passwd", R + "/etc/passwd"},
        {"\\", R},
        {"/home/coach/swing.avi", "/home/coach/swing.avi"},
        {"clips\\a.avi", "clips/a.avi"},
    };
    for (const auto& [windows, native] : cases)
        EXPECT_EQ(nativePath(windows), native) << windows;
}

TEST(Paths, DriveRootFallsBackToHome)
{
    const QByteArray saved = qgetenv("KESTROVA_DRIVE_ROOT");
    qunsetenv("KESTROVA_DRIVE_ROOT");
    EXPECT_EQ(driveRoot(), QDir::homePath() + "/Kestrova");
    // Put back because the variable belongs to the whole process and other tests read it.
    qputenv("KESTROVA_DRIVE_ROOT", saved);
}

TEST(Paths, ToolsAreFoundInProgramFolderThenPath)
{
    EXPECT_EQ(execpath(), QCoreApplication::applicationDirPath());
    EXPECT_FALSE(findTool("ffmpeg.exe").isEmpty());
    EXPECT_TRUE(findTool("no-such-tool-anywhere").isEmpty());
    // The running test program is the one file sure to be in the program folder.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(findTool(self), QCoreApplication::applicationFilePath());
}

TEST(Settings, DefaultsRoundTripAndCaseFolding)
{
    EXPECT_EQ(readSetting("AutoSeek", "6"), "6");
    EXPECT_EQ(readSetting("60FPSINSTALLED"), "");
    writeSetting("usebrowser", "False");
    EXPECT_EQ(readSetting("useBrowser", "True"), "False");
    writeSetting("recordTime", "30");
    // Same key in another case, so 45 replaces 30 instead of adding a second entry.
    writeSetting("recordtime", "45");
    EXPECT_EQ(readSetting("RECORDTIME", "0"), "45");
    EXPECT_EQ(readSetting("Other", "section", "recordtime", "none"), "none");
}

TEST(Settings, ValueWrittenByOneProcessIsReadByAnother)
{
    auto child = [](const QStringList& args) {
        QProcess p;
        p.start(KESTROVA_TEST_CHILD, args);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this lambda returns
        // a string.
        EXPECT_TRUE(p.waitForFinished(2 * kestrova::test::kPatienceMs));
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    writeSetting("last1", "/videos/one.avi");
    EXPECT_EQ(child({"read", "LAST1", "x"}), "/videos/one.avi");
    // The space and quotes must survive both the argument list and the stored form.
    child({"write", "Last2", "/videos/two avi \"q\".avi"});
    EXPECT_EQ(readSetting("last2"), "/videos/two avi \"q\".avi");
}
