#pragma once
// Reading the files a coach hands the program (lessons, voices, clip lists, pictures, tag
// databases, scripts): only regular files are read. A pipe under such a name would hold its
// reader until another program wrote to it, and opening a device can set it going; both are
// refused at once, without waiting.
#include <QIODevice>
#include <QImage>
#include <QString>

class QFile;

namespace kestrova {

enum class FileKind {
    Regular,
    Other,        // a pipe, a device, a socket or a folder
    Unreadable,   // missing, or the system refuses to look at it
};

// What `path` names (links followed), looked at without opening it. *error (when given) says
// why it is not a regular file: "not a regular file", or the system's reason.
FileKind fileKindOf(const QString& path, QString* error = nullptr);

// Opens `path` into `file` with `mode` (reading, or reading and writing; never creates) when it
// is a regular file, and returns Regular; otherwise `file` stays closed and *error says why. The
// name is looked at first, so a device is never opened; the open itself never waits, and what
// it opened is looked at again, so that a name changed in between cannot slip a pipe in.
FileKind openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode = QIODevice::ReadOnly,
                         QString* error = nullptr);

// The picture stored in the regular file `path`; null when it is none or holds none.
QImage readPictureFile(const QString& path);

} // namespace kestrova
