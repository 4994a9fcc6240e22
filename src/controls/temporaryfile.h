#pragma once
// Temporary names for files that replace others: a writer writes beside its target under a
// name that no other file can have, and only a finished, checked file is renamed over the target.
#include <QString>
#include <QStringList>

#include <functional>

namespace kestrova {

// What a temporary file holds: a recording's is worth keeping when its writer was killed, any
// other writer's (a cut, an export, a merge) can be made again from its source.
enum class TemporaryUse { Replacement, Recording };

// Creates an empty file beside `target`, exclusively (it is never an existing file), named
// "<target's base name>.kestrova-<8 hex digits>.part.<target's extension>", or with
// ".recording.part" for a recording; the base name is shortened where the whole would pass the
// 255-byte limit of a name. This process holds the file locked, so that no clean-up takes it from
// a writer that runs, until the writer lets it go (releaseTemporary, removeTemporary, a rename by
// keepUnderOwnName) or creates another. Empty with *error set when the folder refuses it, or
// when the target could never take the finished file (a folder stands there, or its name is
// longer than the folder takes), so that a writer fails before it writes rather than after.
// `sources` are the files the writer reads to make the target: a target that is one of them
// (see whyTargetIsASource) is refused too, as the finished file would take its source's place.
QString createTemporaryBeside(const QString& target, QString* error, TemporaryUse use = TemporaryUse::Replacement,
                              const QStringList& sources = {});

// Why `target` may not be written by a writer that reads `sources`: it is one of them, the same
// file however it is reached (another spelling of its path, a symbolic or a hard link), told
// by the device and inode of what the names lead to. Empty when it is none of them, or when
// no file stands at `target` yet.
QString whyTargetIsASource(const QString& target, const QStringList& sources);

// The writer is done with `temporary` (a name createTemporaryBeside gave): its lock is released
// and this process's descriptor on it closed, so that once renamed nothing here holds the target
// open, and once removed its blocks are freed. Call it when the file is renamed, or before it is
// removed. Nothing happens for any other name.
void releaseTemporary(const QString& temporary);

// `temporary` was renamed to `to`. When `to` is itself a temporary file this process holds (a
// writer wrote another writer's temporary file), the lock goes with the file to that name and the
// replaced file is let go; otherwise `temporary` is released.
void temporaryRenamed(const QString& temporary, const QString& to);

// Removes `temporary` once its lock is released. False when it could not be removed.
bool removeTemporary(const QString& temporary);

// Renames `from` to a name that no file has beside `target`: "<base>-<word>.<extension>", else
// "<base>-<word>-2.<extension>" and so on, and releases it. The name taken; empty when the rename failed.
QString keepUnderOwnName(const QString& from, const QString& target, const QString& word);
// Renames each of `files` the same way beside itself, all with one number: the first at which
// every name is free, so that files made together keep names that pair ("x-unsaved-3.avi" and
// "x-CAM2-unsaved-3.avi"). The names taken, in order; empty, with every file where it was, when
// a rename failed for another reason than a name taken.
QStringList keepUnderOwnNames(const QStringList& files, const QString& word);

// Why a file name given as bytes (a program's argument) would not name that file once read as
// text: it is not valid UTF-8, so a writer would create another name. Empty when it would.
QString whyNameIsNotText(const QByteArray& name);

// The bytes a file `fileBytes` long, `unwritten` of them not on the disk yet, can still grow by:
// what its disk has free for this user less `keptForOthers` (room other files on it still need),
// within this process's file size limit (ulimit -f).
qint64 roomToGrow(const QString& path, qint64 fileBytes, qint64 unwritten, qint64 keptForOthers = 0);

struct Leftovers {
    QStringList kept;      // recordings, under their new names
    QStringList removed;
};

// Told how far the rewriting of a recovered recording is: the file it was recorded for (the
// leftover's name without its temporary part) and the percent done. Returning false stops it;
// the leftover then stays as it was, for a later start.
using RecoveryProgress = std::function<bool(const QString& recording, int percent)>;

// The temporary files that interrupted writers (killed, or stopped by a power cut) left in
// `folder`: a recording's is kept as "<base>-recovered.<extension>" (a video rewritten with an
// index where it can be read, a voice's WAV header set to count the sound it holds), an empty one
// or any other writer's is removed. A file that a running writer still holds is left alone, and
// so is every file not named exactly as these temporary names, with an extension a writer gives
// them (a recording's: avi, wmv, wav; any other writer's: those and mp4, m4v, mov, mdb, exe, inf,
// in any letter case), and a recording's that does not hold what its name says: a voice's sound
// for a name ending in .wav, pictures for a video's.
// A recording named as earlier versions named them ("<base>.<8 hex digits>.recording.part.<ext>",
// without "kestrova-") is recovered the same way, but no other file of such a name is touched:
// it may be a coach's own. Nothing is touched on a file system whose locks are not reliable
// between computers (see locksReliableOn): another computer may be writing there.
Leftovers clearLeftovers(const QString& folder, const RecoveryProgress& progress = {});

// False for the statfs types of network and user-space file systems (NFS, SMB, CIFS, FUSE), on
// which a lock this computer sees does not show whether another computer writes the file.
bool locksReliableOn(quint32 fileSystemType);

} // namespace kestrova
