#include "controls/diskroom_p.h"

#include "controls/temporaryfile.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kestrova {

namespace {

// The user's runtime folder, where the program's processes share their claims: the user's own
// (mode 0700), so no other user can plant or read a record there. Empty when the session has
// none; the claims are then this process's alone.
const QString& runtimeFolder()
{
    static const QString folder = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
                                      ? QString()
                                      : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder;
}

// The file where the program's processes keep what they claim on one disk; -1 when there is none.
int openSharedRecord(dev_t disk)
{
    if (runtimeFolder().isEmpty())
        return -1;
    const QString name = QString("%1/kestrova-room-%2-%3").arg(runtimeFolder()).arg(major(disk)).arg(minor(disk));
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One process's line in a disk's shared record: the bytes all its claims on that disk keep.
struct SharedLine {
    qint64 pid = 0;   // 0: a free line
    qint64 bytes = 0;
};

bool stillRuns(qint64 pid) { return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH; }

// A disk's shared record, locked while this lives, so that two processes never both take the same
// free bytes. The lines of processes that no longer run are dropped as it is read, so that a
// killed recording keeps no room for ever. Without a record (fd -1) nothing is shared.
class LockedRecord {
public:
    explicit LockedRecord(int fd) : fd_(fd)
    {
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR)
                fd_ = -1;
        }
        if (fd_ >= 0)
            read();
    }
    ~LockedRecord()
    {
        if (fd_ >= 0)
            ::flock(fd_, LOCK_UN);
    }
    LockedRecord(const LockedRecord&) = delete;
    LockedRecord& operator=(const LockedRecord&) = delete;

    qint64 othersKeep() const { return others_; }

    // This process's line becomes `bytes`; none when it keeps nothing.
    void keepOwn(qint64 bytes)
    {
        if (fd_ < 0 || (bytes == 0 && ownAt_ < 0))
            return;
        const off_t at = ownAt_ >= 0 ? ownAt_ : freeAt_ >= 0 ? freeAt_ : end_;
        put(at, bytes == 0 ? SharedLine{} : SharedLine{::getpid(), bytes});
    }

private:
    void read()
    {
        struct stat st {};
        std::vector<SharedLine> lines(::fstat(fd_, &st) == 0 ? size_t(st.st_size) / sizeof(SharedLine) : 0);
        const qint64 bytes = qint64(lines.size() * sizeof(SharedLine));
        if (::pread(fd_, lines.data(), size_t(bytes), 0) != bytes) {
            ::flock(fd_, LOCK_UN);   // unreadable: nothing is shared
            fd_ = -1;
            return;
        }
        end_ = off_t(lines.size() * sizeof(SharedLine));
        for (size_t i = 0; i < lines.size(); ++i)
            look(lines[i], off_t(i * sizeof(SharedLine)));
    }

    void look(const SharedLine& line, off_t at)
    {
        if (line.pid == ::getpid() && ownAt_ < 0) {
            ownAt_ = at;
            return;
        }
        if (line.pid > 0 && line.pid != ::getpid() && stillRuns(line.pid)) {
            others_ += line.bytes;
            return;
        }
        if (line.pid != 0)
            put(at, {});   // a process that no longer runs (or a second line of this one)
        if (freeAt_ < 0)
            freeAt_ = at;
    }

    void put(off_t at, const SharedLine& line) { (void)!::pwrite(fd_, &line, sizeof line, at); }

    int fd_;
    qint64 others_ = 0;
    off_t ownAt_ = -1, freeAt_ = -1, end_ = 0;
};

struct Claim {
    dev_t disk = 0;
    qint64 bytes = 0;
};

// Every claim of this process, by its owner, and the shared records of the disks they are on. A
// claim is looked at and set under the one lock, and under its disk's shared record, so that two
// files never both take the same free bytes.
struct Claims {
    std::mutex mutex;
    std::map<const DiskRoomClaim*, Claim> held;
    std::map<dev_t, int> records;   // open while this process claims room on the disk

    qint64 othersOn(dev_t disk, const DiskRoomClaim* self) const
    {
        qint64 sum = 0;
        for (const auto& [owner, claim] : held)
            sum += owner != self && claim.disk == disk ? claim.bytes : 0;
        return sum;
    }
    qint64 keptOn(dev_t disk) const { return othersOn(disk, nullptr); }

    int recordOf(dev_t disk)
    {
        const auto open = records.find(disk);
        if (open != records.end())
            return open->second;
        const int fd = openSharedRecord(disk);
        if (fd >= 0)
            records[disk] = fd;
        return fd;
    }

    void closeRecordWhenUnused(dev_t disk)
    {
        for (const auto& [owner, claim] : held) {
            if (claim.disk == disk)
                return;
        }
        const auto open = records.find(disk);
        if (open != records.end()) {
            ::close(open->second);
            records.erase(open);
        }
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
bool settleClaim(const DiskRoomClaim* owner, dev_t disk, Decide decide)
{
    Claims& all = claims();
    std::lock_guard lock(all.mutex);
    LockedRecord shared(all.recordOf(disk));
    const auto [taken, claimed] = decide(all.othersOn(disk, owner) + shared.othersKeep());
    all.held[owner] = {disk, claimed};
    shared.keepOwn(all.keptOn(disk));
    return taken;
}

} // namespace

DiskRoomClaim::DiskRoomClaim(const QString& file) : file_(file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) == 0)
        disk_ = st.st_dev;
}

DiskRoomClaim::~DiskRoomClaim()
{
    release();
}

bool DiskRoomClaim::take(qint64 fileBytes, qint64 unwritten, qint64 bytes, qint64 keep)
{
    return settleClaim(this, disk_, [&](qint64 others) {
        const bool taken = roomToGrow(file_, fileBytes, unwritten, others) >= bytes + keep;
        return std::pair{taken, unwritten + keep + (taken ? bytes : 0)};
    });
}

bool DiskRoomClaim::takeBesideOthers(qint64 fileBytes, qint64 unwritten, qint64 bytes)
{
    return settleClaim(this, disk_, [&](qint64 others) {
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
    LockedRecord(all.recordOf(disk_)).keepOwn(all.keptOn(disk_));
    all.closeRecordWhenUnused(disk_);
}

} // namespace kestrova
