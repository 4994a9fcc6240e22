#pragma once
// The two-line script that opens an interlaced video as a double-rate video, one frame per field.
#include <QString>

namespace kestrova {

// Where the script lives: "aviscript1.avs" at the drive root.
QString deinterlaceScriptPath();

// The video a new script must read. Once a script is open, the open file is the script itself;
// a script reading itself is useless, so the source remembered when the first script was opened
// is read instead.
QString deinterlaceSource(const QString& openFile, const QString& rememberedSource);

// Writes the script afresh (lines ended by CR LF): the source path unchanged inside double quotes,
// then the bob filter with field order 1 when reverseOrder, else 0. Returns the script path, or
// an empty text when the file cannot be written. The caller keeps the source path: it is what
// must be reopened when the conversion is abandoned, and what the next script reads.
QString writeDeinterlaceScript(const QString& sourcePath, bool reverseOrder);

} // namespace kestrova
