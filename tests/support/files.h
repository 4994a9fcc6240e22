#pragma once
// Small files for tests: written whole, read whole (empty when missing).
#include <QByteArray>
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

} // namespace kestrova::test
