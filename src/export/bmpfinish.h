#pragma once
// Finishing of a BMP picture sequence: the full-colour frames written into the working folder
// "TEMPVANTREL" of the destination are reduced to 256 colours and numbered anew into the
// destination from swing0000.bmp on, in the frames' numeric order.
#include <QString>

namespace kestrova {

// The working folder of a BMP sequence inside the destination.
QString bmpWorkingFolder(const QString& destination);

struct BmpConversion {
    bool complete = false;  // every frame was converted
    int converted = 0;      // pictures written into the destination
    QString listFolder;     // where the canister's file list (and the current folder) should point:
                            // the destination after a complete run, else the source folder
};

// Converts one picture of `sourceFolder` into the destination as the picture at `index`.
// On failure it has shown its message (titled with the product caption) and answers false.
bool convertImageFile(const QString& sourceFolder, const QString& fileName, int colours, int index,
                      const QString& destination);

// Deletes the destination's earlier "swing*.bmp" pictures, then converts every "swing" BMP of
// `sourceFolder` in numeric order; stops at the first failure.
BmpConversion convertBmp(const QString& sourceFolder, int colours, const QString& destination);

// The whole finishing step. After a complete run the working folder is removed. After a failure
// the pictures converted so far stay in the destination and the frames not yet converted stay
// in the working folder (the converted ones are removed from it), so nothing is lost.
BmpConversion finishBmpSequence(const QString& destination);

} // namespace kestrova
