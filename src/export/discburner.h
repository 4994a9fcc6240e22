#pragma once
// The disc burner: the staging folder whose files go onto a lesson disc, the test for a
// recordable drive (the kernel's CD-ROM information) and the xorriso arguments that write the
// folder to the drive, or to an ISO image file when there is no drive.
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

// xorriso's arguments that write the files of `folder` to the disc in `device`.
QStringList burnToDriveArguments(const QString& folder, const QString& device);
// xorriso's arguments that write the files of `folder` into the new ISO image file `isoFile`.
QStringList burnToImageArguments(const QString& folder, const QString& isoFile);

} // namespace kestrova
