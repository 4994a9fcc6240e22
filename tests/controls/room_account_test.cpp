// The room account the program's processes share for a disk, in the user's runtime folder: a
// claim of another process counts while that process runs and holds a value a claim can have; the
// account is read within its size whatever the file's; something else in its place, or a runtime
// folder open to others, is never written through: the claims stay this process's own, and the
// recording says so once.
#include "controls/diskroom_p.h"
#include "support/devicenames.h"
#include "support/files.h"
#include "support/waiting.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Another process's word in the account, locked through a descriptor of its own as that
// process's is; a process that ended left its word unlocked.
class OtherProcessWord {
public:
    OtherProcessWord(const QString& account, int place, qint64 bytes, bool running)
        : fd_(::open(QFile::encodeName(account).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        struct flock word {};
        word.l_type = F_WRLCK;
        word.l_whence = SEEK_SET;
        word.l_start = roomAccountPlaceAt(place);
        word.l_len = sizeof bytes;
        held_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &word) == 0
                && ::pwrite(fd_, &bytes, sizeof bytes, roomAccountPlaceAt(place)) == ssize_t(sizeof bytes);
        if (!running && fd_ >= 0)
            ::close(std::exchange(fd_, -1));
    }
    ~OtherProcessWord()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OtherProcessWord(const OtherProcessWord&) = delete;
    OtherProcessWord& operator=(const OtherProcessWord&) = delete;

    bool written() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

class RoomAccount : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(putFile(file, "recording"));
        account = roomAccountOf(file);
        ASSERT_FALSE(account.isEmpty());
        removeAccount();
        struct statvfs disk {};
        ASSERT_EQ(::statvfs(QFile::encodeName(file).constData(), &disk), 0);
        diskBytes = qint64(disk.f_blocks) * qint64(disk.f_frsize);
    }
    void TearDown() override { removeAccount(); }

    void removeAccount() const
    {
        QFile::remove(account);
        QDir().rmdir(account);
    }

    QTemporaryDir folder;
    const QString file = folder.filePath("recording.avi");
    QString account;
    qint64 diskBytes = 0;
};

// Another process's claim counts while the process runs, whatever it is, and only with a value a
// claim can have: neither below nothing nor above the whole disk. One byte is taken beside a claim
// that does not count; more than the disk holds never is.
TEST_F(RoomAccount, AnotherProcesssClaimCountsWhileItRunsWithAValueAClaimCanHave)
{
    const struct {
        const char* what;
        qint64 bytes;
        bool running;
        bool counts;
    } cases[] = {
        {"a running process keeping the whole disk", diskBytes, true, true},
        {"a process that ended, which kept the whole disk", diskBytes, false, false},
        {"a running process keeping less than nothing", -2 * diskBytes, true, false},
        {"a running process keeping a byte more than the disk", diskBytes + 1, true, false},
        {"a running process keeping more than any disk", qint64(1) << 62, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        removeAccount();
        const OtherProcessWord other(account, kRoomAccountPlaces - 1, c.bytes, c.running);   // never this process's place
        ASSERT_TRUE(other.written());
        DiskRoomClaim claim(file);
        EXPECT_TRUE(claim.unshared().isEmpty()) << claim.unshared().toStdString();
        EXPECT_EQ(claim.take(0, 0, 1, 0), !c.counts);
        EXPECT_FALSE(claim.take(0, 0, diskBytes + 1, 0)) << "more than the disk holds was taken";
    }
}

// An account file of any size is read only as far as the account reaches: a sparse file of 64 GiB
// in its place is read, and a running process's claim in it counts.
TEST_F(RoomAccount, AnAccountFileOfAnySizeIsReadOnlyAsFarAsTheAccountReaches)
{
    {
        const OtherProcessWord other(account, 0, diskBytes, true);
        ASSERT_TRUE(other.written());
        if (::truncate(QFile::encodeName(account).constData(), qint64(64) << 30) != 0)
            GTEST_SKIP() << "no file of 64 GiB can be made here";
        DiskRoomClaim claim(file);
        EXPECT_TRUE(claim.unshared().isEmpty()) << claim.unshared().toStdString();
        EXPECT_FALSE(claim.take(0, 0, 1, 0)) << "the running process's claim was not counted";
    }
    DiskRoomClaim alone(file);
    EXPECT_TRUE(alone.take(0, 0, 1, 0));
}

// Something other than the account in its place is neither followed nor written through: the
// file it leads to keeps its bytes (a link to nothing creates nothing), the claims stay this
// process's own and take what the disk has, and the reason names what stands there.
TEST_F(RoomAccount, SomethingElseInTheAccountsPlaceIsNeverWrittenThrough)
{
    const QString coachs = folder.filePath("notes.txt"), missing = folder.filePath("missing");
    const QByteArray notes = "the coach's notes, thirty-two by";
    const struct {
        const char* what;
        std::function<bool()> plant;
        const char* said;
        bool notesThere = false;   // what stands there reads as the coach's notes
    } cases[] = {
        {"a symbolic link to a file of the user's", [&] { return QFile::link(coachs, account); }, "is a symbolic link", true},
        {"a symbolic link to nothing", [&] { return QFile::link(missing, account); }, "is a symbolic link"},
        {"a hard link to a file of the user's",
         [&] { return ::link(QFile::encodeName(coachs).constData(), QFile::encodeName(account).constData()) == 0; },
         "hard link", true},
        {"a folder", [&] { return QDir().mkdir(account); }, "is a folder"},
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(account).constData(), 0600) == 0; }, "not a regular file"},
        {"a device (as the superuser)",
         [&] { return ::geteuid() != 0 || ::mknod(QFile::encodeName(account).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
         "not a regular file"},
        {"a file of another user (as the superuser)",
         [&] {
             return ::geteuid() != 0
                    || (putFile(account, notes) && ::chown(QFile::encodeName(account).constData(), 12345, 12345) == 0);
         },
         "belongs to another user", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        removeAccount();
        QFile::remove(missing);
        ASSERT_TRUE(putFile(coachs, notes));
        ASSERT_TRUE(c.plant());
        if (!QFileInfo(account).exists() && !QFileInfo(account).isSymLink())
            continue;   // a case for the superuser alone
        {
            DiskRoomClaim claim(file);
            EXPECT_TRUE(claim.unshared().contains(c.said)) << claim.unshared().toStdString();
            EXPECT_TRUE(claim.take(0, 0, 1, 0));
        }
        EXPECT_EQ(fileBytes(coachs), notes) << "written through the account's name";
        if (c.notesThere) {
            EXPECT_EQ(fileBytes(account), notes) << "written through the account's name";
        }
        EXPECT_FALSE(QFileInfo::exists(missing)) << "created through the account's name";
    }
}

// A runtime folder that is missing, or open to other users, holds no account: the claims stay
// this process's own and the reason says what is wrong with the folder.
TEST_F(RoomAccount, WithoutARuntimeFolderOfTheUsersOwnTheClaimsStayThisProcesssOwn)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir open;
    ASSERT_TRUE(QFile::setPermissions(open.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                       | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                       | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const struct {
        const char* what;
        QByteArray folder;
        const char* said;
    } cases[] = {
        {"a runtime folder of mode 0755", QFile::encodeName(open.path()), "open to other users (mode 0755, not 0700)"},
        {"no runtime folder", QByteArray(), "no runtime folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qputenv("XDG_RUNTIME_DIR", c.folder);
        {
            DiskRoomClaim claim(file);
            EXPECT_TRUE(claim.unshared().contains(c.said)) << claim.unshared().toStdString();
            EXPECT_TRUE(claim.take(0, 0, 1, 0));
        }
        EXPECT_TRUE(QDir(open.path()).isEmpty());
    }
    qputenv("XDG_RUNTIME_DIR", runtime);
}

// A recording tool whose runtime folder is open to other users records as ever and says once why
// its room is not shared, however many of its recordings found it so.
TEST_F(RoomAccount, ARecordingThatCannotShareItsRoomSaysSoOnce)
{
    const DevicesListedWithoutSoundServer listing;
    qputenv("KESTROVA_TEST_DEVICES", "1");
    QTemporaryDir runtime;
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                          | QFileDevice::ExeOther));
    const QString tone = QString::number(microphoneNumber("Test Tone"));
    const QString cameraA = QString::number(cameraNumber("Test Camera A"));
    const QString cameraB = QString::number(cameraNumber("Test Camera B"));
    const QStringList recordings[] = {
        {"--audio", tone, "--seconds", "2", "--out", folder.filePath("voice.wav")},
        {"--video", cameraA, "--video2", cameraB, "--seconds", "1", "--out", folder.filePath("cam.avi")},
    };
    for (const QStringList& recording : recordings) {
        SCOPED_TRACE(recording.join(' ').toStdString());
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        tool.setProcessEnvironment(environment);
        tool.start(KESTROVA_VCXCAPTURE, recording);
        ASSERT_TRUE(tool.waitForFinished(kPatienceMs));
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        EXPECT_EQ(tool.exitCode(), 0) << err.toStdString();
        EXPECT_EQ(err.count("cannot keep room on the disk"), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(runtime.path() + " is open to other users")) << err.toStdString();
    }
    qunsetenv("KESTROVA_TEST_DEVICES");
}

} // namespace
