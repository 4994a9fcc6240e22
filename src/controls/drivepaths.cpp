/*
 * Maps Windows-style paths into one folder tree, rooted at KESTROVA_DRIVE_ROOT or else at Kestrova
 * in the home folder.
 */
#include "controls/drivepaths.h"

#include <QDir>
#include <QStringList>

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
    // The letter is dropped, so C:\a and D:\a give the same path, and C:a counts from the root
    // too.
    if (hasDrive)
        p = p.mid(2);
    else if (!p.startsWith('/'))
        return p; // relative: stays relative
    else if (windowsPath.startsWith('/'))
        return QDir::cleanPath(p); // already native
    // Root-relative Windows path: hang it under R; ".." never climbs above R.
    QStringList kept;
    for (const QString& part : p.split('/', Qt::SkipEmptyParts)) {
        // Resolved by text alone: C:\x\..\..\y drops x, ignores the second "..", and ends as y
        // under the root.
        if (part == "..") {
            if (!kept.isEmpty())
                kept.removeLast();
        } else if (part != ".") {
            kept << part;
        }
    }
    return kept.isEmpty() ? driveRoot() : driveRoot() + "/" + kept.join('/');
}

} // namespace kestrova
