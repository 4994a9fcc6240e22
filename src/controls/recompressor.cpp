#include "controls/recompressor.h"

#include "controls/audiodecoder.h"
#include "controls/codectable.h"
#include "controls/framepatch_p.h"
#include "controls/framereader_p.h"
#include "controls/framesource.h"
#include "controls/picturecomposer.h"
#include "controls/replacefile_p.h"
#include "controls/temporaryfile.h"
#include "controls/videowriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <cmath>
#include <optional>
#include <thread>

namespace kestrova {

namespace {

// The overlay made ready once for every frame: premultiplied ARGB with the key colour
// see-through, stretched to the frame size, cut down to the rectangle that holds drawn pixels.
struct PreparedOverlay {
    QImage picture;   // null: nothing to lay over
    QPoint at;        // frame pixels
    QRegion drawn;    // frame pixels: the drawnBands of the picture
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

// The rectangle round the pixels of a 32-bit picture for which `drawn` holds; empty when none do.
template <typename Drawn>
QRect boundsWhere(const QImage& picture, Drawn drawn)
{
    int left = picture.width(), right = -1, top = picture.height(), bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (!drawn(line[x]))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

int floorDivision(int value, int divisor) { return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor); }

// Where a prepared picture laid at `at` is not see-through (frame pixels), as one rectangle per
// band of the patcher's block rows round that band's drawn pixels: drawings far apart (a
// stopwatch in one corner, a line in the other) are patched each where it lies, and a slanting
// line only along its course, not as the frame between them.
QRegion drawnBands(const QImage& picture, QPoint at)
{
    constexpr int kBand = av::FramePatcher::kBlock;
    QRegion drawn;
    QRect band;   // the current band's drawn pixels, picture pixels
    int bandIndex = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const int index = floorDivision(at.y() + y, kBand);
        if (index != bandIndex && !band.isEmpty()) {
            drawn |= band.translated(at);
            band = QRect();
        }
        bandIndex = index;
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int left = picture.width(), right = -1;
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(line[x]) != 0) {
                left = std::min(left, x);
                right = x;
            }
        }
        if (right >= 0)
            band |= QRect(left, y, right - left + 1, 1);
    }
    if (!band.isEmpty())
        drawn |= band.translated(at);
    return drawn;
}

PreparedOverlay prepared(QImage picture, QPoint at)
{
    QRegion drawn = drawnBands(picture, at);
    return {std::move(picture), at, std::move(drawn)};
}

PreparedOverlay prepareOverlay(const QImage& overlay, long transparentColour, QSize frameSize)
{
    if (overlay.isNull() || frameSize.isEmpty())
        return {};
    const QRgb key = rgbOfColourNumber(transparentColour);
    if (overlay.size() == frameSize) {
        // Only the part holding drawn pixels is keyed: a canvas is mostly see-through, and keying
        // a large one whole costs several passes over it.
        const bool argbLayout = overlay.format() == QImage::Format_RGB32 || overlay.format() == QImage::Format_ARGB32;
        const QImage argb = argbLayout ? overlay : overlay.convertToFormat(QImage::Format_ARGB32);
        const QRect drawn = boundsWhere(argb, [key](QRgb p) { return (p | 0xFF000000u) != key; });
        if (drawn.isEmpty())
            return {};
        return prepared(keyedOverlay(argb.copy(drawn), key), drawn.topLeft());
    }
    const QImage picture =
        keyedOverlay(overlay, key).scaled(frameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect drawn = boundsWhere(picture, [](QRgb p) { return qAlpha(p) != 0; });
    if (drawn.isEmpty())
        return {};
    return prepared(picture.copy(drawn), drawn.topLeft());
}

// The sound written under the video: decoded from a file from a start time on and handed to the
// writer frame by frame, so that after frame k the track holds exactly (k + 1) frames' worth of
// samples; silence where the file ends early, the rest of a longer file left out.
class SoundFeed {
public:
    bool open(const QString& path, double startMs)
    {
        return decoder_.open(path) && decoder_.seek(startMs);
    }
    int sampleRate() const { return decoder_.sampleRate(); }

    // Writes samples up to `endSample` (counted from the start of the track).
    bool feedTo(qint64 endSample, VideoWriter& writer)
    {
        while (written_ < endSample) {
            if (buffer_.size() - used_ < AudioDecoder::kBytesPerFrame && !refill())
                return writeSilence(endSample - written_, writer);
            const qint64 available = (buffer_.size() - used_) / AudioDecoder::kBytesPerFrame;
            const int count = int(std::min(available, endSample - written_));
            const auto* samples = reinterpret_cast<const qint16*>(buffer_.constData() + used_);
            if (!writer.addAudioSamples(samples, count))
                return false;
            used_ += count * AudioDecoder::kBytesPerFrame;
            written_ += count;
        }
        return true;
    }

private:
    bool refill()
    {
        if (ended_)
            return false;
        buffer_ = decoder_.next();
        used_ = 0;
        ended_ = buffer_.isEmpty();
        return !ended_;
    }
    bool writeSilence(qint64 count, VideoWriter& writer)
    {
        const std::vector<qint16> silence(size_t(count) * AudioDecoder::kChannels, 0);
        written_ += count;
        return writer.addAudioSamples(silence.data(), int(count));
    }

    AudioDecoder decoder_;
    QByteArray buffer_;
    qsizetype used_ = 0;
    qint64 written_ = 0;
    bool ended_ = false;
};

// The written file opens, holds the frames written and has sound when sound was written.
bool writtenAsExpected(const QString& path, qint64 frames, bool sound)
{
    const std::unique_ptr<FrameSource> written = openFrameSource(path, nullptr, FrameSourceOptions{1});
    return written && written->info().frameCount == frames && written->info().hasAudio == sound;
}

// The overlay laid over a frame: where it lies, and its painting on a picture that holds the
// frame's pixels from `origin` on.
FrameLayer layerOf(const PreparedOverlay& overlay)
{
    if (overlay.picture.isNull())
        return {};
    return {overlay.drawn, [overlay](QImage& picture, QPoint origin) {
                QPainter(&picture).drawImage(overlay.at - origin, overlay.picture);
            }};
}

// The overlay with the patch painted in place of its own pixels there.
QImage patched(const QImage& overlay, const OverlayPatch& patch)
{
    QImage whole = overlay.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&whole);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(patch.at, patch.picture);
    return whole;
}

// The base overlay around the patch at `part`, and the patch's own drawn pixels over it.
FrameLayer patchedLayer(const PreparedOverlay& base, const QRect& part, const PreparedOverlay& own)
{
    QRegion area = own.drawn;
    if (!base.picture.isNull())
        area |= base.drawn.subtracted(part);
    if (area.isEmpty())
        return {};
    return {area, [base, part, own](QImage& picture, QPoint origin) {
                QPainter painter(&picture);
                painter.translate(-origin);
                if (!base.picture.isNull()) {
                    painter.setClipRegion(QRegion(QRect(origin, picture.size())).subtracted(part));
                    painter.drawImage(base.at, base.picture);
                    painter.setClipping(false);
                }
                if (!own.picture.isNull())
                    painter.drawImage(own.at, own.picture);
            }};
}

// Lays the overlay with each frame's patch in it. At the frame's size, the overlay is made ready
// once and laid around the patch, and only the patch is made ready per frame; an overlay of
// another size is patched and stretched whole for each frame.
FrameTouch patchedOverlayLayer(const RecompressRequest& request, QSize frameSize)
{
    const long key = request.transparentColour;
    if (!request.overlay.isNull() && request.overlay.size() != frameSize) {
        return [&request, frameSize, key](qint64 index) {
            return layerOf(prepareOverlay(patched(request.overlay, request.overlayPatchOfFrame(index)), key, frameSize));
        };
    }
    PreparedOverlay base = prepareOverlay(request.overlay, key, frameSize);
    return [&request, base = std::move(base), key](qint64 index) {
        const OverlayPatch patch = request.overlayPatchOfFrame(index);
        PreparedOverlay own = prepareOverlay(patch.picture, key, patch.picture.size());
        own.at += patch.at;
        own.drawn.translate(patch.at);
        return patchedLayer(base, QRect(patch.at, patch.picture.size()), own);
    };
}

// What lays the request's overlay over each frame: one picture made ready once, with or without
// a patch per frame. Empty when there is nothing to lay.
FrameTouch overlayLayer(const RecompressRequest& request, QSize frameSize)
{
    if (request.overlayPatchOfFrame)
        return patchedOverlayLayer(request, frameSize);
    PreparedOverlay overlay = prepareOverlay(request.overlay, request.transparentColour, frameSize);
    if (overlay.picture.isNull())
        return {};
    return [layer = layerOf(overlay)](qint64) { return layer; };
}

RecompressResult failed(const QString& error, qint64 written = 0)
{
    return {RecompressOutcome::Failed, error, written};
}

// Reads the frames of the range on one thread and writes them (and the sound beside them) on the
// calling one; the temporary file is complete when it returns.
struct Run {
    Run(const RecompressRequest& request, const std::atomic<bool>& cancel, const RecompressProgressFn& progress,
        FrameSource& source)
        : request(request), cancel(cancel), progress(progress), source(source)
    {
    }

    const RecompressRequest& request;
    const std::atomic<bool>& cancel;
    const RecompressProgressFn& progress;
    FrameSource& source;
    qint64 first = 0;
    qint64 last = 0;
    QString temporary;
    std::optional<SoundFeed> sound;
    qint64 written = 0;
    int compressorIndex = -1;   // the codec written with: the chosen one, or one that keeps the rate

    QString openSound();
    QString write();
};

QString Run::openSound()
{
    const FrameSourceInfo& info = source.info();
    const bool laid = !request.audioFile.isEmpty();
    if (!laid && !info.hasAudio)
        return {};
    sound.emplace();
    const QString path = laid ? request.audioFile : mediaPathOf(request.source);
    if (!sound->open(path, msOfFrame(first, info.frameCount, info.durationMs))) {
        sound.reset();
        // A source whose sound cannot be decoded is still recompressed, silently; a sound file
        // given to lay under the video must be read.
        if (laid)
            return QString("cannot read the sound of %1").arg(request.audioFile);
    }
    return {};
}

QString Run::write()
{
    const FrameSourceInfo& info = source.info();
    const double rate = writerRate(info);
    VideoWriter writer;
    writer.setOutputFileName(temporary);
    writer.setKeepsWhatWasWritten(false);   // a failure removes the temporary file whole
    writer.setFrameRate(rate);
    compressorIndex = codecIndexHoldingRate(request.target, request.compressorIndex, rate);
    writer.setCompressorIndex(compressorIndex);
    // The shown size: frames of non-square pixels are written at their display aspect.
    writer.setVideoSize(info.width, info.height);
    if (sound) {
        writer.setAudioFormat(sound->sampleRate(), AudioDecoder::kChannels);
        writer.setAudioCompressorIndex(request.audioCompressorIndex);
    }
    FrameQueue queue;
    QString readError;
    const FrameTouch layOverlay = overlayLayer(request, QSize(info.width, info.height));
    std::thread reader([&] { readStretches({{&source, first, last}}, layOverlay, cancel, queue, &readError); });
    const qint64 total = last - first + 1;
    int reported = -1;
    QString writeError;
    FrameLayerer layerer;
    while (std::optional<ReadFrame> frame = queue.pop()) {
        if (cancel)
            break;
        if (!layerer.lay(*frame)) {
            writeError = QString("frame %1 of the range cannot be converted").arg(written);
            break;
        }
        const qint64 soundEnd = sound ? qint64(std::llround((written + 1) * sound->sampleRate() / rate)) : 0;
        if (!writeFrame(writer, *frame) || (sound && !sound->feedTo(soundEnd, writer))) {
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
    return !writeError.isEmpty() ? writeError : !closed ? writer.lastError() : readError;
}

} // namespace

RecompressResult recompress(const RecompressRequest& request, const std::atomic<bool>& cancel,
                            const RecompressProgressFn& progress, const std::atomic<bool>* keepPartial)
{
    QString error;
    const std::unique_ptr<FrameSource> source = openFrameSource(request.source, &error);
    if (!source)
        return failed(QString("cannot open %1: %2").arg(request.source, error));
    const FrameSourceInfo& info = source->info();
    keepFewFrames(*source);
    Run run(request, cancel, progress, *source);
    run.first = request.fromMs > 0 ? frameIndexAtMs(request.fromMs, info.frameCount, info.durationMs) : 0;
    run.last = request.toMs > 0 ? frameIndexAtMs(request.toMs, info.frameCount, info.durationMs) : info.frameCount - 1;
    if (info.frameCount <= 0 || run.last < run.first)
        return failed("the range holds no frames");
    const QString soundError = run.openSound();
    if (!soundError.isEmpty())
        return failed(soundError);

    run.temporary =
        createTemporaryBeside(request.target, &error, TemporaryUse::Replacement, {request.source, request.audioFile});
    if (run.temporary.isEmpty())
        return failed(error);
    const QString problem = run.write();
    const qint64 written = run.written;
    // A cancel that comes once every frame is written changes nothing.
    const bool cancelled = cancel && written < run.last - run.first + 1;
    if (cancelled && !(keepPartial && *keepPartial)) {
        removeTemporary(run.temporary);
        return {RecompressOutcome::Cancelled, {}, written};
    }
    if (!problem.isEmpty() && !cancelled) {
        removeTemporary(run.temporary);
        // The temporary file is gone: the message names the file it was to become.
        return failed(QString(problem).replace(run.temporary, request.target), written);
    }
    if (written == 0) {
        removeTemporary(run.temporary);
        return cancelled ? RecompressResult{RecompressOutcome::Cancelled, {}, 0} : failed("no frame was written");
    }
    if (!writtenAsExpected(run.temporary, written, run.sound.has_value())) {
        removeTemporary(run.temporary);
        return failed("the new file cannot be read back as written", written);
    }
    if (!replaceFile(run.temporary, request.target, &error)) {
        removeTemporary(run.temporary);
        return failed(error, written);
    }
    return {cancelled ? RecompressOutcome::Cancelled : RecompressOutcome::Completed, {}, written, run.compressorIndex};
}

struct RecompressJob::Private {
    std::atomic<bool> cancel{false};
    std::atomic<bool> keepPartial{false};
    std::thread thread;
};

RecompressJob::RecompressJob(RecompressRequest request, RecompressProgressFn progress, FinishedFn finished)
    : d(std::make_unique<Private>())
{
    d->thread = std::thread([d = d.get(), request = std::move(request), progress = std::move(progress),
                             finished = std::move(finished)] {
        const RecompressResult result = recompress(request, d->cancel, progress, &d->keepPartial);
        if (finished)
            finished(result);
    });
}

RecompressJob::~RecompressJob()
{
    stopKeepingPartial();
    if (d->thread.joinable())
        d->thread.join();
}

void RecompressJob::cancel() { d->cancel = true; }

void RecompressJob::stopKeepingPartial()
{
    // Set before the cancel, so the job never sees the cancel without it.
    d->keepPartial = true;
    d->cancel = true;
}

} // namespace kestrova
