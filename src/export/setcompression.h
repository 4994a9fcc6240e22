#pragma once
// Chooses the preferred video codec on a writer by its name, falling back to the DV codec or
// to no compression, and tells the user which fallback was taken.
#include <QString>
#include <QStringList>

namespace kestrova {

class VideoCapX;

struct CompressionChoice {
    long index = -1;            // the writer's compressor index; -1 = no compression
    long msDVIndex = -1;        // position of the DV codec in the list ("DV V..."), -1 = none
    bool divxInstalled = false; // some codec name contains "DivX"
};

// The choice for a list of codec names (exact, case-sensitive match; the last equal name and
// the last DV codec win). Shows the fallback message, if any, titled with the product caption.
CompressionChoice chooseCompression(const QStringList& codecNames, const QString& preferredName);

// The same over the writer's own codec list; clears the writer's compressor first, then sets
// the chosen index. The caller stores msDVIndex (and divxInstalled) in the main window.
CompressionChoice setCompression(VideoCapX* writer, const QString& preferredName);

} // namespace kestrova
