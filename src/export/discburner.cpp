#include "export/discburner.h"

#include "controls/drivepaths.h"

#include <QFile>
#include <QRegularExpression>

namespace kestrova {

QStringList recordableDrives(const QString& cdromInfo)
{
    // One line per property, one tab-separated column per drive: "drive name:\tsr1\tsr0",
    // "Can write CD-R:\t1\t0".
    QStringList names;
    QList<bool> writes;
    const QStringList writeRows = {"Can write CD-R:", "Can write CD-RW:", "Can write DVD-R:", "Can write DVD-RAM:"};
    for (const QString& line : cdromInfo.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QString key = line.left(colon + 1);
        const QStringList values = line.mid(colon + 1).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        if (key == "drive name:") {
            names = values;
            writes = QList<bool>(names.size(), false);
        } else if (writeRows.contains(key)) {
            for (int i = 0; i < values.size() && i < writes.size(); ++i)
                writes[i] = writes[i] || values[i] == "1";
        }
    }
    QStringList drives;
    for (int i = 0; i < names.size(); ++i)
        if (writes[i])
            drives << "/dev/" + names[i];
    return drives;
}

QString& cSimpleCDBurner::driveInfoFile()
{
    static QString path = QStringLiteral("/proc/sys/dev/cdrom/info");
    return path;
}

void cSimpleCDBurner::Initialise(QWidget* hWndOwner) { owner_ = hWndOwner; }

QString cSimpleCDBurner::BurnStagingAreaFolder() const { return nativePath("\\KestrovaCD"); }

bool cSimpleCDBurner::HasRecordableDrive() const { return !recordableDrive().isEmpty(); }

QString cSimpleCDBurner::recordableDrive() const
{
    QFile info(driveInfoFile());
    if (!info.open(QIODevice::ReadOnly))
        return {};
    const QStringList drives = recordableDrives(QString::fromLocal8Bit(info.readAll()));
    return drives.value(0);
}

QStringList burnToDriveArguments(const QString& folder, const QString& device)
{
    return {"-abort_on", "FAILURE", "-outdev", device, "-map", folder, "/", "-commit", "-eject", "all"};
}

QStringList burnToImageArguments(const QString& folder, const QString& isoFile)
{
    return {"-abort_on", "FAILURE", "-outdev", "stdio:" + isoFile, "-map", folder, "/", "-commit"};
}

} // namespace kestrova
