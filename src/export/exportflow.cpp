/*
 * Holds the decisions made around an export: whether two paths lead to one file, what stands at a
 * path at a given moment, what the save dialogs propose, and whether the direct road can serve and
 * over which range. The functions keep no state. The two that ask the disk, for stamps and for
 * same-file tests, answer for the moment of the call, while the others work from their arguments
 * alone.
 */
#include "export/exportflow.h"

#include <QFile>

#include "app/pathhelpers.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

#include <sys/stat.h>

namespace kestrova {

FileStamp fileStamp(const QString& path)
{
    struct stat info {};
    // A path that cannot be read gives the default stamp, so two stamps of a missing file compare
    // equal. Since stat follows symbolic links, the stamp describes the link's target.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, static_cast<unsigned long long>(info.st_ino), static_cast<long long>(info.st_size),
            static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

namespace {

QString resolvedName(const QString& path)
{
    // A file that does not exist has no canonical path, so its folder is resolved and the name put
    // back on. If the folder is missing too, the absolute path is only tidied of "." and "..".
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + "/" + info.fileName());
}

QString twoDecimals(double rate)
{
    // Rates are compared as text, so 29.97003 and 29.97 both become "29.97" and count as equal.
    return QString::number(std::round(rate * 100) / 100, 'f', 2);
}

} // namespace

bool sameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const FileIdentity existing = fileIdentity(a);   // a hard link has a name of its own
    // The test against an empty identity keeps two files that both lack one from matching.
    return resolvedName(a) == resolvedName(b) || (existing != FileIdentity{} && existing == fileIdentity(b));
}

bool isAviName(const QString& fileName)
{
    return extensionOf(fileName).compare("avi", Qt::CaseInsensitive) == 0;
}

QString dateStamp(const QDateTime& when)
{
    // Letter case matters here: "MM" is the month and "mm" the minutes.
    return when.toString("MMddyy-HHmmss");
}

SaveDialogText pictureDialog(bool bmp, const QString& lastExportFolder)
{
    const QString type = bmp ? "bmp" : "jpg";
    SaveDialogText text;
    text.filter = "Image Files (*." + type + ")|*." + type;
    text.defaultExtension = type;
    text.confirmOverwrite = false;   // the sequence asks itself before it replaces pictures
    if (bmp) {
        text.title = "Save Sequence of Image Files (" + type + ")";
        text.proposedName = lastExportFolder + "swing0000.bmp";
    } else {
        text.title = "Enter Root Filename and Folder (ROOT-nnn.jpg)";
        text.proposedName = lastExportFolder + "ROOT";
    }
    return text;
}

SaveDialogText videoDialog(bool copy, bool doAvi, const QString& student, const QString& sourceFile,
                           const QDateTime& now)
{
    SaveDialogText text;
    text.title = "Select a Location for Your New Video File";
    // A copy too: the filter names the source's extension, a typed bare name gets the writer's.
    text.defaultExtension = doAvi ? "avi" : "wmv";
    if (copy) {
        const QString extension = extensionOf(sourceFile);
        text.filter = "Video Files|*." + extension;
        text.proposedName = student + dateStamp(now) + "." + extension;
    } else {
        text.filter = doAvi ? "AVI Files|*.avi" : "WMV Files|*.wmv";
        text.proposedName = student + dateStamp(now) + (doAvi ? ".avi" : ".wmv");
    }
    return text;
}

bool directRoadApplies(const RoadChoice& c)
{
    return c.newVideo && !c.hadToHack && twoDecimals(c.exportRate) == twoDecimals(c.videoRate) && !c.comparison
        && !c.skip && c.panel == 1 && !c.customSize;
}

MsRange directExportRange(double markin, double markout, double frameLenMS)
{
    // An end of 0 ms would mean "to the end of the video": frame 0 alone ends a quarter frame in.
    const double toMs = markout * frameLenMS;
    // With 40 ms frames, marks 10 and 20 give 400 to 800 ms, and marks 0 and 0 give 0 to 10 ms.
    return {markin * frameLenMS, toMs > 0 ? toMs : frameLenMS / 4};
}

} // namespace kestrova
