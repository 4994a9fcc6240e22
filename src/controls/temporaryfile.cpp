#include "controls/temporaryfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kestrova {

namespace {

constexpr qsizetype kMaxNameBytes = 255;
constexpr int kAttempts = 32;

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

} // namespace

QString createTemporaryBeside(const QString& target, QString* error)
{
    const QFileInfo info(target);
    const QString folder = info.path();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QString name = fittedName(info.completeBaseName(), "." + randomTag() + ".part" + dotExtension(info));
        const QString path = QDir(folder).filePath(name);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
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

QString keepUnderOwnName(const QString& from, const QString& target, const QString& word)
{
    const QFileInfo info(target);
    const QDir folder(info.path());
    const QString base = info.completeBaseName();
    for (int number = 1; number < 1000; ++number) {
        const QString tail = "-" + word + (number > 1 ? "-" + QString::number(number) : QString()) + dotExtension(info);
        const QString path = folder.filePath(fittedName(base, tail));
        if (renameNoReplace(from, path))
            return path;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

} // namespace kestrova
