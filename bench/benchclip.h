#pragma once
// Benchmark clips: made once with the ffmpeg program and kept in benchmedia/ beside the programs.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <cstdio>

namespace kestrova::bench {

inline QString benchMediaDir()
{
    return QCoreApplication::applicationDirPath() + "/benchmedia";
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
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-loglevel", "error", "-y"} + ffmpegArgs + QStringList{path});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg could not make %s\n", qPrintable(name));
        QFile::remove(path);
        return {};
    }
    return path;
}

} // namespace kestrova::bench
