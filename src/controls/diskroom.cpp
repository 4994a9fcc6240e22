#include "controls/diskroom_p.h"

#include "controls/roomsharing.h"
#include "controls/temporaryfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kestrova {

namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray accountName(dev_t disk)
{
    return QString("kestrova-room-%1-%2").arg(major(disk)).arg(minor(disk)).toLatin1();
}

// The user's runtime folder, where the program's processes share their claims, opened: only a
// folder of the user's own that no one else may enter (mode 0700), so that no other user can plant
// or read an account there. -1 with *why set otherwise.
int openRuntimeFolder(QString* why)
{
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    if (folder.isEmpty()) {
        *why = "the session has no runtime folder (XDG_RUNTIME_DIR is not set)";
        return -1;
    }
    const QString shown = QFile::decodeName(folder);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        *why = QString("the runtime folder %1 cannot be opened: %2").arg(shown, systemError(errno));
    } else if (st.st_uid != ::geteuid()) {
        *why = QString("the runtime folder %1 belongs to another user").arg(shown);
    } else if ((st.st_mode & 077) != 0) {
        *why = QString("the runtime folder %1 is open to other users (mode %2, not 0700)")
                   .arg(shown).arg(st.st_mode & 07777, 4, 8, QChar('0'));
    } else {
        return fd;
    }
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// Why a file opened at the account's name is not one the program's processes made (a regular file
// of the user's own, under that one name), so that no write goes through to another file; empty
// when it is one.
QString whyNotAnAccount(const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return "is not a regular file";
    if (st.st_uid != ::geteuid())
        return "belongs to another user";
    if (st.st_nlink != 1)
        return "has another name too (a hard link to another file)";
    return {};
}

// Open file description locks on one word of the account: held by this descriptor alone, and
// released by the system when it is closed, however the process ends.
bool lockWord(int fd, off_t at, int command, short type = F_WRLCK)
{
    struct flock word {};
    word.l_type = type;
    word.l_whence = SEEK_SET;
    word.l_start = at;
    word.l_len = sizeof(std::int64_t);
    while (::fcntl(fd, command, &word) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool heldByAnother(int fd, off_t at)
{
    struct flock word {};
    word.l_type = F_WRLCK;
    word.l_whence = SEEK_SET;
    word.l_start = at;
    word.l_len = sizeof(std::int64_t);
    return ::fcntl(fd, F_OFD_GETLK, &word) == 0 && word.l_type != F_UNLCK;
}

bool putWord(int fd, off_t at, std::int64_t value)
{
    return ::pwrite(fd, &value, sizeof value, at) == ssize_t(sizeof value);
}

constexpr off_t kAccountLockAt = 0;

// This process's place in one disk's account.
struct Account {
    int fd = -1;    // -1: the disk's claims are this process's alone (`why` says why)
    int place = -1; // the word this process holds
    qint64 mostKept = std::numeric_limits<qint64>::max() / kRoomAccountPlaces; // what a claim can keep: the disk
    QString why;
};

// The account locked while this lives, so that two processes never both take the same free bytes.
// A process that cannot lock it shares nothing this time.
class LockedAccount {
public:
    explicit LockedAccount(const Account& account)
        : account_(account), locked_(account.fd >= 0 && lockWord(account.fd, kAccountLockAt, F_OFD_SETLKW))
    {
    }
    ~LockedAccount()
    {
        if (locked_)
            lockWord(account_.fd, kAccountLockAt, F_OFD_SETLK, F_UNLCK);
    }
    LockedAccount(const LockedAccount&) = delete;
    LockedAccount& operator=(const LockedAccount&) = delete;

    bool locked() const { return locked_; }

    // What the other processes' claims keep: the words their processes hold, with a value a claim
    // can have. The words of processes that ended are cleared, so that they are not looked at again.
    qint64 othersKeep() const
    {
        std::int64_t words[kRoomAccountPlaces + 1] = {};   // read within the account's size, whatever the file's
        if (!locked_ || ::pread(account_.fd, words, sizeof words, 0) < 0)
            return 0;
        qint64 sum = 0;
        for (int place = 0; place < kRoomAccountPlaces; ++place) {
            const std::int64_t kept = words[place + 1];
            if (place == account_.place || kept == 0)
                continue;
            if (!heldByAnother(account_.fd, roomAccountPlaceAt(place)))
                putWord(account_.fd, roomAccountPlaceAt(place), 0);
            else if (kept > 0 && kept <= account_.mostKept)
                sum += kept;
        }
        return sum;
    }

    void keepOwn(qint64 bytes) const
    {
        if (locked_)
            putWord(account_.fd, roomAccountPlaceAt(account_.place), bytes);
    }

    // Takes a word no process holds, and clears it; false when every word is held.
    bool takePlace(Account& account) const
    {
        for (int place = 0; locked_ && place < kRoomAccountPlaces; ++place) {
            if (lockWord(account.fd, roomAccountPlaceAt(place), F_OFD_SETLK)) {
                account.place = place;
                return putWord(account.fd, roomAccountPlaceAt(place), 0);
            }
        }
        return false;
    }

private:
    const Account& account_;
    bool locked_;
};

// Opens the account of `disk` (the disk of `file`) and takes a place in it; without one, `why`
// says why the claims there are this process's alone.
Account openAccount(dev_t disk, const QString& file)
{
    Account account;
    const int folder = openRuntimeFolder(&account.why);
    if (folder < 0)
        return account;
    // Never through a link, never blocking on a pipe; never truncated, as other processes use it.
    const int fd = ::openat(folder, accountName(disk).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                            0600);
    const int openError = errno;
    ::close(folder);
    const QString name = QString("the room account %1").arg(roomAccountOf(file));
    if (fd < 0) {
        account.why = name + (openError == ELOOP    ? QString(" is a symbolic link")
                              : openError == EISDIR ? QString(" is a folder")
                                                    : " cannot be opened: " + systemError(openError));
        return account;
    }
    struct stat st {};
    QString refused = ::fstat(fd, &st) == 0 ? whyNotAnAccount(st) : "cannot be read: " + systemError(errno);
    account.fd = fd;
    if (refused.isEmpty()) {
        const LockedAccount locked(account);
        if (!locked.locked())
            refused = "cannot be locked: " + systemError(errno);
        else if (!locked.takePlace(account))
            refused = QString("has no free place (%1 processes hold one)").arg(kRoomAccountPlaces);
    }
    if (!refused.isEmpty()) {
        ::close(fd);
        account.fd = -1;
        account.why = name + " " + refused;
        return account;
    }
    struct statvfs size {};
    if (::statvfs(QFile::encodeName(file).constData(), &size) == 0)
        account.mostKept = qint64(size.f_blocks) * qint64(size.f_frsize);
    return account;
}

// Said once per process, where a caller surfaces it.
struct NotSharedNotice {
    std::mutex mutex;
    bool noted = false;
    QString pending;
};

NotSharedNotice& notSharedNotice()
{
    static NotSharedNotice notice;
    return notice;
}

void noteNotShared(const QString& why)
{
    NotSharedNotice& notice = notSharedNotice();
    std::lock_guard lock(notice.mutex);
    if (std::exchange(notice.noted, true))
        return;
    notice.pending = QString("The recordings made here cannot keep room on the disk for those the program makes at "
                             "the same time in its other windows and tools, nor they for these: %1. When two of them "
                             "fill one disk at once, one may end without the room to complete its file.")
                         .arg(why);
}

struct Claim {
    dev_t disk = 0;
    qint64 bytes = 0;
};

// Every claim of this process, by its owner, and the accounts of the disks they are on. A claim is
// looked at and set under the one lock, and under its disk's account, so that two files never both
// take the same free bytes.
struct Claims {
    std::mutex mutex;
    std::map<const DiskRoomClaim*, Claim> held;
    std::map<dev_t, Account> accounts;   // open while this process claims room on the disk

    qint64 othersOn(dev_t disk, const DiskRoomClaim* self) const
    {
        qint64 sum = 0;
        for (const auto& [owner, claim] : held)
            sum += owner != self && claim.disk == disk ? claim.bytes : 0;
        return sum;
    }
    qint64 keptOn(dev_t disk) const { return othersOn(disk, nullptr); }

    const Account& accountOf(dev_t disk, const QString& file)
    {
        const auto open = accounts.find(disk);
        if (open != accounts.end())
            return open->second;
        const Account& account = accounts[disk] = openAccount(disk, file);
        if (account.fd < 0)
            noteNotShared(account.why);
        return account;
    }

    void closeAccountWhenUnused(dev_t disk)
    {
        for (const auto& [owner, claim] : held) {
            if (claim.disk == disk)
                return;
        }
        const auto open = accounts.find(disk);
        if (open == accounts.end())
            return;
        if (open->second.fd >= 0)
            ::close(open->second.fd);   // releases its place
        accounts.erase(open);
    }
};

Claims& claims()
{
    static Claims all;
    return all;
}

// Sets `owner`'s claim on `disk` to what `decide` makes of the room the others keep there (this
// process's other claims and the other processes'); returns whether the bytes were taken.
template <typename Decide> // std::pair<bool taken, qint64 claimed>(qint64 keptByOthers)
bool settleClaim(const DiskRoomClaim* owner, dev_t disk, const QString& file, Decide decide)
{
    Claims& all = claims();
    std::lock_guard lock(all.mutex);
    const LockedAccount shared(all.accountOf(disk, file));
    const auto [taken, claimed] = decide(all.othersOn(disk, owner) + shared.othersKeep());
    all.held[owner] = {disk, claimed};
    shared.keepOwn(all.keptOn(disk));
    return taken;
}

} // namespace

QString roomAccountOf(const QString& file)
{
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (folder.isEmpty() || ::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    return QFile::decodeName(folder + '/' + accountName(st.st_dev));
}

QString takeRoomNotSharedNotice()
{
    NotSharedNotice& notice = notSharedNotice();
    std::lock_guard lock(notice.mutex);
    return std::exchange(notice.pending, QString());
}

// The account is opened as the claim is made, so that a recording that cannot share says so as
// it starts.
DiskRoomClaim::DiskRoomClaim(const QString& file) : file_(file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) == 0)
        disk_ = st.st_dev;
    Claims& all = claims();
    std::lock_guard lock(all.mutex);
    all.held[this] = {disk_, 0};
    unshared_ = all.accountOf(disk_, file_).why;
}

DiskRoomClaim::~DiskRoomClaim()
{
    release();
}

bool DiskRoomClaim::take(qint64 fileBytes, qint64 unwritten, qint64 bytes, qint64 keep)
{
    return settleClaim(this, disk_, file_, [&](qint64 others) {
        const bool taken = roomToGrow(file_, fileBytes, unwritten, others) >= bytes + keep;
        return std::pair{taken, unwritten + keep + (taken ? bytes : 0)};
    });
}

bool DiskRoomClaim::takeBesideOthers(qint64 fileBytes, qint64 unwritten, qint64 bytes)
{
    return settleClaim(this, disk_, file_, [&](qint64 others) {
        const bool taken = others == 0 || roomToGrow(file_, fileBytes, unwritten, others) >= bytes;
        return std::pair{taken, unwritten + (taken ? bytes : 0)};
    });
}

void DiskRoomClaim::release()
{
    Claims& all = claims();
    std::lock_guard lock(all.mutex);
    if (all.held.erase(this) == 0)
        return;
    if (const auto open = all.accounts.find(disk_); open != all.accounts.end())
        LockedAccount(open->second).keepOwn(all.keptOn(disk_));
    all.closeAccountWhenUnused(disk_);
}

} // namespace kestrova
