#pragma once
// The files this process holds open, read from /proc/self/fd, and those made or opened in a folder.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <QStringList>

#include <sys/inotify.h>
#include <unistd.h>

namespace kestrova::test {

// What the descriptors of this process point at: "<path>", or "<path> (deleted)" for a file
// removed since it was opened; sockets and pipes as the kernel names them.
inline QStringList openDescriptors()
{
    QStringList found;
    const QDir descriptors("/proc/self/fd");
    for (const QString& entry : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t length = ::readlink(QFile::encodeName(descriptors.filePath(entry)).constData(), target, sizeof target);
        if (length > 0)
            found << QFile::decodeName(QByteArray(target, int(length)));
    }
    return found;
}

// What the descriptors of this process point at inside `folder`.
inline QStringList descriptorsInto(const QString& folder)
{
    QStringList found;
    for (const QString& pointed : openDescriptors()) {
        if (pointed.startsWith(folder + "/"))
            found << pointed;
    }
    return found;
}

// The temporary files made or opened while the watch runs: every file inside `folder` or its
// sub-folders (outside the sub-folder `except`), seen by inotify as it is made or opened, so that
// one opened and closed at once shows as surely as one held; a folder made there; and, once the
// watch stops, any removed file this process still holds anywhere (SQLite removes a temporary
// file as it makes it).
class TemporaryFilesHeld {
public:
    TemporaryFilesHeld(const QString& folder, const QString& except)
        : folder_(QFileInfo(folder).canonicalFilePath() + "/"), except_(QFileInfo(except).canonicalFilePath() + "/"),
          inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (inotify_ < 0) {
            seen_ << "(the folder could not be watched)";
            return;
        }
        watch(folder_.chopped(1));
        QDirIterator folders(folder_, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (folders.hasNext()) {
            const QString inside = QFileInfo(folders.next()).canonicalFilePath();
            if (!(inside + "/").startsWith(except_))
                watch(inside);
        }
        readEvents();   // the look through the folders themselves
        seen_.clear();
    }
    ~TemporaryFilesHeld()
    {
        if (inotify_ >= 0)
            ::close(inotify_);
    }
    TemporaryFilesHeld(const TemporaryFilesHeld&) = delete;
    TemporaryFilesHeld& operator=(const TemporaryFilesHeld&) = delete;

    QStringList stop()
    {
        if (inotify_ >= 0)
            readEvents();
        for (const QString& held : openDescriptors()) {
            if (temporary(held))
                note(held);
        }
        return seen_;
    }

private:
    void watch(const QString& path)
    {
        const int id = ::inotify_add_watch(inotify_, QFile::encodeName(path).constData(), IN_CREATE | IN_OPEN);
        if (id >= 0)
            watched_[id] = path;
    }
    // Every event since the last read: the kernel queues them as the files are made and opened.
    void readEvents()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t length; (length = ::read(inotify_, buffer, sizeof buffer)) > 0;) {
            for (const char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                take(*event);
                at += sizeof(inotify_event) + event->len;
            }
        }
    }
    // A folder opened to be listed is no temporary file; one made is.
    void take(const inotify_event& event)
    {
        if (event.mask & IN_Q_OVERFLOW)
            note("(more files were opened than the watch could count)");
        const bool listed = (event.mask & IN_ISDIR) && !(event.mask & IN_CREATE);
        if (event.len == 0 || listed || !watched_.contains(event.wd))
            return;
        note(watched_[event.wd] + "/" + QFile::decodeName(event.name));
    }
    bool temporary(const QString& held) const
    {
        const bool removed = held.endsWith(" (deleted)") && !held.startsWith("/memfd:");
        return (held.startsWith(folder_) || removed) && !held.startsWith(except_);
    }
    void note(const QString& file)
    {
        if (!seen_.contains(file))
            seen_ << file;
    }

    const QString folder_, except_;
    const int inotify_;
    QHash<int, QString> watched_;   // folder of each watch
    QStringList seen_;
};

} // namespace kestrova::test
