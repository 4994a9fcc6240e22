#pragma once
// A scriptable stand-in for the video control, for tests of its callers: any frame count,
// duration, size and failures, including combinations real files never give (fewer
// milliseconds than frames). Its picture carries the shown frame's index as a bar code.
#include "controls/videocapx.h"

#include <QList>
#include <QPair>
#include <QSet>

namespace kestrova {

class FakeVideoCapX : public VideoCapX {
    Q_OBJECT
public:
    struct Script {
        double frameCount = 100;
        long durationMs = 4000;
        long width = 320;
        long height = 240;
        double frameRate = 0;   // the stream's own rate; 0: it states none
    };

    // What the fake offers as a camera view. Connecting to a device in failingDevices, or to
    // an index outside videoDevices, leaves the view disconnected.
    struct CameraScript {
        QStringList videoDevices;
        QStringList audioDevices;
        QStringList inputs;
        QStringList listItems;
        QList<CaptureFormat> formats;
        QSet<long> failingDevices;
    };

    explicit FakeVideoCapX(QWidget* parent = nullptr);

    Script script;
    CameraScript camera;             // what the next OpenFile reports
    QSet<QString> failingFiles; // OpenFile of these answers -1
    // What a failed OpenFile (or one of a script without frames) reports the file to be.
    VideoFileProblem openProblem = VideoFileProblem::Undecodable;
    QStringList calls;         // every operation, e.g. "OpenFile(a.avi)", "SeekToMs(40)"
    QPair<double, double> loopRangeMs{0, 0};   // the range it was last told it loops over

    long OpenFile(const QString& fileName) override;
    void CloseFile() override;
    VideoFileProblem OpenProblem() const override { return open_.frameCount > 0 ? VideoFileProblem::None : openProblem; }
    void Play() override;
    void Pause() override;
    void SeekToMs(double ms) override;
    long PositionMs() const override;
    double CurrentFrame() const override { return frame_; }
    void StepFrame() override;
    void SetRate(double rate) override;
    double FrameCount() const override { return open_.frameCount; }
    long DurationMs() const override { return open_.durationMs; }
    double FrameRate() const override { return open_.frameRate; }
    void GetVideoSize(long& width, long& height) const override;
    void SetDisplaySize(long& width, long& height) override;
    QImage CurrentPicture() const override;
    void SetMute(long mute) override;
    void FullScreen(long mode) override;
    void setFitToControl(bool fit) override;
    void setAudioDeviceIndex(long index) override;
    void setLoopRangeMs(double fromMs, double toMs) override { loopRangeMs = {fromMs, toMs}; }
    void setProcessingMode(long mode) override;
    void setDeinterlace(int on) override;
    void setFlipMode(double mode) override;
    void SetOverlayBitmap(const QImage& bitmap, long x, long y, long transparentColour) override;
    void SetTextOverlay(long slot, const QString& text, long x, long y, const QString& fontName,
                        long fontSize, long colour, long enabled) override;

    long VideoDeviceCount() const override { return camera.videoDevices.size(); }
    QString VideoDeviceName(long index) const override { return camera.videoDevices.value(index); }
    long AudioDeviceCount() const override { return camera.audioDevices.size(); }
    QString AudioDeviceName(long index) const override { return camera.audioDevices.value(index); }
    long VideoInputCount() const override { return connected_ ? camera.inputs.size() : 0; }
    QString VideoInputName(long index) const override { return connected_ ? camera.inputs.value(index) : QString(); }
    long ListCount() const override { return camera.listItems.size(); }
    QString ListItemName(long index) const override { return camera.listItems.value(index); }
    void setListSelection(long index) override;
    QList<CaptureFormat> VideoFormats() const override { return connected_ ? camera.formats : QList<CaptureFormat>(); }
    void setVideoDeviceIndex(long index) override;
    void setVideoInputIndex(long index) override;
    bool Connected() const override { return connected_; }
    void setConnected(bool on) override;
    void setPreviewOn(bool on) override;
    void setCaptureOptionOn(bool on) override;
    void setRecorderMode(long mode) override;
    void setTimeLimitSeconds(double seconds) override;
    void setTimeLimitFlag(bool on) override;
    void setCaptureFrameRate(double fps) override;
    void PreviewFullScreen(bool on) override;
    void ShowInputDialog() override { log("ShowInputDialog"); }
    void ShowCameraDialog() override { log("ShowCameraDialog"); }
    // Recording: a start writes a small file at OutputFileName and reports capturing (unless
    // failStart); the stop, or the source ending (endCapture), closes it and raises
    // CaptureFinished afterwards, queued, as the real view does. Statistics are set with
    // setCaptureState.
    bool StartCapture() override;
    bool StartCaptureRaw() override;
    void StopCapture() override;
    void endCapture();
    QString CaptureError() const override { return captureError; }
    QString captureError;   // why the scripted recording ended early
    QString CaptureSoundFailure() const override { return captureSoundFailure; }
    QString captureSoundFailure;
    QString CaptureSoundUnavailable() const override { return captureSoundUnavailable; }
    QString captureSoundUnavailable;
    // Where the ended recording's file stands: keptAs when set (a failed recording kept under
    // its own name), else the output name; empty after a start that failed.
    QString RecordedFile() const override { return recordedFile_; }
    QString keptAs;
    bool failStart = false;
    // The DV tape: every command is logged; reading the state (0) answers tapeState.
    long TapeCommand(long code) override;
    long tapeState = -1;
    void SetVideoSize(long width, long height) override;
    void SetVideoFormat(const CaptureFormat& format) override;
    long VideoWidthPixels() const override { return captureWidth_; }
    long VideoHeightPixels() const override { return captureHeight_; }
    long deviceIndex() const { return device_; }
    long inputIndex() const { return input_; }

    // Test controls: reach the end as playback would.
    void finishPlayback();
    bool playing() const { return playing_; }
    double rate() const { return rate_; }
    QString fileName() const { return fileName_; }
    QImage overlay() const { return overlay_; }

private:
    void log(const QString& call) { calls << call; }
    bool beginRecording();

    Script open_{0, 0, 0, 0};
    QString fileName_;
    double frame_ = 0;
    double rate_ = 1.0;
    bool playing_ = false;
    QImage overlay_;
    long device_ = -1;
    long input_ = -1;
    bool connected_ = false;
    QString recordedFile_;
    long captureWidth_ = 0;
    long captureHeight_ = 0;
};

} // namespace kestrova
