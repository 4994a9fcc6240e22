#pragma once
// The camera side of a video control: the chosen device, input, standard and size, the
// connection, and the live pictures. A worker thread reads the device; its pictures reach the
// window thread through a one-frame slot and one queued call at a time. Window thread only.
#include "controls/cameradevices.h"
#include "controls/picturecomposer.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

namespace kestrova {

class CaptureSession;
class CameraRecorder;

// What a recording of the view writes.
struct RecordingOptions {
    QString fileName;              // ".wmv" writes ASF, anything else AVI
    int compressorIndex = -1;      // position in videoCompressorNames(); -1 uncompressed
    int audioCompressorIndex = -1; // position in audioCompressorNames(); -1 the container's default
    // Copies the device's DV or MJPEG packets unchanged; a device that delivers other pictures
    // records them bare with the chosen compressor.
    bool copyPackets = false;
    double timeLimitSeconds = 0;   // > 0: the recording ends by itself after this long
};

struct CaptureStats {
    long frames = 0;
    long dropped = 0;
    long elapsedMs = 0;
};

// What the preview did since the last takeStats().
struct PreviewStats {
    long framesShown = 0;
    long framesReplaced = 0;     // captured, but a newer picture came before the window took it
    double windowThreadMs = 0;   // spent on the window thread handing pictures to the screen
    QList<double> latencyMs;     // per shown picture: from its capture to its hand-over
};

class CameraView : public QObject {
    Q_OBJECT
public:
    CameraView();
    ~CameraView() override;

    // Choices; each takes effect at the next connection (the size at once when connected).
    void setDeviceIndex(long index);             // index into cameraDevices(); -1 releases
    long deviceIndex() const { return deviceIndex_; }
    void setInputIndex(long index) { input_ = index; }
    long inputIndex() const { return input_; }
    void setStandardIndex(long index) { standard_ = index; }
    long standardIndex() const { return standard_; }
    // An index into audioInputDevices(), kept as the input it names; kNoSoundDevice: no sound;
    // another: the first input.
    void setAudioDeviceIndex(long index)
    {
        soundOff_ = index == kNoSoundDevice;
        soundInput_ = audioInputAt(index);
    }
    // The rate a device that announces its rates is asked for at the next connection (0: the
    // format row's own); a recording from a device that names no rate counts on it.
    void setFrameRate(double framesPerSecond) { frameRate_ = framesPerSecond; }
    double frameRate() const { return frameRate_; }
    void setPreviewOn(bool on) { previewOn_ = on; }
    // Chooses a row of formats() (0 x 0: the device's default; a row without rate and pixel
    // format: the first of its size) and, when connected, reconnects in it.
    void setVideoFormat(const CaptureFormat& format);
    void setVideoSize(long width, long height) { setVideoFormat({width, height, {}, {}}); }
    QSize size() const;                          // in force when connected, else the chosen one

    bool connectDevice();                        // false when the device cannot be opened
    void disconnectDevice();
    bool isConnected() const { return session_ != nullptr; }

    // The chosen device as the list shows it now; nothing when the index is outside the list.
    std::optional<CameraDevice> chosenDevice() const;
    // Of the connected device.
    std::optional<CameraDevice> connectedDevice() const { return connected_; }
    QStringList inputs() const;
    QList<CaptureFormat> formats() const;
    // Of the chosen device, connected or not.
    QStringList standards() const;

    PreviewStats takeStats();

    // Recording: the view's pictures and the sound of its audio device (-1: the first listed;
    // none listed: no sound) into one file. Starting needs a connection and no recording.
    bool startRecording(const RecordingOptions& options, QString* error);
    // Returns when the file is complete and closed; recordingFinished() follows, queued. The
    // window thread waits meanwhile (up to a queue of pictures to encode), under the busy
    // pointer. Harmless when nothing records.
    void stopRecording();
    // The recording's time ends now (see CameraRecorder::markEnd); stopRecording() follows.
    void markRecordingEnd();
    bool isRecording() const { return recorder_ != nullptr; }
    // Of the running recording, else of the last one.
    CaptureStats recordingStats() const;
    // Why the last recording failed or ended by itself; empty when it was stopped or ran to
    // its time limit.
    QString recordingError() const { return recordingError_; }
    // Why the last recording's sound input stopped while its video went on; empty if it did not.
    QString recordingSoundFailure() const { return recordingSoundFailure_; }
    // Why the running (else the last) recording has no sound although the view has an audio
    // device: it could not be opened at the start. Empty when it took sound or had no device.
    QString recordingSoundUnavailable() const { return recordingSoundUnavailable_; }
    // Where the last recording's file stands (see CameraRecorder::file); empty while one runs,
    // after a start that failed, or when it left no file.
    QString recordedFile() const { return recordedFile_; }
    // Laid over the recorded pictures from now on; none records them bare.
    void setRecordingComposition(std::optional<Composition> composition);

    // The tape transport of the chosen camcorder (see dvtape.h); -1 for any other device.
    long tapeCommand(long code);

    // Tests only: told true when the busy pointer shows while a recording's file is completed,
    // false once it is complete and the pointer is back; null stops telling.
    static void setBusyPointerObserverForTests(std::function<void(bool busy)> observer);

signals:
    // A live picture to show, and the size it shows at (its pixels' shape applied).
    void pictureArrived(const QImage& picture, QSize displaySize);
    void disconnected();                         // the view left its device
    void deviceLost(const QString& deviceName);  // after disconnected(): the device stopped
    void recordingFinished();                    // a recording ended and its file is closed

private:
    void deliver(quint64 session);
    void end(quint64 session, const QString& reason);
    void finishRecording(const QString& reason);
    void recordingEndedByItself(quint64 recording, const QString& reason);

    long deviceIndex_ = -1;
    long input_ = -1;
    long standard_ = -1;
    bool soundOff_ = false;
    std::optional<AudioInputDevice> soundInput_;   // none: the first input
    double frameRate_ = 0;
    bool previewOn_ = true;
    CaptureFormat chosen_;                       // 0 x 0: the device's default
    QByteArray opening_;                         // how the session was opened (options, source)
    std::optional<CameraDevice> connected_;
    std::unique_ptr<CaptureSession> session_;
    quint64 serial_ = 0;                         // tells the current session's events from older ones
    PreviewStats stats_;
    std::unique_ptr<CameraRecorder> recorder_;
    quint64 recordingSerial_ = 0;                // tells the current recording's report from older ones
    CaptureStats lastRecordingStats_;
    QString recordingError_;
    QString recordingSoundFailure_;
    QString recordingSoundUnavailable_;
    QString recordedFile_;
    std::optional<Composition> recordingComposition_;
};

} // namespace kestrova
