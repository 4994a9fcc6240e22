#pragma once
// Where the original program's drive roots and program folder live on Linux.
#include <QString>

namespace kestrova {

// R: the one per-user folder that stands for every drive root of the original program:
// $KESTROVA_DRIVE_ROOT when set, else $HOME/Kestrova.
QString driveRoot();

// A path in the original program's Windows form made native: "\KestrovaVideos" ->
// R/KestrovaVideos, "c:\tag1.mdb" -> R/tag1.mdb. A path that is already native and absolute
// ("/..."), or relative without a drive or leading separator, only has its "\" turned into "/".
QString nativePath(const QString& windowsPath);

// The program folder: the folder of the running executable.
QString execpath();

// An outside program: `name` (".exe" dropped) in execpath first, then on PATH; empty when absent.
QString findTool(const QString& name);

} // namespace kestrova
