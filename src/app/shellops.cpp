#include "app/shellops.h"

#include "app/pathhelpers.h"
#include "app/services.h"
#include "controls/regularfile.h"
#include "controls/temporaryfile.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrova {

namespace {

constexpr qint64 kChunkBytes = 4 << 20;

struct CopyJob {
    QStringList sources;
    QStringList targets;
    qint64 totalBytes = 0;
};

enum class Outcome { done, aborted, failed };

// The files a source names: the file itself, whatever characters its name holds; or, when the
// caller asks for a pattern, the files (not folders) matching it.
QStringList expandSource(const QString& source, bool pattern)
{
    const QString name = fileNameOf(source);
    if (!pattern)
        return QFileInfo(source).isFile() ? QStringList{source} : QStringList{};
    QDir folder(folderOf(source).isEmpty() ? QStringLiteral(".") : folderOf(source));
    QStringList files;
    for (const QFileInfo& info : folder.entryInfoList({name}, QDir::Files | QDir::Hidden, QDir::Name))
        files << info.absoluteFilePath();
    return files;
}

CopyJob planJob(const QString& source, const QString& destination, bool pattern)
{
    CopyJob job;
    job.sources = expandSource(source, pattern);
    const bool intoFolder = QFileInfo(destination).isDir() || job.sources.size() > 1;
    for (const QString& file : job.sources) {
        job.targets << (intoFolder ? QDir(destination).filePath(QFileInfo(file).fileName()) : destination);
        job.totalBytes += QFileInfo(file).size();
    }
    return job;
}

// The progress window's words for a file on its way: its name, and the folder it goes into
// (the whole target where it takes another name).
QString progressText(int operation, const QString& from, const QString& to)
{
    const QFileInfo source(from), target(to);
    const QString where = source.fileName() == target.fileName() ? target.absolutePath() : target.absoluteFilePath();
    return QString("%1 \"%2\"\nto \"%3\"").arg(operation == shellMove ? "Moving" : "Copying", source.fileName(), where);
}

class Progress {
public:
    explicit Progress(qint64 total)
    {
        if (serviceHooks())
            return;
        dialog_ = std::make_unique<QProgressDialog>(QString(), "Cancel", 0, 1000);
        dialog_->setWindowTitle(productCaption());
        dialog_->setMinimumDuration(500);
        total_ = std::max<qint64>(total, 1);
    }
    // Says which file goes where.
    void showFile(int operation, const QString& from, const QString& to)
    {
        if (dialog_)
            dialog_->setLabelText(progressText(operation, from, to));
    }
    // False when the user cancelled.
    bool advance(qint64 bytes)
    {
        if (ServiceHooks* h = serviceHooks()) {
            if (h->whileCopying)
                h->whileCopying();
            return !h->cancelProgress;
        }
        done_ += bytes;
        dialog_->setValue(static_cast<int>(done_ * 1000 / total_));
        QApplication::processEvents();
        return !dialog_->wasCanceled();
    }

private:
    std::unique_ptr<QProgressDialog> dialog_;
    qint64 total_ = 1;
    qint64 done_ = 0;
};

bool sameFile(const QString& a, const QString& b)
{
    return QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
}

// The system's reason for a refused write (a full disk says so): QFile reports a short write
// without it. `errno` is cleared before the write.
QString whyWriteFailed(const QFile& out)
{
    return errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : out.errorString();
}

// The folder a copy writes into, held open from the copy's start: a stick taken away while the
// copy runs no longer answers to the folder's name, but still to this handle as long as the
// system keeps it, so the partial copy can be removed through it.
class TargetFolder {
public:
    explicit TargetFolder(const QString& target)
        : path_(QFileInfo(target).path()),
          fd_(::open(QFile::encodeName(path_).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~TargetFolder()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TargetFolder(const TargetFolder&) = delete;
    TargetFolder& operator=(const TargetFolder&) = delete;

    // True while the folder's name still leads to the folder the copy began in. A stick taken
    // away (or the folder removed or renamed) no longer does, though writes into a file open on
    // it may still succeed: the copy would run on to its end for nothing.
    bool stillThere() const
    {
        struct stat held {}, named {};
        return fd_ < 0
            || (::fstat(fd_, &held) == 0 && ::stat(QFile::encodeName(path_).constData(), &named) == 0
                && held.st_dev == named.st_dev && held.st_ino == named.st_ino);
    }
    QString wentAway() const { return "the disk or folder \"" + path_ + "\" went away"; }

    // Removes the partial copy `partial`, written into this folder; false when it may be left.
    bool removePartial(const QString& partial) const
    {
        if (fd_ < 0)
            return removeTemporary(partial);
        releaseTemporary(partial);
        const QByteArray name = QFile::encodeName(QFileInfo(partial).fileName());
        return ::unlinkat(fd_, name.constData(), 0) == 0 || errno == ENOENT;
    }

private:
    QString path_;
    int fd_;
};

// `reason`, with a word on the partial copy `partial` when it could not be removed.
QString withPartialLeft(const QString& reason, bool removed, const QString& partial)
{
    if (removed)
        return reason;
    const QString left = "a partial copy may be left as \"" + partial + "\"";
    return reason.isEmpty() ? left : reason + "; " + left;
}

// A failed copy or move sets *why to the system's reason; a cancelled one leaves it empty unless
// its partial copy may be left.
Outcome copyOne(const QString& from, const QString& to, Progress& progress, QString* why)
{
    QFile in;
    if (openRegularFile(in, from, QIODevice::ReadOnly, why) != FileKind::Regular)
        return Outcome::failed;
    const TargetFolder folder(to);
    const QString partial = createTemporaryBeside(to, why, TemporaryUse::Replacement, {from});
    if (partial.isEmpty())
        return Outcome::failed;
    QFile out(partial);
    auto abandon = [&](Outcome outcome, const QString& reason) {
        out.close();
        *why = withPartialLeft(reason, folder.removePartial(partial), partial);
        return outcome;
    };
    if (!out.open(QIODevice::WriteOnly))
        return abandon(Outcome::failed, out.errorString());
    // A refused write on a disk that went away says so, not only the system's reason (an I/O error).
    auto writeFailed = [&](const QString& reason) {
        return abandon(Outcome::failed, folder.stillThere() ? reason : folder.wentAway());
    };
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunkBytes);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return abandon(Outcome::failed, in.errorString());
        errno = 0;
        if (out.write(chunk) != chunk.size())
            return writeFailed(whyWriteFailed(out));
        if (!progress.advance(chunk.size()))
            return abandon(Outcome::aborted, {});
        if (!folder.stillThere())
            return abandon(Outcome::failed, folder.wentAway());
    }
    errno = 0;
    if (!out.flush())
        return writeFailed(whyWriteFailed(out));
    // The copy is on the disk before it replaces a file there or its source is removed: a stick
    // pulled right after the move still holds the whole file.
    if (::fsync(out.handle()) != 0)
        return writeFailed(QString::fromLocal8Bit(std::strerror(errno)));
    if (in.error() != QFileDevice::NoError)
        return abandon(Outcome::failed, in.errorString());
    if (!folder.stillThere())
        return abandon(Outcome::failed, folder.wentAway());
    out.close();
    // rename replaces an earlier file in one step: the target is never missing. It goes by the
    // names given, so a copy whose folder went away meanwhile (a stick taken out) fails here.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(to).constData()) != 0)
        return abandon(Outcome::failed, QString::fromLocal8Bit(std::strerror(errno)));
    releaseTemporary(partial);
    return Outcome::done;
}

// The system's rename, which replaces a file at `to` in one step and never copies: false with
// errno set when it failed, EXDEV when the two names are on different disks.
bool renameOnOneDisk(const QString& from, const QString& to)
{
    if (const ServiceHooks* h = serviceHooks(); h && h->renameCrossesDisks) {
        errno = EXDEV;
        return false;
    }
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Why a move's rename failed, worded as the copy's failure where the target's folder is missing
// or is a file.
QString whyRenameFailed(const QString& to, int error)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    const QString folder = QFileInfo(to).path();
    return QFileInfo(folder).isDir() ? reason : "cannot create a file in " + folder + ": " + reason;
}

Outcome transferOne(int operation, const QString& from, const QString& to, Progress& progress, QString* why)
{
    if (sameFile(from, to)) {
        *why = "it is the same file";
        return Outcome::failed;
    }
    if (QFileInfo::exists(to)) {
        const QString question = "The file \"" + to + "\" already exists.\nDo you want to replace it?";
        if (MsgBox(question, vbYesNo | vbQuestion, productCaption()) != vbYes)
            return Outcome::aborted;
    }
    // A move on one disk is the rename, instant and nothing to cancel. Across disks it is the
    // copy below: the file at `to` is replaced only by a complete copy, and a copy that failed
    // or was cancelled leaves nothing there.
    if (operation == shellMove) {
        if (renameOnOneDisk(from, to))
            return Outcome::done;
        if (errno != EXDEV) {
            *why = whyRenameFailed(to, errno);
            return Outcome::failed;
        }
    }
    const Outcome copied = copyOne(from, to, progress, why);
    if (copied == Outcome::done && operation == shellMove) {
        QFile source(from);
        if (!source.remove()) {
            *why = source.errorString();
            return Outcome::failed;
        }
    }
    return copied;
}

} // namespace

bool shellFileOperation(int operation, const QString& source, const QString& destination, bool sourceIsPattern)
{
    const CopyJob job = planJob(source, destination, sourceIsPattern);
    if (job.sources.isEmpty())
        return false;
    Progress progress(job.totalBytes);
    for (int i = 0; i < job.sources.size(); ++i) {
        QString why;
        progress.showFile(operation, job.sources[i], job.targets[i]);
        const Outcome outcome = transferOne(operation, job.sources[i], job.targets[i], progress, &why);
        if (outcome == Outcome::aborted) {
            const QString left = why.isEmpty() ? QString() : "\n" + why.left(1).toUpper() + why.mid(1) + ".";
            MsgBox("The copy operation did not complete!" + left, vbOKOnly, productCaption());
        } else if (outcome == Outcome::failed) {
            MsgBox("Cannot " + QString(operation == shellMove ? "move" : "copy") + " \""
                       + job.sources[i] + "\" to \"" + job.targets[i] + "\": " + why + ".",
                   vbOKOnly | vbCritical, productCaption());
        }
        if (outcome != Outcome::done)
            return false;
    }
    return true;
}

bool copyFiles(const QString& source, const QString& destination, bool sourceIsPattern)
{
    return shellFileOperation(shellCopy, source, destination, sourceIsPattern);
}

bool moveFiles(const QString& source, const QString& destination, bool sourceIsPattern)
{
    return shellFileOperation(shellMove, source, destination, sourceIsPattern);
}

bool createShortcut(const QString& targetPath, const QString& linkFolder, const QString& linkName,
                    const QString&, int, int)
{
    const QString link = QDir(linkFolder).filePath(fileNameOf(linkName) + ".lnk");
    if (QFileInfo(link).isSymLink() || QFileInfo::exists(link))
        QFile::remove(link);
    return QFile::link(targetPath, link);
}

int ExecuteAndWait(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return -1;
    // finished() is delivered by the event loop, so it cannot be missed before exec().
    if (process.state() == QProcess::Running)
        loop.exec();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace kestrova
