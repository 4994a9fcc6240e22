#pragma once
// The disc burner: the staging folder whose files go onto a lesson disc, the test for a
// recordable drive (the kernel's CD-ROM information) and the xorriso arguments that write the
// disc's files to the drive, or to an ISO image file when there is no drive.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace kestrova {

// The devices ("/dev/sr0") of the drives that can write a CD or a DVD, read from the text of
// the kernel's CD-ROM information; none when no drive can.
QStringList recordableDrives(const QString& cdromInfo);

class cSimpleCDBurner {
public:
    // Where the kernel describes its CD-ROM drives; tests point it at a file of their own.
    static QString& driveInfoFile();

    // Keeps the window that owns the burn's progress and messages.
    void Initialise(QWidget* hWndOwner);
    // The staging folder, R/KestrovaCD, with no trailing separator.
    QString BurnStagingAreaFolder() const;
    bool HasRecordableDrive() const;
    // The first recordable drive's device; empty when there is none.
    QString recordableDrive() const;
    QWidget* owner() const { return owner_; }

private:
    QPointer<QWidget> owner_;
};

// xorriso's arguments that write `files`, each at the disc's root, to the disc in `device`.
QStringList burnToDriveArguments(const QStringList& files, const QString& device);
// xorriso's arguments that write `files`, each at the root, into the new ISO image file `isoFile`.
QStringList burnToImageArguments(const QStringList& files, const QString& isoFile);

} // namespace kestrova

namespace kestrova {

class MsgForm;

// The progress in percent a line of xorriso's output reports ("Writing: ... 45.6% ..."; the
// closing "completed successfully" is 100); -1 when the line reports none.
int xorrisoProgress(const QString& line);
// The lines of xorriso's output that say why it failed (its FAILURE, SORRY and FATAL lines).
QString xorrisoFailures(const QString& output);

struct DiscWriteResult {
    enum State { Written, Cancelled, Failed } state = Failed;
    QString messages;   // why it failed, as xorriso said it
};
// Runs xorriso (program folder first, then PATH) with `arguments`, showing its progress in
// `progress` while serving window events; Cancel there stops it.
DiscWriteResult runXorriso(const QStringList& arguments, MsgForm& progress);

} // namespace kestrova
