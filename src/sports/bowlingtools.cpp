/*
 * Starts the separate bowling programs and readies the folder through which the tracker gets its
 * pictures.
 */
#include "sports/bowlingtools.h"

#include "app/paths.h"
#include "app/services.h"

#include <QDir>

namespace kestrova {

bool startBowlingTool(const QString& program, const QString& missing)
{
    const QString path = findTool(program);
    if (!path.isEmpty() && startProgram(path))
        return true;
    MsgBox(missing, vbOKOnly);
    return false;
}

QString trackerWorkingFolder()
{
    return nativePath(QStringLiteral("C:\\VantrelData1") + QStringLiteral("\\tmpdir\\")) + "/";
}

bool prepareTrackerFolder(const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists() && !dir.mkpath("."))
        return false;
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // The count includes hidden and system files but no subfolders, which therefore stay.
    if (files.size() < 2)
        return true;
    bool removed = true;
    // The removal stands before && so that one failure does not stop the remaining files from
    // being tried.
    for (const QString& name : files)
        removed = dir.remove(name) && removed;
    return removed;
}

} // namespace kestrova
