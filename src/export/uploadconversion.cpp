/*
 * Converts one source with two processes side by side and keeps a result only if it proves whole.
 * run() starts both and then blocks in the progress window's event loop, while a timer reads
 * ffmpeg's statistics log and moves the bar. running_ counts the converters still to end; the last
 * one hides the window, which hands control back to run(). The outputs are then checked and
 * renamed to their final names.
 */
#include "export/uploadconversion.h"

#include "app/pathhelpers.h"
#include "app/paths.h"
#include "app/twips.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cmath>

namespace kestrova {

QString uploadBaseName(const QString& source)
{
    QString name = fileNameOf(source);
    return Strip(name, ".avi");
}

QString uploadFolder(const QString& libraryRoot) { return nativePath(libraryRoot) + "/Uploadvideos"; }

QString conversionLogPath() { return nativePath("C:\\VantrelData1\\MFRfile.txt"); }

QStringList handbrakeArguments(const QString& source, const QString& mp4)
{
    return {"-i", source, "-e", "x264", "--encoder-preset", "ultrafast", "-o", mp4};
}

QStringList ffmpegArguments(const QString& source, const QString& log, const QString& webm)
{
    return {"-i", source, "-vstats_file", log, "-threads", "8", "-y", webm};
}

long long loggedPosition(const QByteArray& log)
{
    // Only complete lines count: the text up to the last line end.
    const qsizetype end = log.lastIndexOf('\n');
    if (end < 0)
        return -1;
    // With a single complete line the search gives -1, and adding 1 makes the start 0. For "time=
    // 2.50 x", a line end and "time= 3", the unfinished second line is ignored and the result is
    // 2500.
    const qsizetype start = log.lastIndexOf('\n', end - 1) + 1;
    const QByteArray line = log.mid(start, end - start);
    const qsizetype time = line.lastIndexOf("time=");
    if (time < 0)
        return -1;
    // Trimming comes first: a blank after "time=" would otherwise be taken for the end of the
    // number.
    QByteArray number = line.mid(time + 5).trimmed();
    const qsizetype blank = number.indexOf(' ');
    if (blank >= 0)
        number.truncate(blank);
    bool ok = false;
    const double seconds = number.toDouble(&ok);   // "." decimals, never the locale's
    return ok && seconds >= 0 ? static_cast<long long>(seconds * 1000) : -1;
}

long long videoFrameCount(const QString& path)
{
    const QString ffprobe = findTool("ffprobe");
    if (ffprobe.isEmpty() || !isFile(path))
        return 0;
    QProcess probe;
    probe.start(ffprobe, {"-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                          "stream=nb_read_packets", "-of", "csv=p=0", "--", path});
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return 0;
    // Empty or non-numeric output converts to 0, so a file without a video stream counts as having
    // no frames.
    return QString::fromLatin1(probe.readAllStandardOutput()).trimmed().toLongLong();
}

UploadProgressForm::UploadProgressForm(QWidget* owner) : QDialog(owner)
{
    setObjectName("Form2");
    setWindowTitle("Currently Converting video to compress for fast upload");
    setFixedSize(toPixels(6645), toPixels(1770));
    ProgressConversion = new QProgressBar(this);
    ProgressConversion->setObjectName("ProgressConversion");
    placeTwips(ProgressConversion, 240, 360, 6045, 375);
}

UploadConversion::UploadConversion(const QString& source, const QString& folder, double durationMs, QWidget* owner)
    : source_(source), folder_(folder), base_(uploadBaseName(source)), TimeLessonTransfer(durationMs)
{
    Form2 = new UploadProgressForm(owner);
    convert_timer = new QTimer(Form2);
    convert_timer->setInterval(10);
    QObject::connect(convert_timer, &QTimer::timeout, Form2, [this] { ReadLastLineOfFile(conversionLogPath()); });
    QProgressBar* bar = Form2->ProgressConversion;
    bar->setMinimum(0);
    bar->setValue(0);
    // Bar units are milliseconds; the cap of 2e9 keeps the cast within int.
    if (TimeLessonTransfer > 0)
        bar->setMaximum(static_cast<int>(std::min(TimeLessonTransfer, 2e9)));
}

UploadConversion::~UploadConversion()
{
    for (QProcess* p : {handbrake_, ffmpeg_})
        if (p && p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(-1);
        }
    delete Form2;   // owns the timer and both processes
}

QString UploadConversion::mp4Path() const { return folder_ + "/" + base_ + ".mp4"; }
QString UploadConversion::webmPath() const { return folder_ + "/" + base_ + ".webm"; }

namespace {

// The name a copy is converted under; it takes the copy's place only once it is whole.
QString convertingPath(const QString& copy)
{
    // x.mp4 becomes x.converting.mp4: the extension stays last because ffmpeg picks the container
    // from it.
    const qsizetype dot = copy.lastIndexOf('.');
    return copy.left(dot) + ".converting" + copy.mid(dot);
}

// A finished conversion replaces the copy of that name in one step; an unfinished one goes.
bool keepConverted(QProcess* converter, const QString& copy)
{
    const QString converted = convertingPath(copy);
    // Without ffprobe the frame count is 0, so neither copy is kept.
    const bool whole = converter->exitStatus() == QProcess::NormalExit && converter->exitCode() == 0
        && videoFrameCount(converted) > 0;
    // Where std::rename replaces an existing target, as on POSIX, the earlier copy stays until
    // this succeeds; QFile::rename would refuse.
    if (whole && std::rename(QFile::encodeName(converted).constData(), QFile::encodeName(copy).constData()) == 0)
        return true;
    QFile::remove(converted);
    return false;
}

} // namespace

UploadConversion::Result UploadConversion::run(const QString& handbrake, const QString& ffmpeg)
{
    const QString log = conversionLogPath();
    QDir().mkpath(folderOf(log));
    // A log left from an earlier run would move the bar before ffmpeg writes its own.
    QFile::remove(log);
    handbrake_ = new QProcess(Form2);
    ffmpeg_ = new QProcess(Form2);
    for (QProcess* p : {handbrake_, ffmpeg_}) {
        p->setStandardInputFile(QProcess::nullDevice());
        p->setStandardOutputFile(QProcess::nullDevice());
        p->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(p, &QProcess::finished, Form2, [this] { converterEnded(); });
        // A process that fails to start emits no finished signal, so it is counted here. Other
        // errors are left out: a crash also emits finished and would be counted twice.
        QObject::connect(p, &QProcess::errorOccurred, Form2, [this](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                converterEnded();
        });
    }
    // Set before the starts, since a failure to start may be reported from within start() and
    // lowers the count. If both fail that way, exec() is skipped, as nothing would be left to hide
    // the window.
    running_ = 2;
    handbrake_->start(handbrake, handbrakeArguments(source_, convertingPath(mp4Path())));
    ffmpeg_->start(ffmpeg, ffmpegArguments(source_, log, convertingPath(webmPath())));

    convert_timer->start();
    if (running_ > 0)
        Form2->exec();
    convert_timer->stop();
    if (running_ > 0)   // closed before the converters ended: they stop, their copies are unfinished
        for (QProcess* p : {handbrake_, ffmpeg_}) {
            p->kill();
            p->waitForFinished(-1);
        }
    QFile::remove(log);
    return {keepConverted(handbrake_, mp4Path()), keepConverted(ffmpeg_, webmPath())};
}

void UploadConversion::converterEnded()
{
    if (--running_ > 0)
        return;
    // A last reading, because the timer may not have ticked since the final log line was written.
    ReadLastLineOfFile(conversionLogPath());
    convert_timer->stop();
    Form2->hide();
}

void UploadConversion::ReadLastLineOfFile(const QString& sFileName)
{
    QFile file(sFileName);
    if (file.size() == 0 || !file.open(QIODevice::ReadOnly))
        return;
    const long long position = loggedPosition(file.readAll());
    if (position < 0)
        return;
    QProgressBar* bar = Form2->ProgressConversion;
    // For 60000 ms, position 59850 leaves 150 and fills the bar; position 30000 gives 50 percent.
    // An unknown duration of 0 fills it at the first reading.
    if (TimeLessonTransfer - position < 200) {   // at the end mark
        bar->setValue(bar->maximum());
        percentReached_ = 100;
        return;
    }
    bar->setValue(static_cast<int>(position));
    const int span = std::max(1, bar->maximum() - bar->minimum());
    // The maximum keeps the percentage from falling, and 100LL avoids int overflow on long videos.
    percentReached_ = std::max(percentReached_, static_cast<int>(100LL * (bar->value() - bar->minimum()) / span));
}

} // namespace kestrova
