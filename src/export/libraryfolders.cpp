/*
 * Builds the library's paths as root, type, name and view joined by "/", and lists, makes or
 * deletes what lies there. A typed name is first cleaned by cleanLibraryName and then joined by
 * childFolder, whose empty answer tells the caller that there is no folder to act on. The drive
 * functions stand apart from that layout: mountedDrives gathers candidate mount points, and
 * findCameraMemory searches such a list for a camera's pictures.
 */
#include "export/libraryfolders.h"

#include "controls/drivepaths.h"
#include "sports/tagstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace kestrova {

// Holds the same five names as libraryViewFolders in another order, so an index into one list does
// not fit the other: index 2 is "Lessons" here and "Other Views" there.
const QStringList& libraryTabViews()
{
    static const QStringList views{"Down The Line", "Front View", "Lessons", "Other Views", "Clips"};
    return views;
}

const QStringList& libraryViewFolders()
{
    static const QStringList views{"Down The Line", "Front View", "Other Views", "Lessons", "Clips"};
    return views;
}

QString libraryFilePattern()
{
    return QStringLiteral("*.avi;*.AVI;*.wmv;*.WMV*;*.mov;*.MOV;*.mpg;*.MPG;*.mpeg;*.MPEG;*.vob;*.VOB;*.mod;*.MOD;"
                          "*.mp4;*.MP4;*.m4v;*.M4V;*.mts;*.MTS;*.m2ts;*.M2TS;*.asf;*.jpg;*.bmp;*.csv");
}

QString typeFolderName(LibraryType type) { return type == LibraryType::Students ? "Students" : "Pros"; }

QString typeFolder(const QString& root, LibraryType type) { return root + "/" + typeFolderName(type); }

QString cleanLibraryName(const QString& typed)
{
    // Separators are replaced before the dots: "../x y" becomes "..-x_y" and then "--x_y". A lone
    // "." passes unchanged and is refused later by childFolder.
    QString name = typed;
    name.replace(':', '-').replace('\\', '-').replace('/', '-').replace(' ', '_');
    while (name.contains(".."))
        name.replace("..", "-");
    return name;
}

QString childFolder(const QString& parent, const QString& name)
{
    if (name.isEmpty() || name == "." || name.contains("..") || name.contains('/') || name.contains('\\'))
        return {};
    return parent + "/" + name;
}

QStringList libraryNames(const QString& typeFolder)
{
    return QDir(typeFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

QStringList libraryFiles(const QString& viewFolder)
{
    // Letter case is ignored in the patterns, as they intend (both cases of most extensions),
    // and in the order.
    return QDir(viewFolder).entryList(libraryFilePattern().split(';'), QDir::Files, QDir::Name | QDir::IgnoreCase);
}

void createViewFolders(const QString& nameFolder)
{
    for (const QString& view : libraryViewFolders())
        QDir().mkpath(nameFolder + "/" + view);
}

RootState ensureLibraryRoot(const QString& root)
{
    bool made = true;
    // mkpath stands before `made` in the condition, so the second folder is tried even when the
    // first failed. A folder that already exists counts as made.
    for (LibraryType type : {LibraryType::Students, LibraryType::Pros})
        made = QDir().mkpath(typeFolder(root, type)) && made;
    return made ? RootState::Ready : RootState::Unreachable;
}

bool deleteLibraryVideo(const QString& path)
{
    QFile video(path);
    if (!QFileInfo(path).isFile())
        return false;
    video.setPermissions(video.permissions() | QFileDevice::WriteOwner);
    if (!video.remove())
        return false;
    // The tags go only after the video is gone, so a failed deletion keeps both. Whether the tag
    // database could be removed does not change the answer.
    TagStore tags(tagDatabasePath(path));
    if (tags.exists())
        tags.removeFile();
    return true;
}

QStringList removableVolumes(const QStringList& mountPoints)
{
    QStringList volumes;
    for (const QString& mount : mountPoints) {
        // The closing "/" in each prefix means that a mount point must lie below these folders;
        // "/media" itself does not count.
        const bool removable = mount.startsWith("/media/") || mount.startsWith("/run/media/") || mount.startsWith("/mnt/");
        if (removable && !volumes.contains(mount))
            volumes << mount;
    }
    return volumes;
}

QStringList mountedDrives()
{
    QStringList drives{driveRoot()};
    const QString user = qEnvironmentVariable("USER");
    for (const QString& base : {"/media/" + user, "/run/media/" + user}) {
        const QDir dir(base);
        for (const QString& mount : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            drives << dir.filePath(mount);
    }
    QStringList mounted;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady())
            mounted << volume.rootPath();
    }
    // A medium mounted in the user's own media folder can turn up in both searches, so volumes
    // already listed are skipped.
    for (const QString& volume : removableVolumes(mounted)) {
        if (!drives.contains(volume))
            drives << volume;
    }
    return drives;
}

QString findCameraMemory(const QStringList& drives)
{
    for (const QString& drive : drives) {
        const QDir dcim(drive + "/DCIM");
        if (!dcim.exists())
            continue;
        // The first drive with a DCIM folder ends the search. If that folder holds only "100CAM",
        // the answer is "DCIM/100CAM" on that drive; with no subfolder or several it is DCIM
        // itself.
        const QStringList folders = dcim.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return folders.size() == 1 ? dcim.filePath(folders.first()) : dcim.path();
    }
    return {};
}

} // namespace kestrova
