// The video control as a camera view: the camera operations hand over to CameraView, and live
// pictures take the place of the shown frame, so they are composed (overlay, texts, flip) and
// scaled like a file's frames.
#include "controls/videocapxplayer.h"

#include "controls/cameradialogs.h"
#include "controls/dvtape.h"

#include <QPainter>

namespace kestrova {

CameraView& VideoCapXPlayer::camera()
{
    if (!camera_) {
        camera_ = std::make_unique<CameraView>();
        connect(camera_.get(), &CameraView::pictureArrived, this, &VideoCapXPlayer::showLivePicture);
        connect(camera_.get(), &CameraView::disconnected, this, [this] { showLivePicture(QImage()); });
        connect(camera_.get(), &CameraView::deviceLost, this, &VideoCapXPlayer::showDeviceLost);
        connect(camera_.get(), &CameraView::recordingFinished, this, &VideoCapX::CaptureFinished);
    }
    return *camera_;
}

void VideoCapXPlayer::showLivePicture(const QImage& picture, QSize displaySize)
{
    frame_ = picture;
    const QSize before = liveDisplaySize_;
    liveDisplaySize_ = picture.isNull() || !displaySize.isEmpty() ? displaySize : picture.size();
    recompose();
    if (liveDisplaySize_ != before)
        emit PictureRectChanged();
}

// The view says why it went dark, then the window hears of it.
void VideoCapXPlayer::showDeviceLost(const QString& deviceName)
{
    QImage notice(std::max(320, width()), std::max(240, height()), QImage::Format_RGB32);
    notice.fill(Qt::black);
    QPainter painter(&notice);
    painter.setPen(Qt::white);
    painter.drawText(notice.rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                     QString("%1 stopped delivering pictures.").arg(deviceName));
    painter.end();
    showLivePicture(notice);
    emit DeviceLost(deviceName);
}

long VideoCapXPlayer::VideoDeviceCount() const { return cameraDevices().size(); }
QString VideoCapXPlayer::VideoDeviceName(long index) const { return cameraDevices().value(index).name; }
long VideoCapXPlayer::AudioDeviceCount() const { return audioInputDevices().size(); }
QString VideoCapXPlayer::AudioDeviceName(long index) const { return audioInputDevices().value(index).name; }
long VideoCapXPlayer::VideoInputCount() const { return camera_ ? camera_->inputs().size() : 0; }
QString VideoCapXPlayer::VideoInputName(long index) const { return camera_ ? camera_->inputs().value(index) : QString(); }
long VideoCapXPlayer::ListCount() const { return camera_ ? camera_->standards().size() : 0; }
QString VideoCapXPlayer::ListItemName(long index) const { return camera_ ? camera_->standards().value(index) : QString(); }
void VideoCapXPlayer::setListSelection(long index) { camera().setStandardIndex(index); }
QList<CaptureFormat> VideoCapXPlayer::VideoFormats() const { return camera_ ? camera_->formats() : QList<CaptureFormat>(); }
// A control becomes a camera view only when a device is chosen for it: releasing or disconnecting
// a device on a writer (the codec window does both) leaves it a writer, whose size stays the
// output size.
void VideoCapXPlayer::setVideoDeviceIndex(long index)
{
    if (camera_ || index >= 0)
        camera().setDeviceIndex(index);
}
void VideoCapXPlayer::setVideoInputIndex(long index) { camera().setInputIndex(index); }
bool VideoCapXPlayer::Connected() const { return camera_ && camera_->isConnected(); }
void VideoCapXPlayer::setPreviewOn(bool on) { camera().setPreviewOn(on); }
void VideoCapXPlayer::setCaptureFrameRate(double framesPerSecond) { camera().setFrameRate(framesPerSecond); }
void VideoCapXPlayer::PreviewFullScreen(bool on) { FullScreen(on ? 1 : 0); }
void VideoCapXPlayer::ShowInputDialog() { showInputDialog(camera(), this); }
void VideoCapXPlayer::ShowCameraDialog() { showCameraDialog(camera(), this); }

void VideoCapXPlayer::setConnected(bool on)
{
    if (!camera_)
        return;   // no device was ever chosen: nothing to connect or let go
    if (on)
        camera().connectDevice();
    else
        camera().disconnectDevice();
}

// On a camera view the size chooses the capture format; on a writer it is the output size.
void VideoCapXPlayer::SetVideoSize(long width, long height)
{
    if (camera_)
        camera_->setVideoSize(width, height);
    else
        VideoCapX::SetVideoSize(width, height);
}

void VideoCapXPlayer::SetVideoFormat(const CaptureFormat& format)
{
    if (camera_)
        camera_->setVideoFormat(format);
    else
        VideoCapX::SetVideoSize(format.width, format.height);
}

long VideoCapXPlayer::VideoWidthPixels() const
{
    return camera_ ? camera_->size().width() : VideoCapX::VideoWidthPixels();
}

long VideoCapXPlayer::VideoHeightPixels() const
{
    return camera_ ? camera_->size().height() : VideoCapX::VideoHeightPixels();
}

bool VideoCapXPlayer::Capturing() const
{
    return camera_ && camera_->isRecording();
}

bool VideoCapXPlayer::StartCapture()
{
    return startRecording(false);
}

bool VideoCapXPlayer::StartCaptureRaw()
{
    return startRecording(true);
}

bool VideoCapXPlayer::startRecording(bool copyPackets)
{
    if (!camera_) {
        captureError_ = "not a camera view";
        return false;
    }
    updateRecordingComposition();
    const RecordingOptions options{OutputFileName(), int(VideoCompressorIndex()), int(AudioCompressorIndex()),
                                   copyPackets, timeLimitFlag_ ? timeLimitSeconds_ : 0};
    captureError_.clear();
    return camera_->startRecording(options, &captureError_);
}

void VideoCapXPlayer::StopCapture()
{
    if (camera_)
        camera_->stopRecording();
}

void VideoCapXPlayer::markCaptureEnd()
{
    if (camera_)
        camera_->markRecordingEnd();
}

QString VideoCapXPlayer::CaptureError() const
{
    if (!captureError_.isEmpty())
        return captureError_;
    return camera_ ? camera_->recordingError() : QString();
}

QString VideoCapXPlayer::CaptureSoundFailure() const
{
    return camera_ ? camera_->recordingSoundFailure() : QString();
}

QString VideoCapXPlayer::CaptureSoundUnavailable() const
{
    return camera_ ? camera_->recordingSoundUnavailable() : QString();
}

QString VideoCapXPlayer::RecordedFile() const
{
    return camera_ ? camera_->recordedFile() : QString();
}

void VideoCapXPlayer::GetCaptureStats(long& a, long& b, long& frames, long& dropped, long& elapsedMs, long& f) const
{
    a = b = f = 0;
    const CaptureStats stats = camera_ ? camera_->recordingStats() : CaptureStats();
    frames = stats.frames;
    dropped = stats.dropped;
    elapsedMs = stats.elapsedMs;
}

// The recording carries what the preview shows on the processing path: flip, overlay, texts.
void VideoCapXPlayer::updateRecordingComposition()
{
    if (!camera_)
        return;
    if (!processing()) {
        camera_->setRecordingComposition(std::nullopt);
        return;
    }
    Composition composition = composition_;
    composition.textScale = videoPixelsPerScreenPixel();
    camera_->setRecordingComposition(composition);
}

long VideoCapXPlayer::TapeCommand(long code)
{
    return camera().tapeCommand(code);
}

} // namespace kestrova
