#include "app/leftovers.h"

#include "app/pathhelpers.h"
#include "app/paths.h"
#include "capture/recordinglogic.h"
#include "controls/temporaryfile.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kestrova {

QStringList leftoverFolders(const QString& captureFile, const QString& stagingFolder, const QString& libraryRoot,
                            const QStringList& recentFiles)
{
    QStringList folders{QFileInfo(captureFiles(captureFile).camera1).path(), stagingFolder};
    const QString library = nativePath(libraryRoot);
    folders << library;
    for (const QString& name : QDir(library).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders << QDir(library).filePath(name);
    for (const QString& recent : recentFiles) {
        if (!recent.isEmpty())
            folders << QFileInfo(nativePath(recent)).path();
    }
    for (QString& folder : folders)
        folder = QDir::cleanPath(folder);
    folders.removeIf([](const QString& folder) { return !QDir::isAbsolutePath(folder); });
    folders.removeDuplicates();
    return folders;
}

QString recoveredMessage(const QStringList& kept)
{
    if (kept.isEmpty())
        return {};
    return "A recording was interrupted when the program or the computer stopped. What it recorded is kept as:\n" +
           kept.join("\n");
}

namespace {

// How long the end of a clearing waits for its thread before leaving it to end on its own.
constexpr auto kStopWait = std::chrono::seconds(2);

} // namespace

// What the clearing thread and its owner share. Once `abandoned` is set (under `mutex`) the
// thread posts nothing more, so it never reaches an owner that is gone.
struct LeftoverClearing::Shared {
    std::mutex mutex;
    std::condition_variable ended;
    bool abandoned = false;
    bool done = false;
    std::atomic<bool> stop{false};
    LeftoverClearing* owner = nullptr;

    // Runs `call` on the owner's thread, unless the owner has let go.
    void post(std::function<void(LeftoverClearing&)> call)
    {
        std::lock_guard lock(mutex);
        if (abandoned)
            return;
        QMetaObject::invokeMethod(owner, [owner = owner, call = std::move(call)] { call(*owner); }, Qt::QueuedConnection);
    }
    void markDone()
    {
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
    }
};

LeftoverClearing::LeftoverClearing(LeftoverPlaces places, ClearFolder clear, QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>())
{
    shared_->owner = this;
    if (!clear)
        clear = [](const QString& folder, const RecoveryProgress& progress) { return clearLeftovers(folder, progress); };
    // The thread owns copies of all it uses: it may outlive this object (see the destructor).
    thread_ = std::thread([shared = shared_, places = std::move(places), clear = std::move(clear)] {
        const QStringList folders =
            leftoverFolders(places.captureFile, places.stagingFolder, places.libraryRoot, places.recentFiles);
        const RecoveryProgress progress = [&shared](const QString& recording, int percent) {
            shared->post([name = QFileInfo(recording).fileName(), percent](LeftoverClearing& owner) {
                emit owner.recovering(name, percent);
            });
            return !shared->stop;
        };
        QStringList kept;
        for (const QString& folder : folders) {
            if (shared->stop)
                break;
            kept << clear(folder, progress).kept;
        }
        shared->post([message = recoveredMessage(kept)](LeftoverClearing& owner) {
            owner.finished_ = true;
            emit owner.finished(message);
        });
        shared->markDone();
    });
}

LeftoverClearing::~LeftoverClearing()
{
    std::unique_lock lock(shared_->mutex);
    shared_->abandoned = true;
    shared_->stop = true;
    if (shared_->ended.wait_for(lock, kStopWait, [this] { return shared_->done; })) {
        lock.unlock();
        thread_.join();
    } else {
        lock.unlock();
        thread_.detach();
    }
}

} // namespace kestrova
