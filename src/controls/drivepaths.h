#pragma once
// The one mapping from Kestrova's Windows-form paths to native ones. It lives in the
// media layer because the layer resolves paths named inside script files; src/app re-exports it.
#include <QString>

namespace kestrova {

// R: the one per-user folder under which every Windows drive root (such as \KestrovaVideos) lives:
// $KESTROVA_DRIVE_ROOT when set, else $HOME/Kestrova.
QString driveRoot();

// A path in Windows form made native: "\KestrovaVideos" ->
// R/KestrovaVideos, "c:\tag1.mdb" -> R/tag1.mdb. A path that is already native and absolute
// ("/..."), or relative without a drive or leading separator, only has its "\" turned into "/".
QString nativePath(const QString& windowsPath);

} // namespace kestrova
