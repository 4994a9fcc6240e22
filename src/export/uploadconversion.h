#pragma once
// Upload copies of a lesson: an MP4 made by HandBrakeCLI and a WebM made by ffmpeg, converted
// at the same time while a small window follows ffmpeg's progress through its statistics log.
#include <QDialog>
#include <QString>
#include <QStringList>

class QProcess;
class QProgressBar;
class QTimer;

namespace kestrova {

// The copies' name: the source's file name with every ".avi" (this letter case only) removed.
QString uploadBaseName(const QString& source);
// The library's upload folder: the root (Windows form or native) followed by "Uploadvideos".
QString uploadFolder(const QString& libraryRoot);
// Where ffmpeg writes its statistics while it converts.
QString conversionLogPath();

QStringList handbrakeArguments(const QString& source, const QString& mp4);
QStringList ffmpegArguments(const QString& source, const QString& log, const QString& webm);

// The converted position in ms that the last complete line of ffmpeg's statistics log gives
// after its last "time=" (seconds with "." decimals, whatever the locale); -1 when none.
long long loggedPosition(const QByteArray& log);
// The video frames of a file as ffprobe counts them; 0 when it has none or cannot be read.
long long videoFrameCount(const QString& path);

// The window "Currently Converting video to compress for fast upload".
class UploadProgressForm : public QDialog {
public:
    explicit UploadProgressForm(QWidget* owner);
    QProgressBar* ProgressConversion = nullptr;
};

class UploadConversion {
public:
    struct Result { bool mp4 = false, webm = false; };

    // `durationMs` is the source's duration, the end mark of the progress (0 when unknown).
    UploadConversion(const QString& source, const QString& folder, double durationMs, QWidget* owner);
    ~UploadConversion();

    QString mp4Path() const;
    QString webmPath() const;
    // Starts both converters and shows the progress window until both have ended. Closing the
    // window stops them. Each copy is converted under a temporary name and replaces an earlier
    // copy of its name only when its converter succeeded and the file has video frames; an
    // unfinished one is removed.
    Result run(const QString& handbrake, const QString& ffmpeg);
    // One progress tick: reads the log and moves the bar; at the end mark the bar is full.
    void ReadLastLineOfFile(const QString& sFileName);
    int percentReached() const { return percentReached_; }

    UploadProgressForm* Form2 = nullptr;
    QTimer* convert_timer = nullptr;

private:
    void converterEnded();
    QString source_, folder_, base_;
    double TimeLessonTransfer = 0;
    QProcess* handbrake_ = nullptr;
    QProcess* ffmpeg_ = nullptr;
    int running_ = 0;
    int percentReached_ = 0;
};

} // namespace kestrova
