#pragma once
// Taking file paths apart and cleaning names. Folders are separated by "/" or "\";
// comparisons are exact (letter case matters).
#include <QString>

namespace kestrova {

bool isFile(const QString& path);                 // an existing entry that is not a folder
QString folderWithSlash(const QString& text);     // up to and including the last separator
QString getTempFolder();                          // the system's temporary folder, ending in "/"
QString fileNameOf(const QString& text);          // after the last separator
QString extensionOf(const QString& text);         // after the last "." of the whole text
QString baseNameOf(const QString& text);          // file name up to its last "." (whole name without one)
QString folderOf(const QString& text);            // before the last separator; empty without one
QString replaceAll(const QString& source, const QString& find, const QString& replacement);
QString Strip(QString& psLine, const QString& psRemoveStr); // removes every occurrence, in place

// Which file stands under a name: a file written anew and renamed over it is another one, whatever
// its time and size. Equal to the default when nothing is there.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity fileIdentity(const QString& path);

} // namespace kestrova
