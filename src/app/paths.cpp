#include "app/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kestrova {

QString driveRoot()
{
    const QString fromEnv = qEnvironmentVariable("KESTROVA_DRIVE_ROOT");
    if (!fromEnv.isEmpty())
        return QDir::cleanPath(fromEnv);
    return QDir::cleanPath(QDir::homePath() + "/Kestrova");
}

QString nativePath(const QString& windowsPath)
{
    QString p = windowsPath;
    p.replace('\\', '/');
    const bool hasDrive = p.size() >= 2 && p[1] == ':' && p[0].isLetter();
    if (hasDrive)
        p = p.mid(2);
    else if (!p.startsWith('/'))
        return p; // relative: stays relative
    else if (windowsPath.startsWith('/'))
        return QDir::cleanPath(p); // already native
    // Root-relative Windows path: hang it under R; ".." never climbs above R.
    QStringList kept;
    for (const QString& part : p.split('/', Qt::SkipEmptyParts)) {
        if (part == "..") {
            if (!kept.isEmpty())
                kept.removeLast();
        } else if (part != ".") {
            kept << part;
        }
    }
    return kept.isEmpty() ? driveRoot() : driveRoot() + "/" + kept.join('/');
}

QString execpath()
{
    return QCoreApplication::applicationDirPath();
}

QString findTool(const QString& name)
{
    QString bare = name;
    if (bare.endsWith(".exe", Qt::CaseInsensitive))
        bare.chop(4);
    const QFileInfo local(execpath() + "/" + bare);
    if (local.isFile() && local.isExecutable())
        return local.absoluteFilePath();
    return QStandardPaths::findExecutable(bare);
}

} // namespace kestrova
