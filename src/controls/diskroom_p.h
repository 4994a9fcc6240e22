#pragma once
// Room that the recordings writing to one file system keep for each other. Each file that must
// still be completed after its last picture (its index, its closing records, what waits in its
// buffers) holds a claim on its disk for those bytes; a write is taken only when the disk, less
// every other file's claim on it, still has room for the write and the file's own completion. So
// two cameras, or a camera and a lesson, filling one disk all end with room for their indexes,
// in one process or in several of the user's (the window and the recording tool beside it).
// Private to the media layer; one claim is used by one thread at a time.
#include <QString>

#include <cstdint>

#include <sys/types.h>

namespace kestrova {

class DiskRoomClaim {
public:
    // A claim, empty for now, on the file system that holds `file` (an existing file).
    explicit DiskRoomClaim(const QString& file);
    ~DiskRoomClaim();
    DiskRoomClaim(const DiskRoomClaim&) = delete;
    DiskRoomClaim& operator=(const DiskRoomClaim&) = delete;

    // Whether the file, `fileBytes` long with `unwritten` of them not on the disk yet, can take
    // `bytes` more and still keep `keep` bytes for its completion beside what the other files on
    // its disk keep. The claim becomes what the file may still add to the disk: its unwritten
    // bytes and `keep`, and `bytes` when they were taken.
    bool take(qint64 fileBytes, qint64 unwritten, qint64 bytes, qint64 keep);
    // For a file that needs no more room to be completed (a WAV, whose header is rewritten in
    // place): whether it can take `bytes` more without the room the other files on its disk keep.
    // With no other claim on the disk it always may (the disk itself refuses what it cannot hold,
    // with its own reason). The claim becomes its unwritten bytes, and `bytes` when taken.
    bool takeBesideOthers(qint64 fileBytes, qint64 unwritten, qint64 bytes);

    // The file is complete (or given up): it keeps nothing more.
    void release();

    // Why the claims on this disk are shared with this process's alone, not with the program's
    // other processes; empty when they are shared.
    QString unshared() const { return unshared_; }

private:
    QString file_;
    dev_t disk_ = 0;
    QString unshared_;
};

// The room account of the disk that holds `file`, where the program's processes note what their
// claims on it keep: "kestrova-room-MAJOR-MINOR" in the user's runtime folder. A word (int64_t)
// that locks the account while a process reads and sets it, then one word per process: the bytes
// its claims keep. A word counts while a process holds it locked (an open file description lock,
// which the system releases when the process ends, however it ends); a word no one holds is free,
// whatever it says. Empty when the session has no runtime folder or `file` does not exist.
QString roomAccountOf(const QString& file);
constexpr int kRoomAccountPlaces = 64;
constexpr off_t roomAccountPlaceAt(int place) { return off_t(place + 1) * off_t(sizeof(std::int64_t)); }

} // namespace kestrova
