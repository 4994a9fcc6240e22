#include "controls/regularfile.h"

#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova {

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

FileKind kindOf(const struct stat& info, QString* error)
{
    if (S_ISREG(info.st_mode))
        return FileKind::Regular;
    setError(error, QStringLiteral("not a regular file"));
    return FileKind::Other;
}

// Opening never waits: a pipe without a writer opens at once instead of holding the caller.
int openFlags(QIODevice::OpenMode mode)
{
    return (mode & QIODevice::WriteOnly ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC;
}

// What the opened `fd` is. A regular file is made blocking again, so that its reads and writes
// behave as always.
FileKind kindOfOpened(int fd, QString* error)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        setError(error, systemReason(errno));
        return FileKind::Unreadable;
    }
    const FileKind kind = kindOf(info, error);
    if (kind != FileKind::Regular)
        return kind;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        setError(error, systemReason(errno));
        return FileKind::Unreadable;
    }
    return kind;
}

} // namespace

FileKind fileKindOf(const QString& path, QString* error)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        setError(error, systemReason(errno));
        return FileKind::Unreadable;
    }
    return kindOf(info, error);
}

FileKind openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* error)
{
    file.close();
    if (const FileKind named = fileKindOf(path, error); named != FileKind::Regular)
        return named;
    const int fd = ::open(QFile::encodeName(path).constData(), openFlags(mode));
    if (fd < 0) {
        setError(error, systemReason(errno));
        return FileKind::Unreadable;
    }
    FileKind kind = kindOfOpened(fd, error);
    if (kind == FileKind::Regular && !file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        setError(error, file.errorString());
        kind = FileKind::Unreadable;
    }
    if (kind != FileKind::Regular)
        ::close(fd);
    return kind;
}

QImage readPictureFile(const QString& path)
{
    QFile file;
    if (openRegularFile(file, path) != FileKind::Regular)
        return {};
    // What the picture is comes from its content alone, whatever its name's extension says.
    QImageReader reader(&file);
    return reader.read();
}

} // namespace kestrova
