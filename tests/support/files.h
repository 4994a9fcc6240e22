#pragma once
// Small files for tests: written whole, read whole (empty when missing).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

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
