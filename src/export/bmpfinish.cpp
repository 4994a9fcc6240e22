/*
 * Turns the full-colour frames in the working folder into the numbered 256-colour pictures of the
 * destination. finishBmpSequence runs the step: convertBmp empties the destination of old pictures
 * and passes the frames one by one to convertImageFile, and its result decides how much of the
 * working folder is deleted. The image library's calls count as successful only when they answer
 * 1.
 */
#include "export/bmpfinish.h"

#include "app/services.h"
#include "app/vbcompat.h"
#include "export/exportnames.h"
#include "export/imagelibrary.h"

#include <QDir>
#include <QFile>

namespace kestrova {

QString bmpWorkingFolder(const QString& destination)
{
    return QDir(destination).filePath("TEMPVANTREL");
}

bool convertImageFile(const QString& sourceFolder, const QString& fileName, int colours, int index,
                      const QString& destination)
{
    const QString input = QDir(sourceFolder).filePath(fileName);
    ImageLibrary image;
    if (image.Load(input) != 1) {
        MsgBox("Failed to open file " + input, vbOKOnly, productCaption());
        return false;
    }
    if (image.ReduceColors(colours, 0) != 1) {
        MsgBox("Failed to convert this image sequence", vbOKOnly, productCaption());
        return false;
    }
    const QString output = bmpSequenceName(index);
    const int saved = image.Save(QDir(destination).filePath(output));
    if (saved != 1) {
        // The error number is 0: the save reports failure through its result, not by an error.
        MsgBox("failed to save file " + output + numericText(0) + " " + numericText(saved), vbOKOnly,
               productCaption());
        return false;
    }
    return true;
}

BmpConversion convertBmp(const QString& sourceFolder, int colours, const QString& destination)
{
    QDir target(destination);
    // Old pictures go first, or a shorter new sequence would leave the tail of a longer one behind
    // it.
    for (const QString& old : listSwingFiles(destination, "bmp"))
        target.remove(old);

    BmpConversion result;
    result.listFolder = sourceFolder;
    const QStringList frames = listSwingFiles(sourceFolder, "bmp");
    for (int i = 0; i < frames.size(); ++i) {
        if (!convertImageFile(sourceFolder, frames[i], colours, i, destination))
            return result;
        result.converted = i + 1;
    }
    // A source without frames also counts as complete, with 0 converted.
    result.complete = true;
    result.listFolder = destination;
    return result;
}

BmpConversion finishBmpSequence(const QString& destination)
{
    const QString working = bmpWorkingFolder(destination);
    // Listed before the conversion, so that frames[i] is the source of picture i when the clean-up
    // below needs it.
    const QStringList frames = listSwingFiles(working, "bmp");
    const BmpConversion result = convertBmp(working, 256, destination);
    QDir dir(working);
    if (result.complete) {
        dir.removeRecursively();
    } else {
        // If the frame at index 4 of 10 fails, converted is 4: frames 0 to 3 are deleted and 4 to
        // 9 stay.
        for (int i = 0; i < result.converted; ++i)
            dir.remove(frames[i]);
    }
    return result;
}

} // namespace kestrova
