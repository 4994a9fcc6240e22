#pragma once
// Handing work to the system: copy and move with progress and the replace question, shortcut
// files (symbolic links) and starting a program and waiting for it to end.
#include <QString>
#include <QStringList>

namespace kestrova {

enum ShellOperation { shellMove = 1, shellCopy = 2 };

// Copies or moves `source` to `destination` (a file name, or an existing folder to copy into).
// The source is a file, its name taken literally whatever characters it holds; only with
// `sourceIsPattern` is it a pattern such as "/v/*.avi", matching files only. A copy writes each
// file under a temporary name beside its target and renames it into place when complete. A move
// is the system's rename; across disks it is that copy, and deletes its source only after the
// copy is complete. A file at the target is replaced only by a complete file; a copy that failed
// or was cancelled leaves nothing beside it, removed through its folder even when the folder no
// longer answers to its name (a stick taken away), and where the system keeps it all the same,
// the message names the partial copy left. Returns true when every file arrived. A cancel or a
// "No" to the replace question shows "The copy operation did not complete!". The progress window
// names each file and where it goes.
bool shellFileOperation(int operation, const QString& source, const QString& destination,
                        bool sourceIsPattern = false);
bool copyFiles(const QString& source, const QString& destination, bool sourceIsPattern = false);
bool moveFiles(const QString& source, const QString& destination, bool sourceIsPattern = false);

// Writes the shortcut `linkFolder`/`linkName`.lnk, a symbolic link to `targetPath`, replacing
// an earlier one. The working folder, window style and icon have no meaning for a link.
bool createShortcut(const QString& targetPath, const QString& linkFolder, const QString& linkName,
                    const QString& workingDirectory, int windowStyle, int iconIndex);

// Starts `program` with `arguments` (no shell: each argument arrives as given) and returns when
// it has ended, serving window events meanwhile. Returns its exit code, -1 when it cannot start
// or crashed.
int ExecuteAndWait(const QString& program, const QStringList& arguments = {});

} // namespace kestrova
