/*
 * Plays the part of the video control without decoding or capturing anything. Opening a file
 * copies the script into open_, and playback calls then work on that copy and on frame_, which
 * moves by seeking, stepping or finishing rather than with time. The camera side needs a device
 * index before it can connect, while a recording writes a small file and ends through endCapture.
 * Operations add a line to the call log, and the end signals are queued so that callers see them
 * after the call has returned.
 */
#include "controls/fakevideocapx.h"

#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QTimer>

#include <cmath>

namespace kestrova {

FakeVideoCapX::FakeVideoCapX(QWidget* parent) : VideoCapX(parent) {}

long FakeVideoCapX::OpenFile(const QString& fileName)
{
    log("OpenFile(" + fileName + ")");
    playing_ = false;
    frame_ = 0;
    fileName_.clear();
    // The old file is dropped before any check, so an empty name or a failing file leaves nothing
    // open.
    open_ = {0, 0, 0, 0};
    if (fileName.isEmpty())
        return 0;
    if (failingFiles.contains(fileName))
        return -1;
    // A copy, so a test can change the script for the next file without disturbing this one.
    open_ = script;
    fileName_ = fileName;
    showPicture(CurrentPicture());
    return 0;
}

void FakeVideoCapX::CloseFile()
{
    log("CloseFile");
    playing_ = false;
    open_ = {0, 0, 0, 0};
    fileName_.clear();
}

void FakeVideoCapX::Play()
{
    log("Play");
    playing_ = open_.frameCount > 0;
}

void FakeVideoCapX::Pause()
{
    log("Pause");
    playing_ = false;
}

void FakeVideoCapX::SeekToMs(double ms)
{
    log(QString("SeekToMs(%1)").arg(ms));
    // Both values are needed: the duration is divided by below, and an empty file has no last
    // frame to clamp to.
    if (open_.frameCount <= 0 || open_.durationMs <= 0)
        return;
    // With 100 frames in 4000 ms, 40 ms gives frame 1 and 50 ms gives 1.25, rounded to 1. 4000 ms
    // gives 100, which the clamp brings back to the last frame, 99.
    const double frame = std::nearbyint(ms * open_.frameCount / open_.durationMs);
    frame_ = std::clamp(frame, 0.0, open_.frameCount - 1);
    showPicture(CurrentPicture());
}

long FakeVideoCapX::PositionMs() const
{
    if (open_.frameCount <= 0)
        return 0;
    // The reverse of the seek: frame 99 of 100 in 4000 ms stands at 3960 ms, so the position stays
    // short of the duration.
    return static_cast<long>(std::nearbyint(frame_ * open_.durationMs / open_.frameCount));
}

void FakeVideoCapX::StepFrame()
{
    log("StepFrame");
    // On the last frame a step changes nothing, but the picture is still shown again.
    if (frame_ + 1 < open_.frameCount)
        frame_ += 1;
    showPicture(CurrentPicture());
}

void FakeVideoCapX::SetRate(double rate)
{
    log(QString("SetRate(%1)").arg(rate));
    rate_ = rate;
}

void FakeVideoCapX::GetVideoSize(long& width, long& height) const
{
    width = open_.width;
    height = open_.height;
}

void FakeVideoCapX::SetDisplaySize(long& width, long& height)
{
    // The caller's width and height are left as they came.
    log(QString("SetDisplaySize(%1,%2)").arg(width).arg(height));
}

QImage FakeVideoCapX::CurrentPicture() const
{
    if (open_.width <= 0 || open_.height <= 0)
        return QImage();
    QImage picture(open_.width, open_.height, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    QPainter painter(&picture);
    const long index = static_cast<long>(frame_);
    // Bit 0 is the leftmost square and white means 1, so frame 5 reads white, black, white.
    // Squares that do not fit whole are left out: a width of 100 holds six, and frame 64 then
    // looks like frame 0.
    for (int bit = 0; bit < 20 && (bit + 1) * 16 <= open_.width; ++bit)
        painter.fillRect(bit * 16, 0, 16, 16, (index >> bit) & 1 ? Qt::white : Qt::black);
    if (!overlay_.isNull())
        painter.drawImage(0, 0, overlay_);
    return picture;
}

void FakeVideoCapX::SetMute(long mute) { log(QString("SetMute(%1)").arg(mute)); }
void FakeVideoCapX::FullScreen(long mode) { log(QString("FullScreen(%1)").arg(mode)); }
void FakeVideoCapX::setFitToControl(bool fit) { log(QString("FitToControl(%1)").arg(fit)); }
void FakeVideoCapX::setAudioDeviceIndex(long index) { log(QString("AudioDeviceIndex(%1)").arg(index)); }
void FakeVideoCapX::setProcessingMode(long mode) { log(QString("ProcessingMode(%1)").arg(mode)); }
void FakeVideoCapX::setDeinterlace(int on) { log(QString("Deinterlace(%1)").arg(on)); }
void FakeVideoCapX::setFlipMode(double mode) { log(QString("FlipMode(%1)").arg(mode)); }

void FakeVideoCapX::SetOverlayBitmap(const QImage& bitmap, long x, long y, long transparentColour)
{
    log(QString("SetOverlayBitmap(%1,%2,%3)").arg(x).arg(y).arg(transparentColour));
    overlay_ = bitmap;
}

void FakeVideoCapX::SetTextOverlay(long slot, const QString& text, long x, long y, const QString&,
                                   long, long, long)
{
    log(QString("SetTextOverlay(%1,%2,%3,%4)").arg(slot).arg(text).arg(x).arg(y));
}

void FakeVideoCapX::finishPlayback()
{
    playing_ = false;
    frame_ = std::max(0.0, open_.frameCount - 1);
    // Queued, so the slots run from the event loop and find the playback already stopped on its
    // last frame. Nothing is raised if the control is destroyed first.
    QTimer::singleShot(0, this, &VideoCapX::PlayEnded);
}

void FakeVideoCapX::setListSelection(long index) { log(QString("ListSelection(%1)").arg(index)); }
void FakeVideoCapX::setVideoInputIndex(long index)
{
    log(QString("VideoInputIndex(%1)").arg(index));
    input_ = index;
}

void FakeVideoCapX::setVideoDeviceIndex(long index)
{
    log(QString("VideoDeviceIndex(%1)").arg(index));
    device_ = index;
    // A negative index drops the connection. Another index leaves it as it was, since the device
    // is checked in setConnected.
    if (index < 0)
        connected_ = false;
}

void FakeVideoCapX::setConnected(bool on)
{
    log(QString("Connected(%1)").arg(on ? "true" : "false"));
    // The index must be set first: it starts at -1, with which no connection succeeds.
    connected_ = on && device_ >= 0 && device_ < camera.videoDevices.size() && !camera.failingDevices.contains(device_);
}

void FakeVideoCapX::setPreviewOn(bool on) { log(QString("PreviewOn(%1)").arg(on ? "true" : "false")); }
void FakeVideoCapX::setCaptureOptionOn(bool on) { log(QString("CaptureOptionOn(%1)").arg(on ? "true" : "false")); }
void FakeVideoCapX::setRecorderMode(long mode) { log(QString("RecorderMode(%1)").arg(mode)); }
void FakeVideoCapX::setTimeLimitSeconds(double seconds) { log(QString("TimeLimitSeconds(%1)").arg(seconds)); }
void FakeVideoCapX::setTimeLimitFlag(bool on) { log(QString("TimeLimitFlag(%1)").arg(on ? "true" : "false")); }
void FakeVideoCapX::setCaptureFrameRate(double fps) { log(QString("CaptureFrameRate(%1)").arg(fps)); }
void FakeVideoCapX::PreviewFullScreen(bool on) { log(QString("PreviewFullScreen(%1)").arg(on ? "true" : "false")); }

void FakeVideoCapX::SetVideoSize(long width, long height)
{
    log(QString("SetVideoSize(%1,%2)").arg(width).arg(height));
    captureWidth_ = width;
    captureHeight_ = height;
}

void FakeVideoCapX::SetVideoFormat(const CaptureFormat& format)
{
    // The two strings go in with one arg call, so a % sign in the first is not taken for a place
    // marker.
    log(QString("SetVideoFormat(%1,%2,%3,%4)").arg(format.width).arg(format.height).arg(format.rate, format.pixelFormat));
    captureWidth_ = format.width;
    captureHeight_ = format.height;
}

bool FakeVideoCapX::StartCapture()
{
    log("StartCapture(" + OutputFileName() + ")");
    return beginRecording();
}

bool FakeVideoCapX::StartCaptureRaw()
{
    log("StartCaptureRaw(" + OutputFileName() + ")");
    return beginRecording();
}

bool FakeVideoCapX::beginRecording()
{
    // Cleared before anything can fail, so a failed start does not report the previous recording's
    // file.
    recordedFile_.clear();
    if (failStart)
        return false;
    // Written anew and renamed over the name, as a real recording replaces the file there.
    QSaveFile file(OutputFileName());
    // The conditions run in order, and a failure in any of them returns before the capture state
    // is set. Without the commit the file already under that name stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write("recorded by " + objectName().toUtf8()) < 0 || !file.commit())
        return false;
    setCaptureState(true, 0, 0, 0);
    return true;
}

void FakeVideoCapX::StopCapture()
{
    log("StopCapture");
    // A stop while nothing is being captured is logged but raises no CaptureFinished.
    if (Capturing())
        endCapture();
}

void FakeVideoCapX::endCapture()
{
    long first = 0, second = 0, frames = 0, dropped = 0, ms = 0, sixth = 0;
    GetCaptureStats(first, second, frames, dropped, ms, sixth);
    // The statistics are read and handed back, so the figures a test has set outlast the end of
    // the capture.
    setCaptureState(false, frames, dropped, ms);
    // Set before the signal is queued, so a slot can already ask for the file.
    recordedFile_ = keptAs.isEmpty() ? OutputFileName() : keptAs;
    QTimer::singleShot(0, this, &VideoCapX::CaptureFinished);
}

long FakeVideoCapX::TapeCommand(long code)
{
    log(QString("TapeCommand(%1)").arg(code));
    // Commands other than 0 do not move tapeState; the test sets what the next read gives.
    return code == 0 ? tapeState : 0;
}

} // namespace kestrova
