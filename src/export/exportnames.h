#pragma once
// Names of exported pictures and the order in which picture sequences are read back.
#include <QString>
#include <QStringList>

namespace kestrova {

// BMP sequence picture n: "swing" and n padded to four digits (five from 1000 on), ".bmp".
QString bmpSequenceName(int n);

// JPG sequence picture n: the root, "-", n with at least three digits, ".jpg".
QString jpgSequenceName(const QString& root, int n);

// The root of JPG picture names: the name typed in the export save dialog (without a ".jpg"
// the dialog may have added), else the base name of the open video, else "ROOT". Never empty.
QString jpgRootName(const QString& dialogFileName, const QString& lastVideoFile);

// The "swing*" files with the extension in a folder, ordered by the number after "swing" (so
// swing0999 comes before swing01000), then by name; an empty extension lists every "swing*"
// file. File names only.
QStringList listSwingFiles(const QString& folder, const QString& extension);

} // namespace kestrova
