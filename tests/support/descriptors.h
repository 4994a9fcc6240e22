#pragma once
// The files this process holds open, read from /proc/self/fd.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <thread>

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

// The temporary files this process holds at any moment while the watch runs: files inside
// `folder` (outside its sub-folder `except`) and removed files anywhere, as SQLite removes a
// temporary file as it makes it. Sampled on a thread of its own until stop(), and once more
// then, so that a file still held after the watched work shows for certain.
class TemporaryFilesHeld {
public:
    TemporaryFilesHeld(const QString& folder, const QString& except)
        : folder_(QFileInfo(folder).canonicalFilePath() + "/"), except_(QFileInfo(except).canonicalFilePath() + "/"),
          thread_([this] {
              while (!stopping_) {
                  sample();
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          })
    {
    }
    ~TemporaryFilesHeld() { stop(); }

    QStringList stop()
    {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
        sample();
        return seen_;
    }

private:
    bool temporary(const QString& held) const
    {
        const bool removed = held.endsWith(" (deleted)") && !held.startsWith("/memfd:");
        return (held.startsWith(folder_) || removed) && !held.startsWith(except_);
    }
    void sample()
    {
        for (const QString& held : openDescriptors()) {
            if (temporary(held) && !seen_.contains(held))
                seen_ << held;
        }
    }

    const QString folder_, except_;
    QStringList seen_;   // the watching thread's until it has ended
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace kestrova::test
