/*
 * Turns a path into an open frame source, and converts between times and frame numbers. Opening
 * quietens FFmpeg, refuses what is not a regular local file, then takes one of two ways: a plain
 * path is opened as it is, a script is parsed and the video it names is opened with the field
 * order it states. A source is handed out only once its open has succeeded.
 */
#include "controls/framesource.h"

#include "controls/ffmpegframesource_p.h"
#include "controls/ffmpegmessages.h"
#include "controls/regularfile.h"
#include "controls/sourcescript_p.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace kestrova {

qint64 frameIndexAtMs(double ms, qint64 frameCount, qint64 durationMs)
{
    if (frameCount <= 0 || durationMs <= 0)
        return 0;
    // With 100 frames in 4000 ms, 3990 ms gives 99.75, rounds to 100 and is clamped to 99.
    // Clamping before the cast keeps a far-off time from overflowing the integer.
    const double index = std::nearbyint(ms * double(frameCount) / double(durationMs));
    return static_cast<qint64>(std::clamp(index, 0.0, double(frameCount - 1)));
}

double msOfFrame(qint64 index, qint64 frameCount, qint64 durationMs)
{
    // The index is not clamped: frame 25 of 100 in 4000 ms gives 1000 ms, and index 100 gives the
    // full duration.
    return frameCount <= 0 ? 0.0 : double(index) * double(durationMs) / double(frameCount);
}

namespace {
constexpr qint64 kMaxScriptBytes = 64 * 1024;

void quietenFfmpeg()
{
    static std::once_flag once;
    std::call_once(once, [] { quietenFfmpegUnlessChosen(); });
}

std::optional<av::SourceScript> readScript(const QString& path)
{
    QFile file;
    // The read is capped, so a huge file named like a script is never loaded whole; an unsuitable
    // file leaves empty text for the parser.
    const QByteArray text = openRegularFile(file, path) == FileKind::Regular ? file.read(kMaxScriptBytes) : QByteArray();
    return av::parseSourceScript(text, QFileInfo(path).absolutePath());
}

std::unique_ptr<FrameSource> openScript(const QString& path, QString* error, const FrameSourceOptions& options)
{
    const auto script = readScript(path);
    if (!script) {
        if (error)
            *error = QString("not a valid 60 fps script: %1").arg(path);
        return nullptr;
    }
    // Scripts go one level deep, so two that name each other end in an error, not a loop.
    if (av::looksLikeScript(script->videoPath)) {
        if (error)
            *error = QString("a script cannot name another script: %1").arg(script->videoPath);
        return nullptr;
    }
    auto source = std::make_unique<av::FfmpegFrameSource>();
    const auto order = script->topFieldFirst ? av::Deinterlacer::FieldOrder::TopFirst
                                             : av::Deinterlacer::FieldOrder::BottomFirst;
    if (!source->open(script->videoPath, order, options, error))
        return nullptr;
    return source;
}
} // namespace

std::unique_ptr<FrameSource> openFrameSource(const QString& path, QString* error)
{
    return openFrameSource(path, error, FrameSourceOptions());
}

std::unique_ptr<FrameSource> openFrameSource(const QString& path, QString* error, const FrameSourceOptions& options)
{
    quietenFfmpeg();
    if (!av::isRegularLocalFile(path, error))
        return nullptr;
    if (av::looksLikeScript(path))
        return openScript(path, error, options);
    auto source = std::make_unique<av::FfmpegFrameSource>();
    // No field order is imposed here, unlike for a script.
    if (!source->open(path, std::nullopt, options, error))
        return nullptr;
    return source;
}

QString mediaPathOf(const QString& path)
{
    if (!av::looksLikeScript(path))
        return path;
    const auto script = readScript(path);
    // A script that does not parse stands for itself.
    return script ? script->videoPath : path;
}

FrameSourceFactory defaultFrameSourceFactory()
{
    return [](const QString& path, QString* error) { return openFrameSource(path, error); };
}

} // namespace kestrova
