#pragma once
// Benchmark clips: made once with the ffmpeg program and kept in benchmedia/ beside the programs.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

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

} // namespace kestrova::bench
