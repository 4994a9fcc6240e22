#include "app/services.h"
#include "app/shellops.h"
#include "support/descriptors.h"
#include "support/filesizelimit.h"
#include "support/smalldisk.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace kestrova;

namespace {
class ShellOps : public ::testing::Test {
protected:
    void SetUp() override { hooks = &installServiceHooks(); }
    void TearDown() override { removeServiceHooks(); }

    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& m : hooks->messages)
            texts << m.text;
        return texts;
    }

    QTemporaryDir dir;
    ServiceHooks* hooks = nullptr;
};
} // namespace

TEST_F(ShellOps, CopyAndMoveReportSuccess)
{
    const QByteArray content(5 << 20, 'k'); // more than one chunk
    const QString a = write("a.avi", content);
    ASSERT_TRUE(copyFiles(a, dir.filePath("b.avi")));
    EXPECT_EQ(read(dir.filePath("b.avi")), content);
    EXPECT_TRUE(QFileInfo::exists(a));

    QDir().mkpath(dir.filePath("into"));
    ASSERT_TRUE(moveFiles(a, dir.filePath("into")));
    EXPECT_EQ(read(dir.filePath("into/a.avi")), content);
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_TRUE(hooks->messages.isEmpty());
}

TEST_F(ShellOps, PatternsMatchFilesOnly)
{
    write("src/one.avi", "1");
    write("src/two.avi", "2");
    write("src/note.txt", "t");
    QDir().mkpath(dir.filePath("src/folder.avi"));
    QDir().mkpath(dir.filePath("dst"));
    ASSERT_TRUE(copyFiles(dir.filePath("src/*.avi"), dir.filePath("dst"), true));
    EXPECT_EQ(QDir(dir.filePath("dst")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"one.avi", "two.avi"}));
    EXPECT_FALSE(moveFiles(dir.filePath("src/folder*"), dir.filePath("dst"), true));
    EXPECT_TRUE(QFileInfo(dir.filePath("src/folder.avi")).isDir());
}

// A clip may be named with "*" or "?": copying or moving it takes that one file, never the files
// its name would match as a pattern; with no such file, nothing is taken.
TEST_F(ShellOps, NamesAreTakenLiterally)
{
    write("src/one.avi", "1");
    write("src/*.avi", "star");
    write("src/a?.avi", "question");
    write("src/ab.avi", "ab");
    QDir().mkpath(dir.filePath("dst"));
    ASSERT_TRUE(copyFiles(dir.filePath("src/*.avi"), dir.filePath("dst")));
    ASSERT_TRUE(moveFiles(dir.filePath("src/a?.avi"), dir.filePath("dst")));
    EXPECT_EQ(QDir(dir.filePath("dst")).entryList(QDir::Files), QStringList({"*.avi", "a?.avi"}));
    EXPECT_EQ(read(dir.filePath("dst/*.avi")), "star");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("src/ab.avi")));
    EXPECT_FALSE(copyFiles(dir.filePath("src/?ne.avi"), dir.filePath("dst")));
    EXPECT_EQ(QDir(dir.filePath("dst")).entryList(QDir::Files).size(), 2);

    // A file named like a copy's temporary file is a bystander.
    write("dst/one.avi.partial", "bystander");
    ASSERT_TRUE(copyFiles(dir.filePath("src/one.avi"), dir.filePath("dst")));
    EXPECT_EQ(read(dir.filePath("dst/one.avi.partial")), "bystander");
}

TEST_F(ShellOps, FailuresAreReported)
{
    const QString a = write("a.avi", "data");
    EXPECT_FALSE(copyFiles(dir.filePath("missing.avi"), dir.filePath("x.avi")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x.avi")));

    // A target whose folder is a file or missing cannot be written, even by root; the message
    // gives the system's reason.
    write("plain.txt", "x");
    const struct { const char* target; const char* reason; } cases[] = {
        {"plain.txt/a.avi", "Not a directory"},
        {"no folder/a.avi", "No such file or directory"},
    };
    for (const auto& c : cases) {
        hooks->messages.clear();
        EXPECT_FALSE(moveFiles(a, dir.filePath(c.target)));
        EXPECT_TRUE(QFileInfo::exists(a)) << "a failed move keeps its source";
        ASSERT_EQ(hooks->messages.size(), 1);
        const QString text = hooks->messages[0].text;
        EXPECT_TRUE(text.startsWith("Cannot move \"" + a + "\" to \"" + dir.filePath(c.target) + "\": "));
        EXPECT_TRUE(text.endsWith(QString(c.reason) + ".")) << text.toStdString();
    }
}

TEST_F(ShellOps, ReplaceQuestionAndCancelAbortTheCopy)
{
    const QString a = write("a.avi", "new");
    const QString b = write("b.avi", "old");
    hooks->messageAnswers = {vbNo};
    EXPECT_FALSE(copyFiles(a, b));
    EXPECT_EQ(read(b), "old");
    ASSERT_EQ(messageTexts().size(), 2);
    EXPECT_TRUE(messageTexts()[0].contains("already exists"));
    EXPECT_EQ(messageTexts()[1], "The copy operation did not complete!");
    EXPECT_EQ(hooks->messages[1].title, "Kestrova!");

    hooks->messages.clear();
    hooks->cancelProgress = true;
    EXPECT_FALSE(copyFiles(a, dir.filePath("c.avi")));
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("c.avi")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.avi", "b.avi"}));
    EXPECT_EQ(messageTexts(), QStringList{"The copy operation did not complete!"});

    hooks->messages.clear();
    hooks->cancelProgress = false;
    hooks->messageAnswers = {vbYes};
    EXPECT_TRUE(copyFiles(a, b));
    EXPECT_EQ(read(b), "new");
}

// A copy that ended, whether done, cancelled or refused by a full disk, holds neither its
// target nor the removed partial file open.
TEST_F(ShellOps, AnEndedCopyHoldsNoFileOpen)
{
    const QString a = write("a.avi", QByteArray(1 << 20, 'k'));
    const QString into = dir.filePath("into");
    ASSERT_TRUE(QDir().mkpath(into));
    EXPECT_TRUE(copyFiles(a, into + "/done.avi"));
    EXPECT_EQ(test::descriptorsInto(into), QStringList());

    hooks->cancelProgress = true;
    EXPECT_FALSE(copyFiles(a, into + "/cancelled.avi"));
    EXPECT_EQ(test::descriptorsInto(into), QStringList());
    hooks->cancelProgress = false;

    {
        const FileSizeLimit fullDisk(64 * 1024);
        EXPECT_FALSE(copyFiles(a, into + "/refused.avi"));
    }
    EXPECT_EQ(test::descriptorsInto(into), QStringList());
    EXPECT_EQ(QDir(into).entryList(QDir::Files), QStringList{"done.avi"});
}

// A move onto another disk (a stick) is a copy through a temporary file beside its target: the
// coach's file there is replaced only by a whole copy, and a copy the disk has no room for, or
// that was cancelled, leaves the disk as it was and the source where it was.
TEST_F(ShellOps, AMoveAcrossDisksReplacesOnlyByAWholeCopy)
{
    hooks->renameCrossesDisks = true;
    const QByteArray recording(3 << 20, 'r'), coachs(1 << 20, 'c');
    constexpr rlim_t kNoRoom = 2 << 20, kRoom = 64 << 20;
    const struct { const char* what; bool replacing; rlim_t room; bool cancel; } cases[] = {
        {"a replace without room", true, kNoRoom, false},
        {"a save without room", false, kNoRoom, false},
        {"a cancelled replace", true, kRoom, true},
        {"a replace", true, kRoom, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QString(c.what).replace(' ', '_');
        const QString source = write(folder + "/here/capture.avi", recording);
        const QString target = dir.filePath(folder + "/stick/coach.avi");
        if (c.replacing)
            write(folder + "/stick/coach.avi", coachs);
        else
            QDir().mkpath(QFileInfo(target).path());
        hooks->messages.clear();
        hooks->messageAnswers = {vbYes};
        hooks->cancelProgress = c.cancel;
        bool moved = false;
        {
            const FileSizeLimit disk(c.room);
            moved = moveFiles(source, target);
        }
        const bool whole = c.room == kRoom && !c.cancel;
        EXPECT_EQ(moved, whole);
        if (c.room == kNoRoom) {
            EXPECT_TRUE(messageTexts().value(messageTexts().size() - 1).endsWith(": File too large."))
                << messageTexts().join("\n").toStdString();
        }
        EXPECT_EQ(read(source), whole ? QByteArray() : recording);
        EXPECT_EQ(read(target), whole ? recording : c.replacing ? coachs : QByteArray());
        EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden),
                  whole || c.replacing ? QStringList{"coach.avi"} : QStringList{});
    }
}

// A stick taken away while a copy onto it runs: the stick's folder no longer answers to its name
// (an empty folder stands there, where it was mounted), though the file open on it still takes
// writes. The copy stops after the part it was writing, rather than running on to its end, the
// stick keeps no partial copy, and the coach is told that the disk went away.
TEST_F(ShellOps, ACopyOntoAStickTakenAwayLeavesNothingOnIt)
{
    const QString source = write("here/capture.avi", QByteArray(20 << 20, 'r'));   // five parts at least
    const QString stick = dir.filePath("stick"), away = dir.filePath("away");
    ASSERT_TRUE(QDir().mkpath(stick));
    const QString target = stick + "/capture.avi";
    int partsWritten = 0;
    hooks->whileCopying = [&] {
        ++partsWritten;
        if (!QFileInfo::exists(away)) {
            ASSERT_TRUE(QDir().rename(stick, away) && QDir().mkpath(stick));
        }
    };
    EXPECT_FALSE(copyFiles(source, target));
    EXPECT_EQ(partsWritten, 1);
    EXPECT_EQ(messageTexts(),
              QStringList{"Cannot copy \"" + source + "\" to \"" + target + "\": the disk or folder \"" + stick + "\" went away."});
    EXPECT_EQ(QDir(away).entryList(QDir::Files | QDir::Hidden), QStringList()) << "on the stick taken away";
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A folder removed while a copy into it runs is told the same way.
    const QString folder = dir.filePath("folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    hooks->messages.clear();
    partsWritten = 0;
    hooks->whileCopying = [&] {
        ++partsWritten;
        QDir(folder).removeRecursively();
    };
    EXPECT_FALSE(copyFiles(source, folder + "/capture.avi"));
    EXPECT_EQ(partsWritten, 1);
    EXPECT_EQ(messageTexts(), QStringList{"Cannot copy \"" + source + "\" to \"" + folder
                                          + "/capture.avi\": the disk or folder \"" + folder + "\" went away."});
}

// The progress window names the file on its way and the folder it goes into, or the whole
// target where it takes another name.
TEST_F(ShellOps, TheProgressWindowSaysWhatGoesWhere)
{
    removeServiceHooks();   // the real progress window
    const QString source = write("here/capture 1.avi", QByteArray(5 << 20, 'r'));
    const QString stick = dir.filePath("stick");
    ASSERT_TRUE(QDir().mkpath(stick));
    QStringList shown;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(window); progress && !shown.contains(progress->labelText()))
                shown << progress->labelText();
    });
    look.start(0);
    ASSERT_TRUE(copyFiles(source, stick));
    ASSERT_TRUE(copyFiles(source, stick + "/renamed.avi"));
    EXPECT_EQ(shown, QStringList({"Copying \"capture 1.avi\"\nto \"" + stick + "\"",
                                  "Copying \"capture 1.avi\"\nto \"" + stick + "/renamed.avi\""}));
}

constexpr char kStickVariable[] = "KESTROVA_TEST_STICK";

// Run by the test below with a small disk of its own mounted on $KESTROVA_TEST_STICK: a full
// stick holding the coach's file, and files to move onto it from another disk.
TEST_F(ShellOps, DISABLED_MovesOntoASmallStick)
{
    const QString stick = qEnvironmentVariable(kStickVariable);
    ASSERT_FALSE(stick.isEmpty());
    const QByteArray coachs(1 << 20, 'c'), large(4 << 20, 'L'), small(512 << 10, 's');
    const QString target = stick + "/coach.avi";
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(coachs), coachs.size());
    }
    const auto onStick = [&] { return QDir(stick).entryList(QDir::Files | QDir::Hidden); };
    const QString tooLarge = write("large.avi", large), fits = write("small.avi", small);
    const struct { const char* what; QString source, target; bool cancel; } cases[] = {
        {"a replace without room", tooLarge, target, false},
        {"a save without room", tooLarge, stick + "/new.avi", false},
        {"a cancelled replace", fits, target, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hooks->messageAnswers = {vbYes};
        hooks->cancelProgress = c.cancel;
        hooks->messages.clear();
        EXPECT_FALSE(moveFiles(c.source, c.target));
        if (!c.cancel) {
            EXPECT_TRUE(messageTexts().value(messageTexts().size() - 1).endsWith(": No space left on device."))
                << messageTexts().join("\n").toStdString();
        }
        EXPECT_EQ(read(target), coachs);
        EXPECT_EQ(onStick(), QStringList{"coach.avi"});
        EXPECT_TRUE(QFileInfo::exists(c.source));
    }
    hooks->messageAnswers = {vbYes};
    hooks->cancelProgress = false;
    EXPECT_TRUE(moveFiles(fits, target));
    EXPECT_EQ(read(target), small);
    EXPECT_FALSE(QFileInfo::exists(fits));
}

// The same moves onto a disk of their own, where the system's rename really fails across disks.
TEST_F(ShellOps, AMoveOntoAFullStickLeavesItsFilesWhole)
{
    const QString stick = dir.filePath("stick"), kept = dir.filePath("kept");
    ASSERT_TRUE(QDir().mkpath(stick) && QDir().mkpath(kept));
    qputenv(kStickVariable, stick.toUtf8());
    const test::SmallDiskRun run =
        test::runOnSmallDisk(3 << 20, stick, kept, QCoreApplication::applicationFilePath(),
                             {"--gtest_also_run_disabled_tests", "--gtest_filter=ShellOps.DISABLED_MovesOntoASmallStick"});
    qunsetenv(kStickVariable);
    if (!run.mounted)
        GTEST_SKIP() << "no disk of the test's own can be made here: " << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(QDir(kept).entryList(QDir::Files | QDir::Hidden), QStringList{"coach.avi"});
    EXPECT_EQ(read(kept + "/coach.avi"), QByteArray(512 << 10, 's'));
}

// Run by the test below with a disk of its own mounted on $KESTROVA_TEST_STICK: the disk is taken
// away (unmounted lazily, as a desktop does when a stick is pulled) while a copy onto it runs;
// then, mounted again, it refuses to let a partial copy go (a file is mounted over it).
TEST_F(ShellOps, DISABLED_CopiesOntoAStickTakenAway)
{
    const QString stick = qEnvironmentVariable(kStickVariable);
    ASSERT_FALSE(stick.isEmpty());
    const QByteArray place = QFile::encodeName(stick);
    const QString source = write("capture.avi", QByteArray(5 << 20, 'r'));   // two parts at least
    const QString target = stick + "/capture.avi";
    const QString failed = "Cannot copy \"" + source + "\" to \"" + target + "\": ";
    // What the stick holds once taken away, seen through a folder handle that outlives the mount.
    const int held = ::open(place.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    bool taken = false;
    hooks->whileCopying = [&] { taken = taken || ::umount2(place.constData(), MNT_DETACH) == 0; };
    EXPECT_FALSE(copyFiles(source, target));
    EXPECT_TRUE(taken);
    EXPECT_EQ(messageTexts(), QStringList{failed + "the disk or folder \"" + stick + "\" went away."});
    EXPECT_EQ(QDir(QString("/proc/self/fd/%1").arg(held)).entryList(QDir::Files | QDir::Hidden), QStringList())
        << "on the stick taken away";
    ::close(held);

    ASSERT_EQ(::mount("kestrova-test", place.constData(), "tmpfs", 0, "size=16m"), 0) << std::strerror(errno);
    hooks->messages.clear();
    QString partial;
    hooks->whileCopying = [&] {
        if (!partial.isEmpty())
            return;
        partial = stick + "/" + QDir(stick).entryList({"*.part.avi"}, QDir::Files | QDir::Hidden).value(0);
        ASSERT_EQ(::mount("/dev/null", QFile::encodeName(partial).constData(), nullptr, MS_BIND, nullptr), 0)
            << std::strerror(errno);
    };
    EXPECT_FALSE(copyFiles(source, target));
    EXPECT_EQ(messageTexts(), QStringList{failed + "Device or resource busy; a partial copy may be left as \"" + partial + "\"."});
    ::umount2(QFile::encodeName(partial).constData(), MNT_DETACH);
}

// The copy onto a disk of its own taken away, where the system really unmounts it.
TEST_F(ShellOps, ACopyOntoAStickPulledOutSaysWhatItLeft)
{
    const QString stick = dir.filePath("stick"), kept = dir.filePath("kept");
    ASSERT_TRUE(QDir().mkpath(stick) && QDir().mkpath(kept));
    qputenv(kStickVariable, stick.toUtf8());
    const test::SmallDiskRun run =
        test::runOnSmallDisk(16 << 20, stick, kept, QCoreApplication::applicationFilePath(),
                             {"--gtest_also_run_disabled_tests", "--gtest_filter=ShellOps.DISABLED_CopiesOntoAStickTakenAway"});
    qunsetenv(kStickVariable);
    if (!run.mounted)
        GTEST_SKIP() << "no disk of the test's own can be made here: " << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
}

TEST_F(ShellOps, ShortcutIsASymbolicLink)
{
    const QString target = dir.filePath("Lessons");
    QDir().mkpath(target);
    ASSERT_TRUE(createShortcut(target, dir.path(), "My Lessons", target, 7, 1));
    const QFileInfo link(dir.filePath("My Lessons.lnk"));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), target);
    // Made again, it replaces the old one.
    EXPECT_TRUE(createShortcut(target, dir.path(), "My Lessons", target, 7, 1));
}

TEST(ExecuteAndWait, ArgumentsArriveUnchangedAndTheWaitEnds)
{
    const QString tricky = "two words \"quoted\" 'single' $HOME `x`; rm -rf /";
    // ExecuteAndWait forwards the output, so the child writes it to a file.
    QTemporaryDir dir;
    const QString out = dir.filePath("out.txt");
    EXPECT_EQ(ExecuteAndWait("sh", {"-c", "\"$0\" args \"$1\" > \"$2\"", KESTROVA_TEST_CHILD, tricky, out}), 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), tricky + "\n");

    EXPECT_EQ(ExecuteAndWait(KESTROVA_TEST_CHILD, {"exit", "3"}), 3);
    EXPECT_EQ(ExecuteAndWait("/no/such/program"), -1);
}

TEST(Services, WebAddressesOpenOnlyOverHttp)
{
    ServiceHooks& hooks = installServiceHooks();
    EXPECT_TRUE(openWebAddress("https://example.com/form?a=1"));
    EXPECT_TRUE(openWebAddress("http://example.com"));
    EXPECT_FALSE(openWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(openWebAddress("javascript:alert(1)"));
    EXPECT_FALSE(openWebAddress(""));
    EXPECT_EQ(hooks.openedAddresses.size(), 2);
    removeServiceHooks();
}

TEST(Services, MessageBoxRecordsAndAnswersFromScript)
{
    ServiceHooks& hooks = installServiceHooks();
    hooks.messageAnswers = {vbNo};
    EXPECT_EQ(MsgBox("Save?", vbYesNo, "Kestrova!"), vbNo);
    EXPECT_EQ(MsgBox("Again?", vbYesNoCancel), vbYes); // script empty: the first button
    EXPECT_EQ(hooks.messages[1].title, "Kestrova!");
    hooks.fileAnswers = {"/v/a b.avi"};
    EXPECT_EQ(GetOpenFileName("Open", "/v", "*.avi"), "/v/a b.avi");
    EXPECT_EQ(GetSaveFileName("Save", "/v", "*.avi"), "");
    EXPECT_EQ(hooks.dialogs.size(), 2);
    removeServiceHooks();
}
