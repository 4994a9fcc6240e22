#include "controls/videomixerxplayer.h"

#include "controls/mixcapture.h"
#include "controls/mixcomposer.h"
#include "controls/picturecomposer.h"
#include "controls/playbackworker.h"
#include "controls/videowriter.h"

#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace kestrova {

namespace {
constexpr double kMinRate = 0.05;
constexpr double kMaxRate = 16;
constexpr int kTickMs = 4;             // clock poll while playing; frames show at most this late
constexpr double kEpsilonMs = 1e-6;    // guards frame-time comparisons against rounding
// A playing layer this many frames behind its clock skips ahead instead of decoding every one.
constexpr qint64 kMaxLag = 2 * qint64(PlaybackWorker::kCapacity);

// Whole pixels, halves to even; NaN as 0.
int toPixels(float value, int low, int high)
{
    if (std::isnan(value))
        return 0;
    return int(std::clamp(double(std::nearbyint(value)), double(low), double(high)));
}

// A layer's source makes its frames at the size of its place when that is smaller (converted
// and shrunk in one step, into pictures it reuses); a frame of another size (a larger place, or
// one made before the place changed) is scaled here.
QImage scaledToRect(const QImage& frame, QSize size)
{
    return frame.size() == size ? frame : frame.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A name in the codec table, or the first word of one ("DV"); -1 = uncompressed.
int compressorIndexFor(const QString& name)
{
    const QStringList names = videoCompressorNames();
    if (name.trimmed().isEmpty())
        return -1;
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].section(' ', 0, 0).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
} // namespace

struct VideoMixerXPlayer::Layer {
    std::mutex sourceMutex;                 // serializes every call on source (window thread, worker)
    std::unique_ptr<FrameSource> source;
    FrameSourceInfo info;

    QRect rect;                             // place and size in the mix, pixels
    double opacity = 1.0;
    long volume = 100;
    double rate = 1.0;

    // Halted: the position is positionMs. Playing: anchorMs + (clock - anchorClockMs) x rate.
    bool playing = false;
    double positionMs = 0;
    double anchorMs = 0;
    double anchorClockMs = 0;

    qint64 shown = -1;                      // index of the shown frame
    qint64 workerFrom = 0;                  // first index the worker was last asked for
    QImage frame;                           // the shown frame, at native size or the source's shown size
    QImage scaled;                          // frame at rect's size; null = to be scaled again

    std::unique_ptr<PlaybackWorker> worker; // exists while playing; declared after source
};

VideoMixerXPlayer::VideoMixerXPlayer(QWidget* parent, FrameSourceFactory openSource, MixClock clock)
    : VideoMixerX(parent), openSource_(openSource ? std::move(openSource) : defaultFrameSourceFactory()),
      clock_(std::move(clock))
{
    if (!clock_) {
        auto wall = std::make_shared<QElapsedTimer>();
        wall->start();
        clock_ = [wall] { return double(wall->nsecsElapsed()) / 1e6; };
    }
    setAttribute(Qt::WA_OpaquePaintEvent);
    tick_.setInterval(kTickMs);
    tick_.setTimerType(Qt::PreciseTimer);
    connect(&tick_, &QTimer::timeout, this, &VideoMixerXPlayer::onTick);
}

// Closing the window that holds the mixer while it captures still leaves a complete file.
VideoMixerXPlayer::~VideoMixerXPlayer()
{
    Cleanup();
}

void VideoMixerXPlayer::Init()
{
    Cleanup();
}

void VideoMixerXPlayer::Run()
{
    running_ = true;
    compose();
}

void VideoMixerXPlayer::Cleanup()
{
    StopCapture();
    layers_.clear();
    running_ = false;
    updateTicking();
    compose();
}

VideoMixerXPlayer::Layer* VideoMixerXPlayer::layer(long id) const
{
    return id >= 0 && id < long(layers_.size()) ? layers_[size_t(id)].get() : nullptr;
}

long VideoMixerXPlayer::AddVideoLayer(const QString& Filename, long)
{
    QString error;
    std::unique_ptr<FrameSource> source = openSource_(Filename, &error);
    if (!source || source->info().frameCount <= 0)
        return -1;
    auto added = std::make_unique<Layer>();
    added->source = std::move(source);
    added->info = added->source->info();
    added->rect = QRect(0, 0, std::min(added->info.width, kMaxLayerSide), std::min(added->info.height, kMaxLayerSide));
    syncShownSize(*added);
    layers_.push_back(std::move(added));
    showFrame(*layers_.back(), 0);
    compose();
    return long(layers_.size()) - 1;
}

void VideoMixerXPlayer::ModifyAlpha(long LayerID, float AlphaValue)
{
    Layer* target = layer(LayerID);
    if (!target || std::isnan(AlphaValue))
        return;
    target->opacity = std::clamp(double(AlphaValue), 0.0, 1.0);
    compose();
}

void VideoMixerXPlayer::ModifyPosition(long LayerID, float Left, float Top, float Width, float Height)
{
    Layer* target = layer(LayerID);
    if (!target)
        return;
    const QRect rect(toPixels(Left, -kMaxLayerSide, kMaxLayerSide), toPixels(Top, -kMaxLayerSide, kMaxLayerSide),
                     toPixels(Width, 0, kMaxLayerSide), toPixels(Height, 0, kMaxLayerSide));
    const bool resized = rect.size() != target->rect.size();
    target->rect = rect;
    if (resized) {
        syncShownSize(*target);
        target->scaled = QImage();
        // Until its next frame comes at the new size, a halted layer's frame is scaled here from
        // the native picture (which its source keeps while the frame stays): quick while the
        // coach resizes the layer again and again.
        if (!target->playing && target->shown >= 0) {
            std::lock_guard lock(target->sourceMutex);
            target->frame = target->source->frame(target->shown);
        }
    }
    compose();
}

void VideoMixerXPlayer::SetAudioVolume(long LayerID, long Volume)
{
    if (Layer* target = layer(LayerID))
        target->volume = std::clamp(Volume, 0L, 100L);
}

double VideoMixerXPlayer::VLGetFrameCount(long LayerID) const
{
    const Layer* target = layer(LayerID);
    return target ? double(target->info.frameCount) : 0;
}

double VideoMixerXPlayer::VLGetDuration(long LayerID) const
{
    const Layer* target = layer(LayerID);
    return target ? double(target->info.durationMs) : 0;
}

double VideoMixerXPlayer::positionOf(const Layer& layer) const
{
    if (!layer.playing)
        return layer.positionMs;
    const double ms = layer.anchorMs + (clock_() - layer.anchorClockMs) * layer.rate;
    return std::min(ms, double(layer.info.durationMs));
}

// Shows frame `index` now, decoded on this thread; the frame already shown is kept.
void VideoMixerXPlayer::showFrame(Layer& layer, qint64 index)
{
    index = std::clamp<qint64>(index, 0, layer.info.frameCount - 1);
    if (index == layer.shown && !layer.frame.isNull())
        return;
    std::lock_guard lock(layer.sourceMutex);
    layer.frame = layer.source->shownFrame(index);
    layer.shown = index;
    layer.scaled = QImage();
}

void VideoMixerXPlayer::restartWorker(Layer& layer)
{
    if (!layer.worker)
        layer.worker = std::make_unique<PlaybackWorker>(*layer.source, layer.sourceMutex, layer.info.frameCount);
    layer.workerFrom = layer.shown + 1;
    layer.worker->restart(layer.workerFrom);
}

long VideoMixerXPlayer::VLStart(long LayerID)
{
    Layer* target = layer(LayerID);
    if (!target)
        return 0;
    if (!target->playing) {
        target->playing = true;
        target->anchorMs = target->positionMs;
        target->anchorClockMs = clock_();
        restartWorker(*target);
        updateTicking();
    }
    return 1;
}

// Holds the layer at the clock's position and shows the frame for it.
void VideoMixerXPlayer::halt(Layer& layer)
{
    if (!layer.playing)
        return;
    layer.positionMs = positionOf(layer);
    layer.playing = false;
    if (auto frame = layer.worker->takeLatestUpTo(frameIndexAtMs(layer.positionMs, layer.info.frameCount,
                                                                 layer.info.durationMs))) {
        layer.shown = frame->index;
        layer.frame = std::move(frame->image);
        layer.scaled = QImage();
    }
    layer.worker.reset();
    showFrame(layer, frameIndexAtMs(layer.positionMs, layer.info.frameCount, layer.info.durationMs));
    updateTicking();
    compose();
}

void VideoMixerXPlayer::VLPause(long LayerID)
{
    if (Layer* target = layer(LayerID))
        halt(*target);
}

void VideoMixerXPlayer::VLStop(long LayerID)
{
    VLPause(LayerID);
}

double VideoMixerXPlayer::VLSeek(long LayerID, double NewPosMS)
{
    Layer* target = layer(LayerID);
    if (!target)
        return 0;
    if (NewPosMS == -1)
        return positionOf(*target);
    const double ms = std::isnan(NewPosMS) ? 0 : std::clamp(NewPosMS, 0.0, double(target->info.durationMs));
    showFrame(*target, frameIndexAtMs(ms, target->info.frameCount, target->info.durationMs));
    if (target->playing) {
        target->anchorMs = ms;
        target->anchorClockMs = clock_();
        restartWorker(*target);
    } else {
        target->positionMs = ms;
    }
    compose();
    return ms;
}

long VideoMixerXPlayer::VLSetRate(long LayerID, double NewRate)
{
    Layer* target = layer(LayerID);
    if (!target || !(NewRate > 0))
        return 0;
    if (target->playing) {
        target->anchorMs = positionOf(*target);
        target->anchorClockMs = clock_();
    }
    target->rate = std::clamp(NewRate, kMinRate, kMaxRate);
    return 1;
}

// --- Play --------------------------------------------------------------------------------

void VideoMixerXPlayer::updateTicking()
{
    const bool needed = capture_ || std::any_of(layers_.begin(), layers_.end(), [](const auto& l) { return l->playing; });
    if (needed && !tick_.isActive())
        tick_.start();
    else if (!needed)
        tick_.stop();
}

// Takes the frame the clock asks for from the layer's worker; true when the shown frame changed.
// A layer reaching its end halts on its last frame and reports Complete.
bool VideoMixerXPlayer::advance(long id)
{
    Layer& layer = *layers_[size_t(id)];
    const double ms = positionOf(layer);
    const qint64 before = layer.shown;
    if (ms + kEpsilonMs >= double(layer.info.durationMs)) {
        halt(layer);
        QMetaObject::invokeMethod(this, [this, id] { emit Complete(id); }, Qt::QueuedConnection);
        return layer.shown != before;
    }
    const qint64 due = frameIndexAtMs(ms, layer.info.frameCount, layer.info.durationMs);
    if (due <= layer.shown)
        return false;
    if (auto frame = layer.worker->takeLatestUpTo(due)) {
        layer.shown = frame->index;
        layer.frame = std::move(frame->image);
        layer.scaled = QImage();
    }
    // The decoder cannot keep up at this rate: it skips ahead to the clock.
    if (due - std::max(layer.shown, layer.workerFrom - 1) > kMaxLag) {
        layer.workerFrom = due;
        layer.worker->restart(due);
    }
    return layer.shown != before;
}

void VideoMixerXPlayer::onTick()
{
    bool changed = false;
    for (long id = 0; id < long(layers_.size()); ++id) {
        if (layers_[size_t(id)]->playing)
            changed = advance(id) || changed;
    }
    if (changed)
        compose();
    writeDueCaptureFrames();
}

// A picture of another shape than its layer's place is centred in it, never stretched.
QRect VideoMixerXPlayer::placeOf(const Layer& layer)
{
    return fittedInto(QSizeF(layer.info.width, layer.info.height), QRectF(layer.rect)).toRect();
}

// The source makes the layer's frames at the size of its place (when smaller than the frame).
void VideoMixerXPlayer::syncShownSize(Layer& layer)
{
    std::lock_guard lock(layer.sourceMutex);
    layer.source->setShownSize(placeOf(layer).size());
}

void VideoMixerXPlayer::compose()
{
    std::vector<MixLayerPicture> pictures;
    for (const auto& each : layers_) {
        const QRect place = placeOf(*each);
        if (each->scaled.isNull() && !each->frame.isNull() && !place.isEmpty())
            each->scaled = scaledToRect(each->frame, place.size());
        pictures.push_back({each->scaled, place, each->opacity});
    }
    const QSize canvas(std::clamp(width(), 1, kMaxLayerSide), std::clamp(height(), 1, kMaxLayerSide));
    mix_ = QImage(); // kept by mixes_: free again unless the screen or a capture still holds it
    mix_ = composeMix(canvas, pictures, mixes_.take(canvas));
    mixes_.give(mix_);
    ++mixesComposed_;
    update();
}

void VideoMixerXPlayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (running_)
        painter.drawImage(0, 0, mix_);
}

void VideoMixerXPlayer::resizeEvent(QResizeEvent*)
{
    compose();
}

qint64 VideoMixerXPlayer::shownFrame(long layerId) const
{
    const Layer* target = layer(layerId);
    return target ? target->shown : -1;
}

bool VideoMixerXPlayer::isPlaying(long layerId) const
{
    const Layer* target = layer(layerId);
    return target && target->playing;
}

QRect VideoMixerXPlayer::layerRect(long layerId) const
{
    const Layer* target = layer(layerId);
    return target ? target->rect : QRect();
}

// --- Capture -----------------------------------------------------------------------------

long VideoMixerXPlayer::StartCapture(const QString& Filename)
{
    StopCapture();
    if (mix_.isNull())
        compose();
    auto writer = std::make_unique<VideoWriter>();
    writer->setOutputFileName(Filename);
    writer->setCompressorIndex(compressorIndexFor(VideoCompressor()));
    writer->setFrameRate(kFramesPerSecond);
    // The first frame opens the file here, so a name that cannot be written fails at once.
    if (!writer->addFrame(mix_))
        return 0;
    capture_ = std::make_unique<MixCapture>(std::move(writer));
    captureStartMs_ = clock_();
    capturedFrames_ = 1;
    updateTicking();
    return 1;
}

// Frame k of the capture is the mix at k / FramesPerSecond after the start: the file keeps
// the wall time, repeating the mix while nothing changes.
void VideoMixerXPlayer::writeDueCaptureFrames()
{
    if (!capture_)
        return;
    const auto due = qint64(std::floor((clock_() - captureStartMs_) * kFramesPerSecond / 1000 + kEpsilonMs)) + 1;
    for (; capturedFrames_ < due; ++capturedFrames_)
        capture_->add(mix_);
}

void VideoMixerXPlayer::StopCapture()
{
    if (!capture_)
        return;
    capture_->finish();
    capture_.reset();
    updateTicking();
}

} // namespace kestrova
