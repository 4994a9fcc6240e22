#pragma once
// The video control as a file player: frame-exact seeks and steps over a FrameSource, the
// composed picture (flip, overlay, texts), display scaling, native play and full screen.
// Everything here runs on the window thread except the decode-ahead worker and the cache filler.
#include "controls/audioplayback.h"
#include "controls/cachefiller.h"
#include "controls/cameraview.h"
#include "controls/displayscaler.h"
#include "controls/picturecomposer.h"
#include "controls/framesource.h"
#include "controls/playbackworker.h"
#include "controls/videocapx.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <mutex>

namespace kestrova {

class FullScreenView;

class VideoCapXPlayer : public VideoCapX {
    Q_OBJECT
public:
    explicit VideoCapXPlayer(QWidget* parent = nullptr, FrameSourceFactory openSource = {}); // default: openFrameSource
    ~VideoCapXPlayer() override;

    long OpenFile(const QString& fileName) override;
    void CloseFile() override;
    VideoFileProblem OpenProblem() const override { return openProblem_; }
    void Play() override;
    void Pause() override;
    void SeekToMs(double ms) override;
    long PositionMs() const override;
    double CurrentFrame() const override { return double(current_); }
    void StepFrame() override;
    void SetRate(double rate) override;
    double FrameCount() const override { return double(info_.frameCount); }
    long DurationMs() const override { return long(info_.durationMs); }
    double FrameRate() const override;
    void GetVideoSize(long& width, long& height) const override;
    QSize pictureDisplaySize() const override;
    void SetDisplaySize(long& width, long& height) override;
    QImage CurrentPicture() const override;
    void SetMute(long mute) override;
    void SetVolume(long level) override;
    void FullScreen(long mode) override;
    void setFitToControl(bool fit) override { fitToControl_ = fit; }
    void setAudioDeviceIndex(long index) override;
    void followSound(std::function<std::optional<double>()> heardMs) override;
    void setLoopRangeMs(double fromMs, double toMs) override;
    void setProcessingMode(long mode) override;
    void setDeinterlace(int on) override;
    void setFlipMode(double mode) override;
    void setReadStride(int stride) override;
    void SetOverlayBitmap(const QImage& bitmap, long x, long y, long transparentColour) override;
    void setOverlayDrawnArea(const QRegion& area) override;
    void SetTextOverlay(long slot, const QString& text, long x, long y, const QString& fontName,
                        long fontSize, long colour, long enabled) override;

    // Camera view: devices, connection and live preview (videocapxplayer_camera.cpp).
    long VideoDeviceCount() const override;
    QString VideoDeviceName(long index) const override;
    long AudioDeviceCount() const override;
    QString AudioDeviceName(long index) const override;
    long VideoInputCount() const override;
    QString VideoInputName(long index) const override;
    long ListCount() const override;
    QString ListItemName(long index) const override;
    void setListSelection(long index) override;
    QList<CaptureFormat> VideoFormats() const override;
    void setVideoDeviceIndex(long index) override;
    void setVideoInputIndex(long index) override;
    bool Connected() const override;
    void setConnected(bool on) override;
    void setPreviewOn(bool on) override;
    void setCaptureFrameRate(double framesPerSecond) override;
    void PreviewFullScreen(bool on) override;
    void ShowInputDialog() override;
    void ShowCameraDialog() override;
    void SetVideoFormat(const CaptureFormat& format) override;
    void SetVideoSize(long width, long height) override;
    long VideoWidthPixels() const override;
    long VideoHeightPixels() const override;
    // Recording and tape (videocapxplayer_camera.cpp).
    bool Capturing() const override;
    bool StartCapture() override;
    bool StartCaptureRaw() override;
    void StopCapture() override;
    void markCaptureEnd() override;
    QString CaptureError() const override;
    QString CaptureSoundFailure() const override;
    QString CaptureSoundUnavailable() const override;
    QString RecordedFile() const override;
    void GetCaptureStats(long& a, long& b, long& frames, long& dropped, long& elapsedMs, long& f) const override;
    void setTimeLimitSeconds(double seconds) override { timeLimitSeconds_ = seconds; }
    void setTimeLimitFlag(bool on) override { timeLimitFlag_ = on; }
    long TapeCommand(long code) override;
    // The camera side, made on first use; null on a control never used as a camera view.
    CameraView* cameraView() const { return camera_.get(); }

    bool isPlaying() const { return worker_ != nullptr; }
    // The source's cache is being filled around the shown frame while paused.
    bool isFillingCache() const { return filler_ && filler_->busy(); }
    double rate() const { return rate_; }
    bool fitToControl() const { return fitToControl_; }

    // Pictures composed so far (the frame with its overlay and texts): figures for tests and
    // benchmarks.
    qint64 compositions() const { return compositions_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isOpen() const { return source_ != nullptr; }
    bool processing() const { return processingMode_ != 0; }
    QImage decode(qint64 index) const;
    void showFrame(qint64 index);
    void loadFrame(qint64 index);
    void ensureFrame() const;           // frame_ decoded at native size when only shownFrame_ is
    bool plainComposition() const;
    bool showsScaled() const;
    void syncShownSize();
    void recompose();                   // the picture is out of date; shown again at the next paint
    void compose() const;
    QImage drawnPicture(QImage picture) const;
    // Composes and hands the picture to the screen; `repaint` false: from within a paint.
    void refreshShown(bool repaint = true);
    void applyDeinterlace();
    void setSourceDeinterlace(bool on);
    // Play
    void startPlayback(qint64 fromIndex);
    void stopPlayback(bool atEnd = false);
    void onTick();
    void scheduleTick(double nowMs);
    void finishPlayback();
    double playNowMs();                 // media time while playing, ms
    void syncAudio();
    AudioPlayback& soundOutput();   // audio_, made with the choices made so far
    // Camera
    CameraView& camera();
    void showLivePicture(const QImage& picture, QSize displaySize = QSize());
    void showDeviceLost(const QString& deviceName);
    bool startRecording(bool copyPackets);
    void updateRecordingComposition();

    FrameSourceFactory openSource_;
    FrameSourceInfo info_;              // of the open file; zeros when none
    VideoFileProblem openProblem_ = VideoFileProblem::None; // of the last OpenFile
    mutable std::mutex sourceMutex_;    // serializes every call on source_ (window thread, worker)
    std::unique_ptr<FrameSource> source_;
    // Fills source_'s cache while paused; exists while a file is open, declared after source_.
    std::unique_ptr<CacheFiller> filler_;

    qint64 current_ = 0;                // index of the shown frame
    // The shown frame as decoded. While the picture is only shown (at a smaller size, with nothing
    // laid over it) it is converted straight to that size into shownFrame_, and frame_ is made at
    // native size only when the picture is asked for.
    mutable QImage frame_;
    QImage shownFrame_;                 // the shown frame at displaySize_, unflipped; or null
    QSize sourceShownSize_;             // what source_ was last told
    mutable QImage picture_;            // frame_ composed (processing path) or frame_ (raw)
    mutable bool composed_ = false;     // picture_ matches frame_ and the composition
    mutable double composedTextScale_ = 1.0; // video pixels per screen pixel picture_'s texts were sized for
    mutable qint64 compositions_ = 0;
    bool shownStale_ = false;           // the screen waits for the next paint to show the picture anew
    // Pictures drawn here (picture_ and the ones before it): the next is drawn over one that no
    // caller holds any more, so callers that keep the last pictures (the canister's three
    // shrinking workers, a writer, the screen) cost no new full-size picture per frame.
    mutable PicturePool drawnPictures_{5};
    Composition composition_;
    long processingMode_ = 1;           // 0 raw, 1 processing path
    bool deinterlace_ = false;          // asked for; applies on the processing path only
    bool sourceDeinterlaced_ = false;   // what source_ was last told

    QSize displaySize_;                 // shown size, pixels; empty = native
    DisplayScaler scaler_;
    bool fitToControl_ = false;
    QPointer<FullScreenView> fullScreen_;

    double rate_ = 1.0;
    // The file's sound, only while playing at rate 1.0. Made with the first file that has sound,
    // so that a view that plays none (a camera view) never wakes the sound system; until then
    // the output chosen and the mute wait here (the volume in VideoCapX).
    std::unique_ptr<AudioPlayback> audio_;
    long outputIndex_ = -1;
    bool muted_ = false;
    std::function<std::optional<double>()> followed_;   // a sound beside the video, if any
    PlayClock clock_;                   // follows the sound while it leads (playNowMs)
    QTimer tick_;                       // fires at the next frame's time while playing
    std::unique_ptr<PlaybackWorker> worker_; // exists while playing; declared after source_
    double timeLimitSeconds_ = 0;
    bool timeLimitFlag_ = false;
    QString captureError_;                   // a recording that could not start
    QSize liveDisplaySize_;                  // of the live picture shown (frame_); empty: none
    std::unique_ptr<CameraView> camera_;     // declared last: its worker stops first
};

} // namespace kestrova
