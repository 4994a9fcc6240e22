#pragma once
// Benchmark clips: made once with the ffmpeg program and kept in benchmedia/ beside the programs.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <QSize>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kestrova::bench {

inline QString benchMediaDir()
{
    return QCoreApplication::applicationDirPath() + "/benchmedia";
}

// Runs the ffmpeg program quietly (overwriting its outputs); true when it succeeded.
inline bool runFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-loglevel", "error", "-y"} + arguments);
    return ffmpeg.waitForFinished(-1) && ffmpeg.exitCode() == 0;
}

// The clip `name`, made with `ffmpegArgs` (every argument before the output name) when it is not
// there yet; empty when ffmpeg fails. What a failed run left behind is removed, not reused.
inline QString benchClip(const QString& name, const QStringList& ffmpegArgs)
{
    const QString path = benchMediaDir() + "/" + name;
    if (QFileInfo(path).size() > 0)
        return path;
    QDir().mkpath(benchMediaDir());
    std::printf("making %s (once) ...\n", qPrintable(name));
    std::fflush(stdout);
    if (!runFfmpeg(ffmpegArgs + QStringList{path})) {
        std::fprintf(stderr, "ffmpeg could not make %s\n", qPrintable(name));
        QFile::remove(path);
        return {};
    }
    return path;
}

// Clips as coaches' phones record them today, 5 s each: 4K HEVC 10-bit at 60 fps with a key
// frame every second, and 1080p H.264 slow motion at 240 fps.
inline QStringList phoneHevc4kArgs()
{
    return {"-f", "lavfi", "-i", "testsrc2=size=3840x2160:rate=60", "-frames:v", "300", "-c:v", "libx265",
            "-preset", "ultrafast", "-pix_fmt", "yuv420p10le", "-x265-params",
            "keyint=60:min-keyint=60:scenecut=0:log-level=error"};
}
inline QStringList phoneSlowMotionArgs()
{
    return {"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=240", "-frames:v", "1200", "-c:v", "libx264",
            "-preset", "veryfast", "-g", "240", "-bf", "3", "-pix_fmt", "yuv420p"};
}
inline const char* const kPhoneHevc4kName = "hevc10_2160p60.mp4";
inline const char* const kPhoneSlowMotionName = "h264_1080p240.mp4";

// A drive root and settings folder of the benchmark's own, set before the application starts,
// so a run never touches the user's files.
struct Sandbox {
    QTemporaryDir dir;
    Sandbox()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("KESTROVA_DRIVE_ROOT", (dir.path() + "/drive").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
    }
    QString path() const { return dir.path(); }
};

// A 30 fps MJPEG test picture of `size` and `frames`, named for what it holds after `prefix`.
inline QString testPictureClip(const QString& prefix, QSize size, int frames)
{
    const QString dimensions = QString("%1x%2").arg(size.width()).arg(size.height());
    return benchClip(QString("%1_%2_%3.avi").arg(prefix, dimensions).arg(frames),
                     {"-f", "lavfi", "-i", "testsrc2=size=" + dimensions + ":rate=30", "-frames:v",
                      QString::number(frames), "-c:v", "mjpeg", "-q:v", "3"});
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace kestrova::bench
