#pragma once
// Small files for tests: written whole, read whole (empty when missing).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtEndian>

namespace kestrova::test {

inline bool putFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The chunks at the top of an AVI file, as its sizes lead from one to the next: a completed file
// ends in its index, "idx1"; the sizes of one cut off were never set, so they lead astray.
inline QStringList aviChunks(const QString& file)
{
    const QByteArray bytes = fileBytes(file);
    QStringList chunks;
    if (!bytes.startsWith("RIFF") || bytes.mid(8, 4) != "AVI "
        || qFromLittleEndian<quint32>(bytes.constData() + 4) != quint32(bytes.size() - 8))
        return chunks;
    for (qint64 at = 12; at + 8 <= bytes.size();) {
        chunks << QString::fromLatin1(bytes.mid(at, 4));
        const qint64 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        at += 8 + size + (size & 1);
    }
    return chunks;
}

// Exports make the chosen folder the current one: a fixture member that puts the current folder
// back as it was once the test is over, so later tests find theirs.
struct CurrentFolderKept {
    CurrentFolderKept() = default;
    CurrentFolderKept(const CurrentFolderKept&) = delete;
    CurrentFolderKept& operator=(const CurrentFolderKept&) = delete;
    ~CurrentFolderKept() { QDir::setCurrent(folder); }
    QString folder = QDir::currentPath();
};

} // namespace kestrova::test
