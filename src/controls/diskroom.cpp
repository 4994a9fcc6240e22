#include "controls/diskroom_p.h"

#include "controls/temporaryfile.h"

#include <QFile>

#include <map>
#include <mutex>

#include <sys/stat.h>

namespace kestrova {

namespace {

struct Claim {
    dev_t disk = 0;
    qint64 bytes = 0;
};

// Every claim of this process, by its owner. A claim is looked at and set under the one lock,
// so that two files never both take the same free bytes.
struct Claims {
    std::mutex mutex;
    std::map<const DiskRoomClaim*, Claim> held;

    qint64 othersOn(dev_t disk, const DiskRoomClaim* self) const
    {
        qint64 sum = 0;
        for (const auto& [owner, claim] : held)
            sum += owner != self && claim.disk == disk ? claim.bytes : 0;
        return sum;
    }
};

Claims& claims()
{
    static Claims all;
    return all;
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
    Claims& all = claims();
    std::lock_guard lock(all.mutex);
    const qint64 room = roomToGrow(file_, fileBytes, unwritten, all.othersOn(disk_, this));
    const bool taken = room >= bytes + keep;
    all.held[this] = {disk_, unwritten + keep + (taken ? bytes : 0)};
    return taken;
}

bool DiskRoomClaim::takeBesideOthers(qint64 fileBytes, qint64 unwritten, qint64 bytes)
{
    Claims& all = claims();
    std::lock_guard lock(all.mutex);
    const qint64 others = all.othersOn(disk_, this);
    const bool taken = others == 0 || roomToGrow(file_, fileBytes, unwritten, others) >= bytes;
    all.held[this] = {disk_, unwritten + (taken ? bytes : 0)};
    return taken;
}

void DiskRoomClaim::release()
{
    Claims& all = claims();
    std::lock_guard lock(all.mutex);
    all.held.erase(this);
}

} // namespace kestrova
