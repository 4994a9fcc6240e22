// At start, the first instance clears what interrupted writes left in the folders the program
// writes into: a recording is kept under a readable name and the coach is told once, a cut's
// temporary file is removed. A later instance touches nothing.
#include "app/leftovers.h"
#include "support/files.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include "formfixture.h"
#include "lockchild.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace kestrova;
using test::dataFolder;

namespace {

using StartupLeftovers = test::StartedForm;

QString root(const QString& name) { return driveRoot() + "/" + name; }

} // namespace

TEST(LeftoverFolders, AreTheFoldersTheProgramWritesInto)
{
    const QString library = root("KestrovaVideos");
    ASSERT_TRUE(QDir().mkpath(library + "/Ann") && QDir().mkpath(library + "/Bob"));
    const QStringList folders = leftoverFolders("/data/capture/cap.wmv", root("KestrovaCD"), "\\KestrovaVideos",
                                                {"/data/clips/one.avi", "", "/data/capture/old.avi"});
    EXPECT_EQ(folders, (QStringList{"/data/capture", root("KestrovaCD"), library, library + "/Ann", library + "/Bob",
                                    "/data/clips"}));
    QDir(library).removeRecursively();
}

// A text under a recording's temporary name holds no picture: it is neither kept nor announced.
TEST_F(StartupLeftovers, ARecordingIsKeptAndToldOnceACutsTemporaryFileIsRemoved)
{
    const QString recording = root("capture.0badf00d.recording.part.avi");
    const QString notes = root("notes.0badf00d.recording.part.avi");
    const QString cut = root("KestrovaCD/lesson.0badf00d.part.avi");
    ASSERT_TRUE(QDir().mkpath(root("KestrovaCD")));
    const QString clip = test::makeTestClip({"leftover_mjpeg", "avi", 160, 120, "25", 5, {"-c:v", "mjpeg"}});
    ASSERT_TRUE(QFile::copy(clip, recording));
    ASSERT_TRUE(test::putFile(notes, "what the coach wrote"));
    ASSERT_TRUE(test::putFile(cut, "half a merge"));

    start();
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].title, "Kestrova!");
    EXPECT_TRUE(hooks->messages[0].text.endsWith("kept as:\n" + root("capture-recovered.avi")))
        << hooks->messages[0].text.toStdString();
    EXPECT_EQ(test::framesOf(root("capture-recovered.avi")), test::run(0, 4));
    EXPECT_FALSE(QFileInfo::exists(recording));
    EXPECT_FALSE(QFileInfo::exists(cut));
    EXPECT_EQ(test::fileBytes(notes), "what the coach wrote");
    EXPECT_FALSE(QFileInfo::exists(root("notes-recovered.avi")));

    form.reset();
    hooks->messages.clear();
    start();
    EXPECT_TRUE(hooks->messages.isEmpty());
    QFile::remove(root("capture-recovered.avi"));
    QFile::remove(notes);
}

TEST_F(StartupLeftovers, ALaterInstanceLeavesThemAlone)
{
    const QString recording = root("capture.0badf00d.recording.part.avi");
    ASSERT_TRUE(test::putFile(recording, "what the camera recorded"));
    QDir().mkpath(dataFolder());
    QProcess holder;
    ASSERT_TRUE(test::startLockHolder(holder, dataFolder() + "/lockfile.txt"));
    start();
    EXPECT_FALSE(form->folderLocked);
    EXPECT_TRUE(QFileInfo::exists(recording));
    holder.closeWriteChannel();
    holder.waitForFinished(2 * test::kPatienceMs);
    QFile::remove(recording);
}
