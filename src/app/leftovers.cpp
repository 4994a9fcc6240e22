#include "app/leftovers.h"

#include "app/pathhelpers.h"
#include "app/paths.h"
#include "capture/recordinglogic.h"
#include "controls/temporaryfile.h"

#include <QDir>
#include <QFileInfo>

namespace kestrova {

QStringList leftoverFolders(const QString& captureFile, const QString& stagingFolder, const QString& libraryRoot,
                            const QStringList& recentFiles)
{
    QStringList folders{QFileInfo(captureFiles(captureFile).camera1).path(), stagingFolder};
    const QString library = nativePath(libraryRoot);
    folders << library;
    for (const QString& name : QDir(library).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << QDir(library).filePath(name);
    for (const QString& recent : recentFiles) {
        if (!recent.isEmpty())
            folders << QFileInfo(nativePath(recent)).path();
    }
    for (QString& folder : folders)
        folder = QDir::cleanPath(folder);
    folders.removeIf([](const QString& folder) { return !QDir::isAbsolutePath(folder); });
    folders.removeDuplicates();
    return folders;
}

QString clearInterruptedWrites(const QStringList& folders)
{
    QStringList kept;
    for (const QString& folder : folders)
        kept << clearLeftovers(folder).kept;
    if (kept.isEmpty())
        return {};
    return "A recording was interrupted when the program or the computer stopped. What it recorded is kept as:\n" +
           kept.join("\n");
}

} // namespace kestrova
