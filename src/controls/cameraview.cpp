/*
 * Keeps one camera open at a time, passes its pictures on for preview and feeds a recording from
 * the same session. The session's worker and the recorder's threads never touch the view directly:
 * their callbacks post queued calls, each carrying a serial number, and a call whose number is no
 * longer current is ignored. A recorder is attached to the session as its sink, so it has to be
 * detached and finished while the session still exists. Apart from destruction, each end of a
 * recording, whether asked for, by time limit or by loss of the device, passes through
 * finishRecording().
 */
#include "controls/cameraview.h"

#include "controls/cameracapture_p.h"
#include "controls/camerarecorder_p.h"
#include "controls/dvtape.h"
#include "controls/v4l2query_p.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMetaObject>

namespace kestrova {

namespace {

// Latency samples kept between two takeStats(): about five minutes at 30 frames per second.
constexpr qsizetype kMaxLatencySamples = 10000;
// A recording's rate when neither the device nor the view names one.
constexpr double kDefaultFramesPerSecond = 30;

QList<CaptureFormat> formatsOf(const CameraDevice& device)
{
    if (device.kind == CameraKind::V4l2)
        return v4l2::formats(device.node);
    QList<CaptureFormat> rows;
    for (const VirtualFormat& format : device.virtualFormats)
        rows << format.format;
    return rows;
}

// What the device answers about its formats, inputs and standards (V4L2 asks the node).
DeviceAnswers answersOf(const CameraDevice& device)
{
    if (device.kind != CameraKind::V4l2)
        return {formatsOf(device), device.virtualInputs, device.virtualStandards, {}};
    const QString node = device.node;
    // Captures the node by value, so the function stays usable after the device passed in is gone.
    auto ratesOf = [node](const CaptureFormat& row) {
        return v4l2::frameRates(node, row.pixelFormat, QSize(int(row.width), int(row.height)));
    };
    return {v4l2::formats(node), v4l2::inputs(node), v4l2::standards(node), ratesOf};
}

// Two requests that open the device the same way have the same key.
QByteArray openingOf(const CaptureRequest& request)
{
    // The key is the source followed by one "name=value" line per option: source "a" with option x
    // set to 1 gives "a", a line break, "x=1". setVideoFormat() compares such keys to see whether
    // a new choice would open the device any differently.
    QByteArray key = request.virtualSource.toLatin1();
    for (const auto& [name, value] : deviceOptions(request))
        key += '\n' + name + '=' + value;
    return key;
}

} // namespace

CameraView::CameraView() = default;

CameraView::~CameraView()
{
    if (recorder_) {
        // The session holds a plain pointer to the recorder, so it must let go of it before the
        // recorder is destroyed.
        session_->setSink(nullptr);
        recorder_.reset(); // completes the file
    }
    session_.reset(); // waits for the worker; its queued calls die with this object
}

void CameraView::setDeviceIndex(long index)
{
    // Stored unchecked, since chosenDevice() does the range check. Another index of zero or more
    // leaves the open device alone and counts from the next connectDevice(); a negative one
    // disconnects at once.
    deviceIndex_ = index;
    if (index < 0)
        disconnectDevice();
}

void CameraView::setVideoFormat(const CaptureFormat& format)
{
    const CaptureFormat before = chosen_;
    // A format without a positive width and height, such as 640 by 0, becomes the default one,
    // which stands for no choice.
    chosen_ = format.width > 0 && format.height > 0 ? format : CaptureFormat();
    if (!isConnected() || chosen_ == before)
        return;
    const CaptureChoice choice{chosen_, frameRate_, input_, standard_};
    // Reopening finishes a running recording and emits disconnected(), so it is done only when the
    // new choice changes how the device is opened.
    if (openingOf(captureRequestFor(*connected_, answersOf(*connected_), choice)) != opening_) {
        disconnectDevice();
        connectDevice();
    }
}

QSize CameraView::size() const
{
    const QSize inForce = session_ ? session_->size() : QSize(int(chosen_.width), int(chosen_.height));
    // A default QSize is -1 by -1 and thus invalid; callers get 0 by 0 instead.
    return inForce.isValid() ? inForce : QSize(0, 0);
}

std::optional<CameraDevice> CameraView::chosenDevice() const
{
    // The list is fetched anew on each call, so the index applies to the devices present now: with
    // three of them 0 to 2 are accepted, and -1 or 3 gives none.
    const QList<CameraDevice> devices = cameraDevices();
    if (deviceIndex_ < 0 || deviceIndex_ >= devices.size())
        return std::nullopt;
    return devices[deviceIndex_];
}

QStringList CameraView::inputs() const
{
    if (!connected_)
        return {};
    return connected_->kind == CameraKind::V4l2 ? v4l2::inputs(connected_->node) : connected_->virtualInputs;
}

QList<CaptureFormat> CameraView::formats() const
{
    return connected_ ? formatsOf(*connected_) : QList<CaptureFormat>();
}

QStringList CameraView::standards() const
{
    // Unlike inputs() and formats(), this also answers before connecting, from the chosen device.
    const std::optional<CameraDevice> device = connected_ ? connected_ : chosenDevice();
    if (!device)
        return {};
    return device->kind == CameraKind::V4l2 ? v4l2::standards(device->node) : device->virtualStandards;
}

bool CameraView::connectDevice()
{
    // The old session is closed before the new one is opened, so a failed attempt leaves the view
    // disconnected rather than on its former device.
    disconnectDevice();
    const std::optional<CameraDevice> device = chosenDevice();
    if (!device)
        return false;
    QString error;
    const CaptureRequest request = captureRequestFor(*device, answersOf(*device), {chosen_, frameRate_, input_, standard_});
    session_ = CaptureSession::open(request, &error);
    if (!session_)
        return false;
    connected_ = device;
    opening_ = openingOf(request);
    // Both callbacks carry this number. A delivery posted under 4 that runs when serial_ is
    // already 5 belongs to a closed session and is dropped.
    const quint64 session = ++serial_;
    // Both run on the worker; the slot makes sure at most one delivery waits in the queue.
    auto frameWaiting = [this, session] {
        QMetaObject::invokeMethod(this, [this, session] { deliver(session); }, Qt::QueuedConnection);
    };
    auto ended = [this, session](const QString& reason) {
        QMetaObject::invokeMethod(this, [this, session, reason] { end(session, reason); }, Qt::QueuedConnection);
    };
    session_->start(frameWaiting, ended);
    return true;
}

void CameraView::disconnectDevice()
{
    if (!session_)
        return;
    // Has to come before session_.reset(), because finishRecording() detaches the sink through the
    // session.
    if (recorder_)
        finishRecording(QString());
    // The count lives in the session's slot and would be lost with it.
    stats_.framesReplaced += session_->slot().takeReplaced();
    session_.reset();
    connected_.reset();
    ++serial_;
    emit disconnected();
}

void CameraView::deliver(quint64 session)
{
    if (session != serial_ || !session_)
        return;
    // Taken even with the preview off, so the slot is emptied; that picture is then dropped
    // without counting as shown.
    std::optional<CapturedFrame> frame = session_->slot().take();
    if (!frame || !previewOn_)
        return;
    QElapsedTimer busy;
    busy.start();
    emit pictureArrived(frame->picture, frame->displaySize);
    // Measures the handlers that run directly inside the emit; 2,500,000 ns add 2.5 ms.
    stats_.windowThreadMs += busy.nsecsElapsed() / 1e6;
    ++stats_.framesShown;
    if (stats_.latencyMs.size() < kMaxLatencySamples)
        stats_.latencyMs << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frame->captured).count();
}

void CameraView::end(quint64 session, const QString& reason)
{
    if (session != serial_ || !session_)
        return;
    // Copied first, because disconnectDevice() clears connected_ and deviceLost() still needs the
    // name.
    const QString name = connected_->name;
    qWarning("camera %s: %s", qUtf8Printable(name), qUtf8Printable(reason));
    // Finished here to keep the reason; left to disconnectDevice(), the recording would end with
    // an empty one.
    if (recorder_)
        finishRecording(reason);
    disconnectDevice();
    emit deviceLost(name);
}

PreviewStats CameraView::takeStats()
{
    if (session_)
        stats_.framesReplaced += session_->slot().takeReplaced();
    return std::exchange(stats_, PreviewStats());
}

} // namespace kestrova

namespace kestrova {

namespace {

// The sound of a recording: the chosen input; the default (the first listed) when none was
// chosen or it is no longer listed; none when turned off.
std::optional<AudioInputDevice> recordingSound(bool off, const std::optional<AudioInputDevice>& chosen)
{
    const QList<AudioInputDevice> inputs = audioInputDevices();
    if (off || inputs.isEmpty())
        return std::nullopt;
    return inputs[audioInputIndexOf(chosen, inputs)];
}

std::function<void(bool)>& busyPointerObserver()
{
    static std::function<void(bool)> observer;
    return observer;
}

// The busy pointer while the window thread waits for a recording's file to be completed: the
// queued pictures are encoded first, which takes a moment at large sizes.
class BusyPointer {
public:
    // Without a QGuiApplication there is no pointer to change. The answer is kept so that the
    // destructor undoes exactly what was done here, as Qt stacks override cursors and each one
    // needs its own restore.
    BusyPointer() : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (!shown_)
            return;
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        if (busyPointerObserver())
            busyPointerObserver()(true);
    }
    ~BusyPointer()
    {
        if (!shown_)
            return;
        QGuiApplication::restoreOverrideCursor();
        if (busyPointerObserver())
            busyPointerObserver()(false);
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    bool shown_;
};

double framesPerSecondOf(AVRational rate, double fallback)
{
    // 30000/1001 gives about 29.97, while 0/1 gives the fallback.
    return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : fallback;
}

} // namespace

bool CameraView::startRecording(const RecordingOptions& options, QString* error)
{
    if (recorder_) {
        *error = "a recording is running";
        return false;
    }
    recordedFile_.clear();   // the last recording's file is no longer this view's to tell
    if (!session_) {
        *error = "the camera is not connected";
        return false;
    }
    RecordingPlan plan;
    plan.fileName = options.fileName;
    plan.compressorIndex = options.compressorIndex;
    plan.audioCompressorIndex = options.audioCompressorIndex;
    plan.audio = recordingSound(soundOff_, soundInput_);
    plan.silentWhenSoundFails = true;
    plan.size = session_->size();
    plan.sampleAspect = session_->sampleAspect();
    // The session's rate comes first, then the view's, then 30.
    plan.framesPerSecond = framesPerSecondOf(session_->frameRate(), frameRate_ > 0 ? frameRate_ : kDefaultFramesPerSecond);
    plan.copy = options.copyPackets && session_->deliversCompressedPackets() ? session_->packetParameters() : nullptr;
    plan.timeLimitSeconds = options.timeLimitSeconds;
    // Numbered before the start, so the callback can carry the number; finishRecording() raises it
    // again, which makes a late call from this recording stale.
    const quint64 recording = ++recordingSerial_;
    auto ended = [this, recording](const QString& reason) {
        QMetaObject::invokeMethod(this, [this, recording, reason] { recordingEndedByItself(recording, reason); },
                                  Qt::QueuedConnection);
    };
    recorder_ = CameraRecorder::start(plan, ended, error);
    if (!recorder_)
        return false;
    recordingError_.clear();
    recordingSoundFailure_.clear();
    recordingSoundUnavailable_ = recorder_->soundUnavailable();
    lastRecordingStats_ = {};
    // Copied packets are written unchanged, so nothing can be laid over them.
    recorder_->setComposition(plan.copy ? std::nullopt : recordingComposition_);
    // Attached last, so the composition is already in place when the first picture is offered.
    session_->setSink(recorder_.get());
    return true;
}

void CameraView::stopRecording()
{
    if (recorder_)
        finishRecording(QString());
}

void CameraView::markRecordingEnd()
{
    if (recorder_)
        recorder_->markEnd();
}

// Detaches the recorder, completes its file and tells of the end, queued.
void CameraView::finishRecording(const QString& reason)
{
    session_->setSink(nullptr);
    // The inner scope limits the busy pointer to the wait in stop().
    const bool completed = [this] {
        const BusyPointer busy;
        return recorder_->stop();
    }();
    // Read after stop(), when the queue has been written and the figures are final.
    const RecordingStats stats = recorder_->stats();
    lastRecordingStats_ = {stats.frames, stats.dropped, stats.elapsedMs};
    // A given reason wins over the recorder's own error, which is used only when the file could
    // not be completed.
    recordingError_ = !reason.isEmpty() ? reason : completed ? QString() : recorder_->error();
    recordingSoundFailure_ = recorder_->soundFailure();
    recordedFile_ = recorder_->file();
    recorder_.reset();
    ++recordingSerial_;
    // Queued, so that listeners run after the caller, perhaps halfway through disconnectDevice(),
    // is done.
    QMetaObject::invokeMethod(this, [this] { emit recordingFinished(); }, Qt::QueuedConnection);
}

void CameraView::recordingEndedByItself(quint64 recording, const QString& reason)
{
    // The recording may have been stopped, or another one started, while this call was waiting in
    // the queue.
    if (recording != recordingSerial_ || !recorder_)
        return;
    finishRecording(reason);
}

CaptureStats CameraView::recordingStats() const
{
    if (!recorder_)
        return lastRecordingStats_;
    const RecordingStats stats = recorder_->stats();
    return {stats.frames, stats.dropped, stats.elapsedMs};
}

void CameraView::setRecordingComposition(std::optional<Composition> composition)
{
    // Kept for later recordings too; a running one takes it at once unless it copies packets.
    recordingComposition_ = std::move(composition);
    if (recorder_ && !recorder_->wantsPackets())
        recorder_->setComposition(recordingComposition_);
}

void CameraView::setBusyPointerObserverForTests(std::function<void(bool busy)> observer)
{
    busyPointerObserver() = std::move(observer);
}

long CameraView::tapeCommand(long code)
{
    const std::optional<CameraDevice> device = connected_ ? connected_ : chosenDevice();
    if (!device)
        return -1;
    if (device->kind == CameraKind::Iec61883)
        return firewireTapeCommand(device->node, code);
    // A virtual device has a tape only when its packets are DV; other devices without one get -1,
    // as does having no device.
    if (device->kind == CameraKind::Virtual && device->virtualPacketEncoder
        && QByteArray(device->virtualPacketEncoder) == "dvvideo")
        return virtualCamcorderTape().command(code);
    return -1;
}

} // namespace kestrova
