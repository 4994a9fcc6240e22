// The settings file: read only when it is a regular file (also through a link), written only
// where a regular file or nothing is, and parsed once per run. A pipe in its place held the start
// for good; a write through a link to a device replaced the device with a file.
#include "app/startsettings.h"
#include "formfixture.h"
#include "support/files.h"
#include "support/pipes.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <QScopeGuard>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// What is at `path`, a link followed: "pipe", "folder", "file" or "nothing", with "link to "
// before it for a link.
QString placeAt(const QString& path)
{
    const QFileInfo info(path);
    struct stat st {};
    const bool found = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    const QString kind = !found ? "nothing" : S_ISFIFO(st.st_mode) ? "pipe" : S_ISDIR(st.st_mode) ? "folder" : "file";
    return info.isSymLink() ? "link to " + kind : kind;
}

// Makes a file or a folder immutable, or writable again: nothing, not even the superuser the
// tests run as, may then change it or what a folder holds.
bool setImmutable(const QString& path, bool immutable)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// Counts the opens of the files named `name` in `folder`, as the system reports them.
class OpensOf {
public:
    OpensOf(const QString& folder, const QString& name)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(QFile::encodeName(name))
    {
        // Closes are watched too: the system merges an event with the one before it when they
        // are alike, so opens in a row would count once.
        ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_CLOSE);
    }
    ~OpensOf() { ::close(fd_); }
    OpensOf(const OpensOf&) = delete;
    OpensOf& operator=(const OpensOf&) = delete;

    // The opens since the last call: the system queues each event as the open happens.
    int take()
    {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if ((event->mask & IN_OPEN) && event->len > 0 && name_ == event->name)
                    ++opens;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return opens;
    }

private:
    int fd_;
    QByteArray name_;
};

// A window started the program's way, with whatever the test puts in the settings file's place;
// the place is emptied again afterwards.
class SettingsFilePlace : public StartedForm {
protected:
    void SetUp() override
    {
        StartedForm::SetUp();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile::remove(path);
    }
    void TearDown() override
    {
        emptyPlace();
        StartedForm::TearDown();
    }
    void emptyPlace()
    {
        QFile::remove(path);
        QDir().rmdir(path);
    }

    const QString path = settingsFilePath();
    QTemporaryDir elsewhere;
};

} // namespace

TEST_F(SettingsFilePlace, APipeALinkToAPipeOrAFolderGivesTheDefaultsAtOnceAndIsNeverReplaced)
{
    const QString outsidePipe = elsewhere.filePath("device");
    ASSERT_TRUE(makePipe(outsidePipe));
    const struct {
        const char* place;
        std::function<bool()> make;
        QString pipe;   // what a reader would wait on; empty when nothing can hold it
    } table[] = {
        {"pipe", [&] { return makePipe(path); }, path},
        // A pipe stands in for a device here: a device must never be put at risk by a test.
        {"link to pipe", [&] { return QFile::link(outsidePipe, path); }, outsidePipe},
        {"folder", [&] { return QDir().mkdir(path); }, ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.place);
        writeSetting("AutoSeek", "7");   // a save before: none of it may be left for later
        emptyPlace();
        ASSERT_TRUE(row.make());
        const auto atOnce = [&](const std::function<void()>& use) {
            if (row.pipe.isEmpty())
                use();
            else
                EXPECT_TRUE(returnsWithoutAWriter(row.pipe, use));
        };
        QString read;
        atOnce([&] {
            read = readSetting("LessonFPS", "8");
            writeSetting("LessonFPS", "12");
        });
        EXPECT_EQ(read, "8");
        EXPECT_EQ(placeAt(path), row.place);

        hooks->messages.clear();
        atOnce([&] { start(); });
        EXPECT_EQ(form->LessonFPS, 8);
        EXPECT_EQ(form->vendorProduct, "Kestrova!");
        EXPECT_EQ(placeAt(path), row.place) << "the first start's write replaced it";
        EXPECT_EQ(hooks->messages.size(), 1);
        for (const ServiceHooks::Message& said : hooks->messages)
            EXPECT_TRUE(said.text.contains(path)) << said.text.toStdString();
        emptyPlace();
    }
    EXPECT_EQ(placeAt(outsidePipe), "pipe");
}

TEST_F(SettingsFilePlace, ALinkToARegularFileIsFollowedAndItsTargetWritten)
{
    const QString target = elsewhere.filePath("kept here.ini");
    ASSERT_TRUE(putFile(target, "[settings]\nlessonfps=12\n"));
    ASSERT_TRUE(QFile::link(target, path));

    EXPECT_EQ(readSetting("LessonFPS", "8"), "12");
    writeSetting("AutoSeek", "7");
    EXPECT_EQ(placeAt(path), "link to file");
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
    EXPECT_TRUE(fileBytes(target).contains("autoseek=7")) << fileBytes(target).toStdString();

    hooks->messages.clear();
    start();
    EXPECT_EQ(form->LessonFPS, 12);
    EXPECT_TRUE(hooks->messages.isEmpty());
    EXPECT_TRUE(fileBytes(target).contains("firstrun=0"));
    EXPECT_EQ(placeAt(path), "link to file");
}

TEST_F(SettingsFilePlace, IsParsedOnceAndAgainOnlyWhenAnotherProcessChangedIt)
{
    QByteArray contents = "[settings]\nlessonfps=12\nAutoRecord=True\n";
    for (int i = 0; i < 20000; ++i)
        contents += "junk" + QByteArray::number(i) + "=" + QByteArray(20, 'x') + "\n";
    ASSERT_TRUE(putFile(path, contents));
    OpensOf opens(QFileInfo(path).path(), QFileInfo(path).fileName());
    int walks = settingsKeyWalks();

    for (int run = 0; run < 3; ++run) {
        const StartSettings s = readStartSettings();
        EXPECT_EQ(s.LessonFPS, 12);
        EXPECT_TRUE(s.autoRecordOn);
        EXPECT_EQ(s.AutoSeekTime, 6);
    }
    EXPECT_EQ(opens.take(), 1) << "every read parsed the file anew";
    EXPECT_EQ(settingsKeyWalks() - walks, 1) << "reads walked the keys again";

    QProcess other;
    other.start(KESTROVA_TEST_CHILD, {"write", "AutoSeek", "9"});
    ASSERT_TRUE(other.waitForFinished(kPatienceMs));
    opens.take();
    walks = settingsKeyWalks();
    EXPECT_EQ(readStartSettings().AutoSeekTime, 9);
    EXPECT_EQ(readSetting("autorecord"), "True");
    EXPECT_EQ(opens.take(), 1) << "the other process's change was read once";
    EXPECT_EQ(settingsKeyWalks() - walks, 1) << "reads walked the keys again";
}

// Options changed in the window while the settings cannot be saved keep their new values for the
// run; the coach is told once, by a notice naming the file, and the values are saved once the
// file can be written again.
TEST_F(SettingsFilePlace, OptionsThatCannotBeSavedAreSaidOnceAndKeptForTheRun)
{
    const QString folder = QFileInfo(path).path();
    const struct {
        const char* place;
        QString locked;   // made immutable; none for a link into a missing folder
    } table[] = {
        {"read-only file", path},
        {"read-only folder", folder},
        {"link into a missing folder", {}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.place);
        emptyPlace();
        ASSERT_TRUE(putFile(path, "[settings]\nusebrowser=True\nautoseekonoff=False\n"));
        start();
        hooks->messages.clear();
        if (row.locked.isEmpty()) {
            ASSERT_TRUE(QFile::remove(path) && QFile::link(elsewhere.filePath("missing/Kestrova.ini"), path));
        } else {
            ASSERT_TRUE(setImmutable(row.locked, true)) << "the test folder's file system takes no immutable flag";
        }
        auto unlock = qScopeGuard([&] {
            if (!row.locked.isEmpty())
                setImmutable(row.locked, false);
        });

        form->BrowseOrNot->trigger();
        ASSERT_EQ(hooks->messages.size(), 1);
        EXPECT_TRUE(hooks->messages[0].text.startsWith("The settings cannot be saved in \"" + path + "\""))
            << hooks->messages[0].text.toStdString();
        EXPECT_FALSE(form->BrowseOrNot->isChecked());
        EXPECT_EQ(readSetting("usebrowser"), "False");

        form->AutoSeekMenu->trigger();
        form->BrowseOrNot->trigger();
        form->BrowseOrNot->trigger();
        EXPECT_EQ(hooks->messages.size(), 1) << "said again";
        EXPECT_EQ(readSetting("UseBrowser"), "False");
        EXPECT_EQ(readSetting("autoseekonoff"), "True");

        // Writable again: the next save takes what could not be saved before.
        unlock.dismiss();
        if (row.locked.isEmpty())
            ASSERT_TRUE(QDir().mkpath(elsewhere.filePath("missing")));
        else
            ASSERT_TRUE(setImmutable(row.locked, false));
        writeSetting("AutoSeek", "7");
        const QByteArray saved = fileBytes(path);
        EXPECT_TRUE(saved.contains("usebrowser=False") && saved.contains("autoseekonoff=True")) << saved.toStdString();
        EXPECT_EQ(hooks->messages.size(), 1);
        form.reset();
    }
}
