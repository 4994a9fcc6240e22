#pragma once
// At start, the temporary files of writes that a kill or a power cut interrupted: recordings are
// kept under readable names and the coach is told where; the rest is removed.
#include "controls/temporaryfile.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <thread>

namespace kestrova {

// The folders the program writes into on its own: the capture file's folder, the disc staging
// folder, the video library's root with its name folders, and the folders of the recent files.
// `libraryRoot` and the recent files may be in the Windows form.
QStringList leftoverFolders(const QString& captureFile, const QString& stagingFolder, const QString& libraryRoot,
                            const QStringList& recentFiles);

// The message that names `kept`, the recordings recovered; empty when there is none.
QString recoveredMessage(const QStringList& kept);

// Where leftovers are looked for, as the settings give them (see leftoverFolders).
struct LeftoverPlaces {
    QString captureFile;
    QString stagingFolder;
    QString libraryRoot;
    QStringList recentFiles;
};

// Clears the leftovers of the folders the program writes into on a thread of its own, so that a
// folder that does not answer (a network share gone away) or a long recovery never holds the
// window. Its signals reach the thread that made it.
class LeftoverClearing : public QObject {
    Q_OBJECT
public:
    // What clears one folder: clearLeftovers, or a step of a test's own.
    using ClearFolder = std::function<Leftovers(const QString& folder, const RecoveryProgress& progress)>;

    explicit LeftoverClearing(LeftoverPlaces places, ClearFolder clear = {}, QObject* parent = nullptr);
    // Stops the work: a recovery under way stops and its leftover stays for the next start.
    // A thread still blocked in a folder that does not answer is left to end on its own.
    ~LeftoverClearing() override;

    bool isFinished() const { return finished_; }

signals:
    // A recording's leftover is being rewritten: its file name and the percent done.
    void recovering(const QString& fileName, int percent);
    // Every folder is done: `message` names the recordings kept, empty when none was.
    void finished(const QString& message);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    bool finished_ = false;
};

} // namespace kestrova
