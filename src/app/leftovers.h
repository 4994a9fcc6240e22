#pragma once
// At start, the temporary files of writes that a kill or a power cut interrupted: recordings are
// kept under readable names and the coach is told where; the rest is removed.
#include <QString>
#include <QStringList>

namespace kestrova {

// The folders the program writes into on its own: the capture file's folder, the disc staging
// folder, the video library's root with its name folders, and the folders of the recent files.
// `libraryRoot` and the recent files may be in the Windows form.
QStringList leftoverFolders(const QString& captureFile, const QString& stagingFolder, const QString& libraryRoot,
                            const QStringList& recentFiles);

// Clears the leftovers of `folders`; the message that names the recordings kept, or empty when
// none was.
QString clearInterruptedWrites(const QStringList& folders);

} // namespace kestrova
