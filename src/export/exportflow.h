#pragma once
// Plain rules of the export of the marked selection: the save dialogs' texts, the same-name
// guard, the extension test, which road an export takes and the range the direct road writes.
#include <QDateTime>
#include <QString>

namespace kestrova {

// True when both texts name the same file however they are spelt ("./x.avi", "a//x.avi",
// a symbolic or a hard link to it); a file that does not exist yet is compared by its resolved folder.
bool sameFile(const QString& a, const QString& b);

// The target is written with the segment recompression when its extension is "avi" in any
// letter case; other extensions take the whole-file recompression.
bool isAviName(const QString& fileName);

// What a file was before an export, so that a cancelled export deletes only a file it wrote
// itself: the writers replace the target by renaming a finished file over it.
struct FileStamp {
    bool exists = false;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp fileStamp(const QString& path);

// "MMDDYY-HHMMSS": the date stamp of proposed file names.
QString dateStamp(const QDateTime& when);

struct SaveDialogText {
    QString title;
    QString filter;
    QString proposedName;
    QString defaultExtension;
    bool confirmOverwrite = true;
};
// The picture sequence dialog: BMP proposes "swing0000.bmp", JPG a root name "ROOT", both in
// the folder of the last export.
SaveDialogText pictureDialog(bool bmp, const QString& lastExportFolder);
// The video dialog: a copy keeps the source's own extension; a new video is AVI or WMV.
SaveDialogText videoDialog(bool copy, bool doAvi, const QString& student, const QString& sourceFile,
                           const QDateTime& now);

// What decides between the direct recompression and the frame-by-frame road.
struct RoadChoice {
    bool newVideo = false;         // "Create a New Video File" chosen
    bool hadToHack = false;        // the frame count had to be forced
    double exportRate = 0;         // the number in the rate text
    double videoRate = 0;
    bool comparison = false;       // "Include Comparison Video During the Export"
    bool skip = false;             // the canister skip rate applies
    int panel = 1;                 // 0 Film Canister, 1 Video Analysis, 2 Capture
    bool customSize = false;
};
// The direct road serves an export that needs nothing drawn frame by frame: a new video of the
// Video Analysis panel at the video's own rate (to two decimals) and size, without comparison
// or skipping, and whose frame count is real.
bool directRoadApplies(const RoadChoice& choice);

struct MsRange {
    double fromMs = 0;
    double toMs = 0;
};
// The source range of the direct road: from the time of Mark In to the time of Mark Out. The
// recompressor writes both frames shown at its bounds, so no frame is added on either side.
// (A selection of frame 0 alone ends a quarter frame in: an end of 0 ms means the whole video.)
MsRange directExportRange(double markin, double markout, double frameLenMS);

} // namespace kestrova
