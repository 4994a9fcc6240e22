#include "controls/temporaryfile.h"

#include "controls/firstpicture_p.h"
#include "controls/regularfile.h"
#include "controls/streamcopy_p.h"
#include "controls/wavlayout_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace kestrova {

namespace {

constexpr qsizetype kMaxNameBytes = 255;
constexpr int kAttempts = 32;
const QString kRecordingMark = ".recording";
// Sets our temporary names apart from names people give: "Smith.20240312.part.avi" is a coach's.
const QString kOwnMark = "kestrova-";

// The extensions writers give their temporary files, in any letter case (a target keeps its own):
// videos of cuts, trims, exports and merges, and what copies and moves write besides (voices, tag
// databases, a disc's start files). A name with any other extension, or none, is not ours.
const QString kWrittenExtensions = "avi|wmv|mp4|m4v|mov|wav|mdb|exe|inf";
// Recordings are camera videos and voices.
const QString kRecordedExtensions = "avi|wmv|wav";

QRegularExpression namePattern(const QString& mark, const QString& extensions)
{
    return QRegularExpression("^(.+)\\." + mark + "\\.part(\\.(?i:" + extensions + "))$");
}

// "<base>.kestrova-<8 hex digits>.part.<extension>", as createTemporaryBeside names a writer's file.
const QRegularExpression& replacementPattern()
{
    static const QRegularExpression pattern = namePattern("kestrova-[0-9a-f]{8}", kWrittenExtensions);
    return pattern;
}

// "<base>.kestrova-<8 hex digits>.recording.part.<extension>", a recording's.
const QRegularExpression& recordingPattern()
{
    static const QRegularExpression pattern = namePattern("kestrova-[0-9a-f]{8}\\.recording", kRecordedExtensions);
    return pattern;
}

// A recording's temporary name as earlier versions wrote it, without our mark: such a file may be
// a coach's own, so it is only ever recovered (kept whole under another name), never removed.
const QRegularExpression& unmarkedRecordingPattern()
{
    static const QRegularExpression pattern = namePattern("[0-9a-f]{8}\\.recording", kRecordedExtensions);
    return pattern;
}

// A lock on a temporary file, held through an open file of its own while the file keeps the
// name it was created with.
struct HeldFile {
    QByteArray path;
    int fd;
    dev_t device;
    ino_t inode;
};

std::mutex heldMutex;
std::vector<HeldFile> heldFiles;

bool stillNamed(const HeldFile& held)
{
    struct stat now {};
    return ::stat(held.path.constData(), &now) == 0 && now.st_dev == held.device && now.st_ino == held.inode;
}

void letGo(const HeldFile& held)
{
    ::flock(held.fd, LOCK_UN);
    ::close(held.fd);
}

// Lets go of the locks of files that were renamed or removed since.
void releaseFinished()
{
    std::erase_if(heldFiles, [](const HeldFile& held) {
        if (stillNamed(held))
            return false;
        letGo(held);
        return true;
    });
}

void holdLocked(const QByteArray& path, int fd)
{
    struct stat created {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &created) != 0) {
        ::close(fd);
        return;
    }
    std::lock_guard lock(heldMutex);
    releaseFinished();
    heldFiles.push_back({path, fd, created.st_dev, created.st_ino});
}

// `stem` + `tail`, the stem shortened (by whole characters) until the name fits a folder entry.
QString fittedName(QString stem, const QString& tail)
{
    while (!stem.isEmpty() && QFile::encodeName(stem + tail).size() > kMaxNameBytes)
        stem.chop(stem.size() > 1 && stem.at(stem.size() - 1).isLowSurrogate() ? 2 : 1);
    return stem + tail;
}

QString dotExtension(const QFileInfo& info)
{
    return info.suffix().isEmpty() ? QString() : "." + info.suffix();
}

QString randomTag()
{
    return QString("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0'));
}

// Renames without ever replacing: false with errno EEXIST when `to` exists.
bool renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from), destination = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, destination.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // Folders that cannot rename that way still refuse a link over an existing name.
    if (::link(source.constData(), destination.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}

// Why `target` could never be put in place by a rename, though a file beside it can be
// written: a folder stands there, or its name is longer than its folder takes. Empty when neither.
QString whyTargetCannotBeWritten(const QFileInfo& target)
{
    if (target.isDir())
        return QString("%1 is a folder: give the file another name").arg(target.filePath());
    const qsizetype nameBytes = QFile::encodeName(target.fileName()).size();
    const long longest = ::pathconf(QFile::encodeName(target.path()).constData(), _PC_NAME_MAX);
    if (longest > 0 && nameBytes > longest)
        return QString("cannot write %1: its name is %2 bytes long, and the folder takes names of at most %3 bytes: "
                       "give a shorter name")
            .arg(target.filePath()).arg(nameBytes).arg(longest);
    return {};
}

} // namespace

QString whyTargetIsASource(const QString& target, const QStringList& sources)
{
    struct stat written {};
    if (::stat(QFile::encodeName(target).constData(), &written) != 0)
        return {};
    for (const QString& source : sources) {
        struct stat read {};
        if (source.isEmpty() || ::stat(QFile::encodeName(source).constData(), &read) != 0)
            continue;
        if (read.st_dev == written.st_dev && read.st_ino == written.st_ino) {
            const QString also = source == target ? QString() : QString(" (%1)").arg(source);
            return QString("cannot write %1: it is the file it is made from%2: give the new file another name")
                .arg(target, also);
        }
    }
    return {};
}

QString createTemporaryBeside(const QString& target, QString* error, TemporaryUse use, const QStringList& sources)
{
    const QFileInfo info(target);
    const QString folder = info.path();
    QString why = whyTargetCannotBeWritten(info);
    if (why.isEmpty())
        why = whyTargetIsASource(target, sources);
    if (!why.isEmpty()) {
        *error = why;
        return {};
    }
    const QString mark = use == TemporaryUse::Recording ? kRecordingMark : QString();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QString name =
            fittedName(info.completeBaseName(), "." + kOwnMark + randomTag() + mark + ".part" + dotExtension(info));
        const QString path = QDir(folder).filePath(name);
        const QByteArray encoded = QFile::encodeName(path);
        const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            holdLocked(encoded, fd);
            return path;
        }
        if (errno != EEXIST) {
            *error = QString("cannot create a file in %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
            return {};
        }
    }
    *error = QString("cannot create a file in %1: no free name").arg(folder);
    return {};
}

void releaseTemporary(const QString& temporary)
{
    const QByteArray path = QFile::encodeName(temporary);
    std::lock_guard lock(heldMutex);
    std::erase_if(heldFiles, [&](const HeldFile& held) {
        if (held.path != path)
            return false;
        letGo(held);
        return true;
    });
}

void temporaryRenamed(const QString& temporary, const QString& to)
{
    const QByteArray from = QFile::encodeName(temporary), now = QFile::encodeName(to);
    std::lock_guard lock(heldMutex);
    const auto heldAt = [&](const QByteArray& path) {
        return std::find_if(heldFiles.begin(), heldFiles.end(), [&](const HeldFile& held) { return held.path == path; });
    };
    // The file that had the name is gone; the one renamed to it is still a temporary file when
    // that name is one, and stays locked under it.
    const auto replaced = heldAt(now);
    const bool stillTemporary = replaced != heldFiles.end();
    if (stillTemporary) {
        letGo(*replaced);
        heldFiles.erase(replaced);
    }
    const auto renamed = heldAt(from);
    if (renamed == heldFiles.end())
        return;
    if (stillTemporary) {
        renamed->path = now;
    } else {
        letGo(*renamed);
        heldFiles.erase(renamed);
    }
}

bool removeTemporary(const QString& temporary)
{
    releaseTemporary(temporary);
    return QFile::remove(temporary);
}

namespace {

// "<base>-<word>.<extension>" beside `target` for the first number, "<base>-<word>-<number>.<extension>" after.
QString ownName(const QString& target, const QString& word, int number)
{
    const QFileInfo info(target);
    const QString tail = "-" + word + (number > 1 ? "-" + QString::number(number) : QString()) + dotExtension(info);
    return QDir(info.path()).filePath(fittedName(info.completeBaseName(), tail));
}

constexpr int kOwnNumbers = 1000;

} // namespace

QString keepUnderOwnName(const QString& from, const QString& target, const QString& word)
{
    for (int number = 1; number < kOwnNumbers; ++number) {
        const QString path = ownName(target, word, number);
        if (renameNoReplace(from, path)) {
            releaseTemporary(from);
            return path;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

QStringList keepUnderOwnNames(const QStringList& files, const QString& word)
{
    for (int number = 1; number < kOwnNumbers; ++number) {
        QStringList taken;
        for (const QString& file : files) {
            const QString path = ownName(file, word, number);
            if (!renameNoReplace(file, path))
                break;
            taken << path;
        }
        if (taken.size() == files.size()) {
            for (const QString& file : files)
                releaseTemporary(file);
            return taken;
        }
        const int refused = errno;
        // The files renamed at this number go back, their names having been free a moment ago.
        for (qsizetype i = 0; i < taken.size(); ++i)
            renameNoReplace(taken[i], files[i]);
        if (refused != EEXIST)
            return {};
    }
    return {};
}

qint64 roomToGrow(const QString& path, qint64 fileBytes, qint64 unwritten, qint64 keptForOthers)
{
    qint64 room = std::numeric_limits<qint64>::max();
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(path).constData(), &disk) == 0)   // the superuser may use the reserved blocks
        room = qint64(::geteuid() == 0 ? disk.f_bfree : disk.f_bavail) * qint64(disk.f_frsize) - unwritten - keptForOthers;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        room = std::min(room, qint64(limit.rlim_cur) - fileBytes);
    return room;
}

QString whyNameIsNotText(const QByteArray& name)
{
    if (QFile::encodeName(QFile::decodeName(name)) == name)
        return {};
    QString shown;
    for (const char byte : name)
        shown += uchar(byte) < 0x80 ? QString(QChar(byte)) : QString("\\x%1").arg(uchar(byte), 2, 16, QChar('0'));
    return QString("the name %1 is not valid UTF-8, so it cannot be written as given: give the file a name in UTF-8")
        .arg(shown);
}

namespace {

// A regular file that no running writer holds, locked by the returned descriptor; -1 otherwise.
int lockAbandoned(const QString& path)
{
    // Never waits: a pipe or a device in such a place is opened without blocking, then passed by.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Makes a voice recording's leftover (a PCM WAV that holds sound) whole: its writer brings the
// header up to date only a few times a second, so a kill leaves the last moments uncounted.
// False for any other file, which stays as it was.
bool mendVoice(const QString& leftover)
{
    QFile file;
    return openRegularFile(file, leftover, QIODevice::ReadWrite) == FileKind::Regular && mendWavSizes(file);
}

// Keeps a recording's leftover beside `target` under a name of its own: a voice (a name ending
// in .wav) with its header mended; a video rewritten whole (with a header and an index that every
// player reads) where its pictures can be read, else as it is. Empty when it was not kept, or
// when `progress` stopped the rewriting (the leftover then stays). A file that does not hold what
// its name says (a voice's sound, a video's pictures) is no recording, whatever its name: it is
// left alone, unnamed, as a coach's video named like a voice must not be rewritten as one.
QString recoverRecording(const QString& leftover, const QString& target, const RecoveryProgress& progress)
{
    if (target.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
        return mendVoice(leftover) ? keepUnderOwnName(leftover, target, "recovered") : QString();
    if (av::firstPicture(leftover, {}).isNull())
        return {};
    bool stopped = false;
    const auto rewriting = [&](int percent) {
        stopped = progress && !progress(target, percent);
        return !stopped;
    };
    QString error;
    const QString rewritten = createTemporaryBeside(target, &error);
    if (!rewritten.isEmpty() && av::copyReadablePackets(leftover, rewritten, &error, rewriting)) {
        const QString kept = keepUnderOwnName(rewritten, target, "recovered");
        if (!kept.isEmpty()) {
            QFile::remove(leftover);
            return kept;
        }
    }
    if (!rewritten.isEmpty())
        removeTemporary(rewritten);
    return stopped ? QString() : keepUnderOwnName(leftover, target, "recovered");
}

// What a start may do with a file named `name`: nothing, remove it, or keep it as a recording.
enum class LeftoverKind { Unknown, Removable, Recording };

LeftoverKind kindOf(const QString& name, qint64 size)
{
    if (replacementPattern().match(name).hasMatch())
        return LeftoverKind::Removable;
    if (recordingPattern().match(name).hasMatch())
        return size > 0 ? LeftoverKind::Recording : LeftoverKind::Removable;
    if (unmarkedRecordingPattern().match(name).hasMatch() && size > 0)
        return LeftoverKind::Recording;
    return LeftoverKind::Unknown;
}

// The match of `name` against the names our writers give temporary files; none matches for any other name.
QRegularExpressionMatch leftoverMatch(const QString& name)
{
    QRegularExpressionMatch match;
    for (const QRegularExpression* pattern : {&replacementPattern(), &recordingPattern(), &unmarkedRecordingPattern()})
        if ((match = pattern->match(name)).hasMatch())
            break;
    return match;
}

// The file `name` was meant to become: its folder, base name and extension.
QString intendedTarget(const QString& folder, const QString& name)
{
    const QRegularExpressionMatch match = leftoverMatch(name);
    return QDir(folder).filePath(match.captured(1) + match.captured(2));
}

void clearLeftover(const QString& folder, const QString& name, const RecoveryProgress& progress, Leftovers& result)
{
    if (!leftoverMatch(name).hasMatch())
        return;
    const QString path = QDir(folder).filePath(name);
    const int fd = lockAbandoned(path);
    if (fd < 0)
        return;
    switch (kindOf(name, QFileInfo(path).size())) {
    case LeftoverKind::Unknown:
        break;
    case LeftoverKind::Removable:
        if (QFile::remove(path))
            result.removed << path;
        break;
    case LeftoverKind::Recording:
        if (const QString kept = recoverRecording(path, intendedTarget(folder, name), progress); !kept.isEmpty())
            result.kept << kept;
        break;
    }
    ::close(fd);
}

} // namespace

bool locksReliableOn(quint32 fileSystemType)
{
    // The statfs magic numbers of NFS, SMB, CIFS, SMB2 and FUSE: a lock taken on one computer
    // (or through a user-space file system) may not be seen by a writer on another.
    static constexpr quint32 unreliable[] = {0x6969, 0x517B, 0xFF534D42, 0xFE534D42, 0x65735546};
    return std::find(std::begin(unreliable), std::end(unreliable), fileSystemType) == std::end(unreliable);
}

Leftovers clearLeftovers(const QString& folder, const RecoveryProgress& progress)
{
    Leftovers result;
    struct statfs fileSystem {};
    if (::statfs(QFile::encodeName(folder).constData(), &fileSystem) != 0 || !locksReliableOn(quint32(fileSystem.f_type)))
        return result;
    const QStringList names = QDir(folder).entryList({"*.part", "*.part.*"}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        clearLeftover(folder, name, progress, result);
    return result;
}

} // namespace kestrova
