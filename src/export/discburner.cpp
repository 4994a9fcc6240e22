/*
 * Finds a recordable drive in the kernel's CD-ROM table and runs xorriso to write files to it or
 * to an ISO image. The caller builds an argument list with one of the two burnTo functions and
 * passes it to runXorriso, which shows progress in a MsgForm and returns written, cancelled or
 * failed. The text helpers work on plain strings, apart from files and processes.
 */
#include "export/discburner.h"

#include "app/msgform.h"
#include "app/paths.h"
#include "controls/drivepaths.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>

namespace kestrova {

QStringList recordableDrives(const QString& cdromInfo)
{
    // One line per property, one tab-separated column per drive: "drive name:\tsr1\tsr0",
    // "Can write CD-R:\t1\t0".
    QStringList names;
    // Runs parallel to names and is reset with it, so the name row must come before the capability
    // rows; values read earlier find no column and are dropped.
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
            // One "1" in any of the four rows is enough. Names "sr1 sr0" with a CD-R row "0 1"
            // give false and true, so the result is /dev/sr0.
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

// Returns a reference, so assigning to it makes later queries read another file.
QString& cSimpleCDBurner::driveInfoFile()
{
    static QString path = QStringLiteral("/proc/sys/dev/cdrom/info");
    return path;
}

void cSimpleCDBurner::Initialise(QWidget* hWndOwner) { owner_ = hWndOwner; }

QString cSimpleCDBurner::BurnStagingAreaFolder() const { return nativePath("\\KestrovaCD"); }

bool cSimpleCDBurner::HasRecordableDrive() const { return !recordableDrive().isEmpty(); }

// Reads the table afresh at each call, so a drive connected meanwhile is noticed. The first
// recordable drive wins; an unreadable table or no such drive gives an empty text.
QString cSimpleCDBurner::recordableDrive() const
{
    QFile info(driveInfoFile());
    if (!info.open(QIODevice::ReadOnly))
        return {};
    const QStringList drives = recordableDrives(QString::fromLocal8Bit(info.readAll()));
    return drives.value(0);
}

namespace {

// Each file at the disc's root under its own name.
QStringList mapArguments(const QStringList& files)
{
    QStringList arguments;
    for (const QString& file : files)
        arguments << "-map" << file << "/" + QFileInfo(file).fileName();
    return arguments;
}

} // namespace

// The -abort_on setting makes xorriso stop at a FAILURE instead of carrying on, and nothing is
// written before -commit, so the mappings must precede it.
QStringList burnToDriveArguments(const QStringList& files, const QString& device)
{
    return QStringList{"-abort_on", "FAILURE", "-outdev", device} + mapArguments(files)
        + QStringList{"-commit", "-eject", "all"};
}

QStringList burnToImageArguments(const QStringList& files, const QString& isoFile)
{
    // The stdio: prefix makes xorriso treat an ordinary file as its output drive.
    return QStringList{"-abort_on", "FAILURE", "-outdev", "stdio:" + isoFile} + mapArguments(files)
        + QStringList{"-commit"};
}

} // namespace kestrova

namespace kestrova {

// Takes the first number directly followed by a percent sign: "Writing: 1024s 45.7%" gives 45.
// Lines without progress give -1, which the caller ignores.
int xorrisoProgress(const QString& line)
{
    if (line.contains("completed successfully"))
        return 100;
    static const QRegularExpression writing("Writing:.*?(\\d+(?:\\.\\d+)?)%");
    const QRegularExpressionMatch m = writing.match(line);
    return m.hasMatch() ? int(m.captured(1).toDouble()) : -1;
}

QString xorrisoFailures(const QString& output)
{
    static const QRegularExpression failure(" : (FAILURE|SORRY|FATAL|ABORT) : ");
    QStringList lines;
    for (const QString& line : output.split(QRegularExpression("[\r\n]"), Qt::SkipEmptyParts))
        if (failure.match(line).hasMatch())
            lines << line.trimmed();
    return lines.join('\n');
}

DiscWriteResult runXorriso(const QStringList& arguments, MsgForm& progress)
{
    const QString program = findTool("xorriso");
    if (program.isEmpty())
        return {DiscWriteResult::Failed, "The program xorriso, which writes discs, is not installed."};
    QProcess xorriso;
    // Merges standard error into the output, so progress and error messages arrive in one stream.
    xorriso.setProcessChannelMode(QProcess::MergedChannels);
    QString output;
    QString pending;
    progress.ProgressBar1->setRange(0, 100);
    progress.ProgressBar1->setValue(0);
    const int token = progress.startWait();
    QObject::connect(&xorriso, &QProcess::readyRead, &progress, [&] {
        pending += QString::fromLocal8Bit(xorriso.readAll());
        // Output arrives in arbitrary pieces, so an unfinished line waits in pending. "Writing: 4"
        // followed by "5.7%" and a carriage return is read once, as 45. Carriage returns count as
        // line ends too.
        const qsizetype end = std::max(pending.lastIndexOf('\n'), pending.lastIndexOf('\r'));
        if (end < 0)
            return;
        for (const QString& line : pending.left(end).split(QRegularExpression("[\r\n]"), Qt::SkipEmptyParts))
            if (const int percent = xorrisoProgress(line); percent >= 0)
                progress.ProgressBar1->setValue(percent);
        output += pending.left(end + 1);
        pending.remove(0, end + 1);
    });
    QObject::connect(&xorriso, &QProcess::finished, &progress, [&progress, token] { progress.finishWait(token); });
    xorriso.start(program, arguments);
    if (!xorriso.waitForStarted(-1))
        return {DiscWriteResult::Failed, "The program xorriso could not be started."};
    progress.waitModal(token);
    // The wait can end with the process still running. It is killed and awaited here, so the
    // caller can then delete a partial image.
    if (xorriso.state() != QProcess::NotRunning) {   // Cancel
        xorriso.kill();
        xorriso.waitForFinished(-1);
        return {DiscWriteResult::Cancelled, {}};
    }
    // Adds the last piece, which may lack a line end and so was never moved out of pending.
    output += pending + QString::fromLocal8Bit(xorriso.readAll());
    if (xorriso.exitStatus() == QProcess::NormalExit && xorriso.exitCode() == 0)
        return {DiscWriteResult::Written, {}};
    QString why = xorrisoFailures(output);
    if (why.isEmpty())
        why = output.trimmed().section('\n', -3);   // its last words
    return {DiscWriteResult::Failed, why};
}

} // namespace kestrova
