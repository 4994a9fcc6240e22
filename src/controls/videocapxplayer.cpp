#include "controls/videocapxplayer.h"

#include "controls/fullscreenview.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {
constexpr double kMinRate = 0.1;
constexpr double kMaxRate = 1.0;
// Guards the frame-time comparisons against rounding in i x D / N.
constexpr double kEpsilonMs = 1e-6;
} // namespace

VideoCapXPlayer::VideoCapXPlayer(QWidget* parent, FrameSourceFactory openSource)
    : VideoCapX(parent), openSource_(openSource ? std::move(openSource) : defaultFrameSourceFactory())
{
    tick_.setSingleShot(true);
    tick_.setTimerType(Qt::PreciseTimer);
    connect(&tick_, &QTimer::timeout, this, &VideoCapXPlayer::onTick);
}

VideoCapXPlayer::~VideoCapXPlayer()
{
    CloseFile();
    if (fullScreen_)
        fullScreen_->disconnect(this);
    delete fullScreen_.data();
}

long VideoCapXPlayer::OpenFile(const QString& fileName)
{
    CloseFile();
    openProblem_ = VideoFileProblem::None;
    if (fileName.isEmpty())
        return 0;
    QString error;
    std::unique_ptr<FrameSource> source = openSource_(fileName, &error);
    if (!source || source->info().frameCount <= 0) {
        openProblem_ = videoFileProblem(fileName);
        return -1;
    }
    source_ = std::move(source);
    filler_ = std::make_unique<CacheFiller>(*source_);
    info_ = source_->info();
    if (info_.hasAudio)
        soundOutput().setFile(mediaPathOf(fileName)); // a script sounds as its source
    setSourceDeinterlace(deinterlace_ && processing());
    showFrame(0);
    return 0;
}

void VideoCapXPlayer::CloseFile()
{
    stopPlayback();
    filler_.reset();
    source_.reset();
    if (audio_)
        audio_->setFile(QString());
    info_ = FrameSourceInfo();
    current_ = 0;
    frame_ = QImage();
    shownFrame_ = QImage();
    sourceShownSize_ = QSize();
    picture_ = QImage();
    drawnPictures_.clear();
    scaler_.clear();
    recompose();
}

QImage VideoCapXPlayer::decode(qint64 index) const
{
    std::lock_guard lock(sourceMutex_);
    return source_->frame(index);
}

// Overlay and texts belong to the processing path; raw mode shows the bare frame.
bool VideoCapXPlayer::plainComposition() const
{
    if (!processing())
        return true;
    const bool anyText = std::any_of(composition_.texts.begin(), composition_.texts.end(),
                                     [](const TextSlot& slot) { return slot.enabled && !slot.text.isEmpty(); });
    return composition_.overlay.isNull() && !anyText;
}

// The picture goes to the screen only, smaller than the frame and with nothing laid over it:
// the frame can be converted straight to the shown size.
bool VideoCapXPlayer::showsScaled() const
{
    const bool onScreen = isVisible() || (fullScreen_ && fullScreen_->isVisible());
    return isOpen() && onScreen && plainComposition() && !displaySize_.isEmpty()
        && displaySize_.width() <= info_.width && displaySize_.height() <= info_.height
        && displaySize_ != QSize(info_.width, info_.height);
}

// The source makes its pictures ahead at the size they will be asked for.
void VideoCapXPlayer::syncShownSize()
{
    const QSize size = showsScaled() ? displaySize_ : QSize();
    if (!isOpen() || size == sourceShownSize_)
        return;
    std::lock_guard lock(sourceMutex_);
    source_->setShownSize(size);
    sourceShownSize_ = size;
}

void VideoCapXPlayer::loadFrame(qint64 index)
{
    syncShownSize();
    if (showsScaled()) {
        std::lock_guard lock(sourceMutex_);
        QImage picture = source_->shownFrame(index);
        // A source that cannot scale as it converts gives the frame itself.
        const bool native = picture.size() == QSize(info_.width, info_.height);
        frame_ = native ? picture : QImage();
        shownFrame_ = native ? QImage() : std::move(picture);
    } else {
        frame_ = decode(index);
        shownFrame_ = QImage();
    }
}

void VideoCapXPlayer::ensureFrame() const
{
    if (frame_.isNull() && isOpen())
        frame_ = decode(current_);
}

// Shows `index` now; the frame already shown is only composed again, not decoded.
void VideoCapXPlayer::showFrame(qint64 index)
{
    if (!isOpen())
        return;
    index = std::clamp<qint64>(index, 0, info_.frameCount - 1);
    if (index != current_ || (frame_.isNull() && shownFrame_.isNull())) {
        loadFrame(index);
        current_ = index;
    }
    recompose();
    if (isPlaying())
        startPlayback(current_);
    else
        filler_->resume();
}

// The picture is composed when it is asked for or shown, once however often the frame or the
// composition changed before: a hidden player read picture by picture (the canister load) then
// neither composes twice nor scales for the screen, and a shown one composes at its next paint,
// not at each change of a step (a seek, the overlay, its drawn area, a text: four with the
// stopwatch on).
void VideoCapXPlayer::recompose()
{
    composed_ = false;
    if (fullScreen_ && fullScreen_->isVisible()) {
        refreshShown();
    } else if (isVisible()) {
        shownStale_ = true;
        update();
    }
}

// Slot texts are sized for the player's size on the screen, so a new size composes anew.
void VideoCapXPlayer::compose() const
{
    const double textScale = videoPixelsPerScreenPixel();
    if (composed_ && (textScale == composedTextScale_ || composition_.texts.isEmpty()))
        return;
    ensureFrame();
    ++compositions_;
    if (processing()) {
        Composition composition = composition_;
        composition.textScale = textScale;
        picture_ = QImage(); // kept by drawnPictures_ when drawn here: free again unless a caller holds it
        picture_ = drawnPicture(composePicture(frame_, composition, drawnPictures_.take(frame_.size())));
    } else {
        picture_ = frame_;
    }
    composedTextScale_ = textScale;
    composed_ = true;
}

// A picture drawn over (not the frame itself, which stays the source's) is kept for its memory.
QImage VideoCapXPlayer::drawnPicture(QImage picture) const
{
    if (picture.constBits() != frame_.constBits() && picture.constBits() != shownFrame_.constBits())
        drawnPictures_.give(picture);
    return picture;
}

QImage VideoCapXPlayer::CurrentPicture() const
{
    compose();
    return picture_;
}

void VideoCapXPlayer::refreshShown(bool repaint)
{
    shownStale_ = false;
    syncShownSize();
    QImage shown;
    if (frame_.isNull() && !shownFrame_.isNull() && showsScaled() && shownFrame_.size() == displaySize_) {
        const FlipMode flip = processing() ? composition_.flip : FlipMode::None;
        Composition flipOnly;
        flipOnly.flip = flip;
        shown = flip == FlipMode::None ? shownFrame_
                                       : drawnPicture(composePicture(shownFrame_, flipOnly,
                                                                     drawnPictures_.take(shownFrame_.size())));
    } else {
        compose();
        shown = scaler_.scale(picture_, displaySize_);
    }
    if (repaint)
        showPicture(shown);
    else
        keepShownPicture(shown);
    if (fullScreen_)
        fullScreen_->setPicture(shown, pictureDisplaySize());
}

void VideoCapXPlayer::showEvent(QShowEvent* event)
{
    VideoCapX::showEvent(event);
    refreshShown();
}

void VideoCapXPlayer::paintEvent(QPaintEvent* event)
{
    if (shownStale_)
        refreshShown(false);
    VideoCapX::paintEvent(event);
}

// Slot texts keep their size on the screen: a new shown size draws them anew.
void VideoCapXPlayer::resizeEvent(QResizeEvent* event)
{
    VideoCapX::resizeEvent(event);
    if (!composition_.texts.isEmpty())
        recompose();
}

void VideoCapXPlayer::SeekToMs(double ms)
{
    showFrame(frameIndexAtMs(ms, info_.frameCount, info_.durationMs));
}

long VideoCapXPlayer::PositionMs() const
{
    return long(std::nearbyint(msOfFrame(current_, info_.frameCount, info_.durationMs)));
}

void VideoCapXPlayer::StepFrame()
{
    showFrame(current_ + 1);
}

double VideoCapXPlayer::FrameRate() const
{
    return info_.rateNum > 0 && info_.rateDen > 0 ? double(info_.rateNum) / double(info_.rateDen) : 0.0;
}

void VideoCapXPlayer::GetVideoSize(long& width, long& height) const
{
    width = info_.width;
    height = info_.height;
}

// A camera view shows its live picture at the camera's display aspect.
QSize VideoCapXPlayer::pictureDisplaySize() const
{
    return isOpen() ? VideoCapX::pictureDisplaySize() : liveDisplaySize_;
}

void VideoCapXPlayer::SetDisplaySize(long& width, long& height)
{
    width = clampDisplaySide(width);
    height = clampDisplaySide(height);
    displaySize_ = QSize(int(width), int(height));
    recompose();
}

void VideoCapXPlayer::setProcessingMode(long mode)
{
    if (mode == processingMode_)
        return;
    processingMode_ = mode;
    applyDeinterlace();
    updateRecordingComposition();
}

void VideoCapXPlayer::setDeinterlace(int on)
{
    if ((on != 0) == deinterlace_)
        return;
    deinterlace_ = on != 0;
    applyDeinterlace();
}

// Deinterlace belongs to the processing path. Switching it empties the source's cache and
// decodes the shown frame again; a mode change that leaves it as it was only recomposes.
void VideoCapXPlayer::applyDeinterlace()
{
    const bool on = deinterlace_ && processing();
    if (!isOpen() || on == sourceDeinterlaced_) {
        recompose();
        return;
    }
    setSourceDeinterlace(on);
    frame_ = QImage();
    showFrame(current_);
}

void VideoCapXPlayer::setSourceDeinterlace(bool on)
{
    std::lock_guard lock(sourceMutex_);
    source_->setDeinterlace(on);
    sourceDeinterlaced_ = on;
}

void VideoCapXPlayer::setReadStride(int stride)
{
    if (!isOpen())
        return;
    std::lock_guard lock(sourceMutex_);
    source_->setReadStride(stride);
}

void VideoCapXPlayer::setFlipMode(double mode)
{
    const long flip = std::lround(mode);
    composition_.flip = flip >= -3 && flip <= 0 ? FlipMode(flip) : FlipMode::None;
    recompose();
    updateRecordingComposition();
}

void VideoCapXPlayer::SetOverlayBitmap(const QImage& bitmap, long x, long y, long transparentColour)
{
    composition_.overlay = bitmap;
    composition_.overlayAt = QPoint(int(x), int(y));
    composition_.overlayDrawn = QRegion();
    composition_.transparentColour = transparentColour;
    recompose();
    updateRecordingComposition();
}

void VideoCapXPlayer::setOverlayDrawnArea(const QRegion& area)
{
    composition_.overlayDrawn = area;
    recompose();
    updateRecordingComposition();
}

void VideoCapXPlayer::SetTextOverlay(long slot, const QString& text, long x, long y, const QString& fontName,
                                     long fontSize, long colour, long enabled)
{
    if (text.isEmpty())
        composition_.texts.remove(slot);
    else
        composition_.texts[slot] = {text, QPoint(int(x), int(y)), fontName, int(fontSize), colour, enabled != 0};
    recompose();
    updateRecordingComposition();
}

void VideoCapXPlayer::FullScreen(long mode)
{
    if (mode != 1) {
        if (fullScreen_)
            fullScreen_->close();
        return;
    }
    if (!fullScreen_) {
        fullScreen_ = new FullScreenView();
        connect(fullScreen_, &QObject::destroyed, this, &VideoCapX::FullScreenEnded);
    }
    refreshShown();
    fullScreen_->showFullScreen();
    fullScreen_->activateWindow();
}

// --- Play ------------------------------------------------------------------------------

void VideoCapXPlayer::Play()
{
    if (!isOpen() || isPlaying())
        return;
    if (info_.durationMs <= 0) // a still picture: nothing to play through
        finishPlayback();
    else
        startPlayback(current_);
}

void VideoCapXPlayer::Pause()
{
    stopPlayback();
}

void VideoCapXPlayer::SetRate(double rate)
{
    rate = std::clamp(rate, kMinRate, kMaxRate);
    if (rate == rate_)
        return;
    if (isPlaying())
        clock_.start(playNowMs(), rate);
    rate_ = rate;
    if (isPlaying()) {
        syncAudio();
        scheduleTick(clock_.nowMs());
    }
}

void VideoCapXPlayer::SetVolume(long level)
{
    VideoCapX::SetVolume(level);
    if (audio_)
        audio_->setVolume(level / 100.0);
}

void VideoCapXPlayer::SetMute(long mute)
{
    muted_ = mute != 0;
    if (audio_)
        audio_->setMuted(muted_);
}

void VideoCapXPlayer::setAudioDeviceIndex(long index)
{
    if (camera_)
        camera_->setAudioDeviceIndex(index); // a camera view records from it
    outputIndex_ = index;
    if (audio_)
        audio_->setDeviceIndex(index);
    if (isPlaying())
        syncAudio();
}

void VideoCapXPlayer::followSound(std::function<std::optional<double>()> heardMs)
{
    followed_ = std::move(heardMs);
}

// The loop's ends are taken at the frames they fall on, as a seek there starts the sound at
// that frame's time. A loop changed while its sound plays starts the sound again from the time
// shown, so that it loops over the new one.
void VideoCapXPlayer::setLoopRangeMs(double fromMs, double toMs)
{
    std::optional<SoundLoop> loop;
    if (isOpen() && toMs > fromMs) {
        const double from = msOfFrame(frameIndexAtMs(fromMs, info_.frameCount, info_.durationMs), info_.frameCount,
                                      info_.durationMs);
        const double to = toMs >= double(info_.durationMs)
                              ? double(info_.durationMs)
                              : msOfFrame(frameIndexAtMs(toMs, info_.frameCount, info_.durationMs), info_.frameCount,
                                          info_.durationMs);
        if (to > from)
            loop = SoundLoop{from, to};
    }
    if (!audio_ || loop == audio_->loop())
        return;
    audio_->setLoop(loop);
    if (isPlaying() && audio_->isRunning())
        syncAudio();
}

// While the sound leads, the pictures show what is heard: a sound server may hold seconds of
// sound before it plays it, and whatever it holds when the sound stops is never heard. So the
// pictures wait for the first sound and end when the last one up to their end was heard, and a
// loop that starts again hears each pass whole. The play clock follows the sound (the video's
// own, else one played beside it), so that it goes on from there once the sound has ended or
// the output fails.
double VideoCapXPlayer::playNowMs()
{
    std::optional<double> heard = audio_ ? audio_->heardMs() : std::nullopt;
    if (!heard && followed_ && rate_ == kMaxRate)
        heard = followed_();
    if (heard) {
        clock_.start(*heard, rate_);
        return *heard;
    }
    return clock_.nowMs();
}

// Sound plays from the clock's time at the normal rate only; other rates are silent.
void VideoCapXPlayer::syncAudio()
{
    if (!audio_)
        return;
    if (rate_ == kMaxRate)
        audio_->start(clock_.nowMs());
    else
        audio_->stop();
}

AudioPlayback& VideoCapXPlayer::soundOutput()
{
    if (!audio_) {
        audio_ = std::make_unique<AudioPlayback>();
        // The pictures went on by the clock while the server was away; the sound joins them again.
        connect(audio_.get(), &AudioPlayback::outputBack, this, [this] {
            if (isPlaying())
                syncAudio();
        });
        audio_->setDeviceIndex(outputIndex_);
        audio_->setMuted(muted_);
        audio_->setVolume(Volume() / 100.0);
    }
    return *audio_;
}

// Plays on from the shown frame `fromIndex`: the worker decodes from the next one.
void VideoCapXPlayer::startPlayback(qint64 fromIndex)
{
    filler_->pause();
    if (!worker_) {
        worker_ = std::make_unique<PlaybackWorker>(*source_, sourceMutex_, info_.frameCount);
        connect(worker_.get(), &PlaybackWorker::frameQueued, this, [this] {
            if (isPlaying() && !tick_.isActive())
                onTick();
        });
    }
    worker_->restart(fromIndex + 1);
    clock_.start(msOfFrame(fromIndex, info_.frameCount, info_.durationMs), rate_);
    syncAudio();
    scheduleTick(clock_.nowMs());
}

// At the end of the clip the sound has ended with the pictures: its output is kept for a Play
// that follows at once, the next pass of a loop, to carry on in.
void VideoCapXPlayer::stopPlayback(bool atEnd)
{
    tick_.stop();
    if (audio_ && atEnd)
        audio_->end();
    else if (audio_)
        audio_->stop();
    if (worker_) {
        worker_.reset();
        {
            std::lock_guard lock(sourceMutex_);
            source_->releaseSparePictures();
        }
        filler_->resume();
    }
}

void VideoCapXPlayer::onTick()
{
    if (!isPlaying())
        return;
    const double now = playNowMs();
    const auto due = qint64(std::floor(now * double(info_.frameCount) / double(info_.durationMs) + kEpsilonMs));
    if (auto frame = worker_->takeLatestUpTo(std::min(due, info_.frameCount - 1))) {
        current_ = frame->index;
        // The worker converts straight to the shown size while the picture is only shown.
        const bool native = frame->image.size() == QSize(info_.width, info_.height);
        frame_ = native ? std::move(frame->image) : QImage();
        shownFrame_ = native ? QImage() : std::move(frame->image);
        recompose();
    }
    if (current_ == info_.frameCount - 1 && now + kEpsilonMs >= double(info_.durationMs))
        finishPlayback();
    else
        scheduleTick(now);
}

// Arms the timer for the next frame's time; when that time has passed the frame is still
// being decoded, and the worker's frameQueued signal ticks instead.
void VideoCapXPlayer::scheduleTick(double nowMs)
{
    const qint64 next = current_ + 1;
    const double nextMs = next < info_.frameCount ? msOfFrame(next, info_.frameCount, info_.durationMs)
                                                  : double(info_.durationMs);
    if (nextMs <= nowMs && next < info_.frameCount) {
        tick_.stop();
        return;
    }
    tick_.start(int(std::ceil(std::max(0.0, nextMs - nowMs) / clock_.rate())));
}

void VideoCapXPlayer::finishPlayback()
{
    stopPlayback(true);
    QMetaObject::invokeMethod(this, &VideoCapX::PlayEnded, Qt::QueuedConnection);
}

} // namespace kestrova
