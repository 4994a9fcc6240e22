#include "controls/recompressor.h"

#include "controls/framereader_p.h"
#include "controls/framesource.h"
#include "controls/picturecomposer.h"
#include "controls/replacefile_p.h"
#include "controls/videowriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <optional>
#include <thread>

namespace kestrova {

namespace {

// The overlay made ready once for every frame: premultiplied ARGB with the key colour
// see-through, stretched to the frame size, cut down to the rectangle that holds drawn pixels.
struct PreparedOverlay {
    QImage picture;   // null: nothing to lay over
    QPoint at;        // frame pixels
};

QImage keyedOverlay(const QImage& overlay, QRgb key)
{
    QImage argb = overlay.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb opaque = line[x] | 0xFF000000u;
            line[x] = opaque == key ? 0u : opaque;
        }
    }
    // Premultiplied before scaling, so see-through pixels lend no colour to the edges.
    return argb.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QRect drawnRect(const QImage& premultiplied)
{
    int left = premultiplied.width(), right = -1, top = premultiplied.height(), bottom = -1;
    for (int y = 0; y < premultiplied.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

PreparedOverlay prepareOverlay(const QImage& overlay, long transparentColour, QSize frameSize)
{
    if (overlay.isNull() || frameSize.isEmpty())
        return {};
    QImage picture = keyedOverlay(overlay, rgbOfColourNumber(transparentColour));
    if (picture.size() != frameSize)
        picture = picture.scaled(frameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect drawn = drawnRect(picture);
    if (drawn.isEmpty())
        return {};
    return {picture.copy(drawn), drawn.topLeft()};
}

RecompressResult failed(const QString& error, qint64 written = 0)
{
    return {RecompressOutcome::Failed, error, written};
}

} // namespace

QString recompressTempName(const QString& target)
{
    const QFileInfo info(target);
    const QString suffix = info.suffix().isEmpty() ? QString("avi") : info.suffix();
    return info.dir().filePath(info.completeBaseName() + ".new." + suffix);
}

RecompressResult recompress(const RecompressRequest& request, const std::atomic<bool>& cancel,
                            const RecompressProgressFn& progress)
{
    QString error;
    const std::unique_ptr<FrameSource> source = openFrameSource(request.source, &error);
    if (!source)
        return failed(QString("cannot open %1: %2").arg(request.source, error));
    const FrameSourceInfo& info = source->info();
    const qint64 first = request.fromMs > 0 ? frameIndexAtMs(request.fromMs, info.frameCount, info.durationMs) : 0;
    const qint64 last = request.toMs > 0 ? frameIndexAtMs(request.toMs, info.frameCount, info.durationMs)
                                         : info.frameCount - 1;
    if (info.frameCount <= 0 || last < first)
        return failed("the range holds no frames");

    const QString temporary = recompressTempName(request.target);
    VideoWriter writer;
    writer.setOutputFileName(temporary);
    writer.setFrameRate(writerRate(info.frameRate));
    writer.setCompressorIndex(request.compressorIndex);
    const PreparedOverlay overlay = prepareOverlay(request.overlay, request.transparentColour,
                                                   QSize(info.width, info.height));

    FrameQueue queue;
    QString readError;
    FrameTouch layOverlay;
    if (!overlay.picture.isNull())
        layOverlay = [&overlay](QImage& frame) { QPainter(&frame).drawImage(overlay.at, overlay.picture); };
    std::thread reader([&] {
        readStretches({{source.get(), first, last}}, layOverlay, cancel, queue, &readError);
    });
    const qint64 total = last - first + 1;
    qint64 written = 0;
    int reported = -1;
    QString writeError;
    while (std::optional<QImage> frame = queue.pop()) {
        if (cancel)
            break;
        if (!writer.addFrame(*frame)) {
            writeError = writer.lastError();
            break;
        }
        const int percent = int(++written * 100 / total);
        if (progress && percent != reported)
            progress(reported = percent);
    }
    queue.stop();
    reader.join();

    const bool closed = writer.close();
    const QString problem = !writeError.isEmpty() ? writeError : !closed ? writer.lastError() : readError;
    if (!problem.isEmpty() && !cancel) {
        QFile::remove(temporary);
        return failed(problem, written);
    }
    if (written == 0) {
        QFile::remove(temporary);
        return cancel ? RecompressResult{RecompressOutcome::Cancelled, {}, 0} : failed("no frame was written");
    }
    if (!readableVideo(temporary)) {
        QFile::remove(temporary);
        return failed("the new file cannot be read back", written);
    }
    if (!replaceFile(temporary, request.target, &error)) {
        QFile::remove(temporary);
        return failed(error, written);
    }
    return {cancel ? RecompressOutcome::Cancelled : RecompressOutcome::Completed, {}, written};
}

struct RecompressJob::Private {
    std::atomic<bool> cancel{false};
    std::thread thread;
};

RecompressJob::RecompressJob(RecompressRequest request, RecompressProgressFn progress, FinishedFn finished)
    : d(std::make_unique<Private>())
{
    d->thread = std::thread([d = d.get(), request = std::move(request), progress = std::move(progress),
                             finished = std::move(finished)] {
        const RecompressResult result = recompress(request, d->cancel, progress);
        if (finished)
            finished(result);
    });
}

RecompressJob::~RecompressJob()
{
    cancel();
    if (d->thread.joinable())
        d->thread.join();
}

void RecompressJob::cancel() { d->cancel = true; }

} // namespace kestrova
