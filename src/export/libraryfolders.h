#pragma once
// The video library's folder layout and rules, without a window: a root folder holds
// "Students" and "Pros", each holds one folder per name, and each name folder holds five view
// folders. Paths here are native ("/").
#include <QString>
#include <QStringList>

namespace kestrova {

enum class LibraryType { Students = 0, Pros = 1 };

// The view folders in tab order (Down The Line, Front View, Lessons, Other Views, Clips).
const QStringList& libraryTabViews();
// The view folders a new name gets, in the order they are made.
const QStringList& libraryViewFolders();
// The patterns a library view lists (";"-separated, as the open dialog's filter writes them).
QString libraryFilePattern();

QString typeFolderName(LibraryType type);   // "Students" or "Pros"
QString typeFolder(const QString& root, LibraryType type);

// A name typed by the user made fit for a folder name: ":", "\" and "/" become "-", blanks
// "_", and ".." becomes "-", so the name can never leave its parent folder.
QString cleanLibraryName(const QString& typed);
// The folder of `name` inside `parent`; empty when the name is empty or is not a single plain
// folder name (a separator, "." or ".."), so callers never create or delete outside `parent`.
QString childFolder(const QString& parent, const QString& name);

// The names of a type folder: its subfolders by name; none when it does not exist.
QStringList libraryNames(const QString& typeFolder);
// The library files of a view folder by name; none when it does not exist.
QStringList libraryFiles(const QString& viewFolder);
// Makes the five view folders of a name folder that are missing.
void createViewFolders(const QString& nameFolder);

// What became of making the root and its two type folders.
enum class RootState { Ready, Unreachable };
RootState ensureLibraryRoot(const QString& root);

// Deletes a library video and its own tag database, nothing else: read-only videos too; a tag
// database path that holds some other file is left alone. False when the video stays.
bool deleteLibraryVideo(const QString& path);

// The drives a camera memory may be on: the drive root first, then the user's removable media
// mounts, then the other mounted volumes where removable media go.
QStringList mountedDrives();
// Of the mount points given, those where removable media go (under /media, /run/media or /mnt),
// in the order given, each once.
QStringList removableVolumes(const QStringList& mountPoints);
// Where the first drive with a "DCIM" folder at its root keeps its pictures: the DCIM folder,
// or its only subfolder; empty when no drive has one.
QString findCameraMemory(const QStringList& drives);

} // namespace kestrova
