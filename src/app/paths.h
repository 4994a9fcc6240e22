#pragma once
// Where Kestrova's Windows drive roots and its program folder live on Linux.
#include "controls/drivepaths.h" // driveRoot() and nativePath()

#include <QString>

namespace kestrova {

// The program folder: the folder of the running executable.
QString execpath();

// An outside program: `name` (".exe" dropped) in execpath first, then on PATH; empty when absent.
QString findTool(const QString& name);

} // namespace kestrova
