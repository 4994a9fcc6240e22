#pragma once
// The files this process holds open, read from /proc/self/fd.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace kestrova::test {

// What the descriptors of this process point at inside `folder`: "<path>", or
// "<path> (deleted)" for a file removed since it was opened.
inline QStringList descriptorsInto(const QString& folder)
{
    QStringList found;
    const QDir descriptors("/proc/self/fd");
    for (const QString& entry : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t length = ::readlink(QFile::encodeName(descriptors.filePath(entry)).constData(), target, sizeof target);
        const QString pointed = length > 0 ? QFile::decodeName(QByteArray(target, int(length))) : QString();
        if (pointed.startsWith(folder + "/"))
            found << pointed;
    }
    return found;
}

} // namespace kestrova::test
