#pragma once
// The capture and playback control: players, camera views, the hidden writer and the JPEG
// writer. The operations keep the names and argument order callers know; events are signals.
// The control is a widget showing its picture; its place and size read in twips.
#include "controls/mediacheck.h"
#include "controls/picturecomposer.h"

#include <QImage>
#include <QList>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrova {

class RecompressJob;
struct RecompressResult;
class VideoWriter;

// One capture format of a camera: its size, then two values shown as the device gives them
// (the frame rate and the pixel format).
struct CaptureFormat {
    long width = 0;
    long height = 0;
    QString rate;
    QString pixelFormat;
    bool operator==(const CaptureFormat&) const = default;
};

// A camera view's audio device index that records no sound.
constexpr long kNoSoundDevice = -2;

class VideoCapX : public QWidget {
    Q_OBJECT
public:
    explicit VideoCapX(QWidget* parent = nullptr);
    ~VideoCapX() override;

    // --- Playback -----------------------------------------------------------------------
    // Opens a file; negative on failure (counts and sizes then read 0, the previous file is
    // closed). An empty name releases the file.
    virtual long OpenFile(const QString& fileName) = 0;
    virtual void CloseFile() = 0;
    // Why the last OpenFile showed no video (what the file is); None after one that did.
    virtual VideoFileProblem OpenProblem() const = 0;
    virtual void Play() = 0;                    // at the set rate, from the shown frame
    virtual void Pause() = 0;                   // stops; the position is kept
    // Shows frame round(ms x N / D), clamped to [0, N-1]; when it returns, CurrentPicture,
    // PositionMs and CurrentFrame refer to that frame.
    virtual void SeekToMs(double ms) = 0;
    virtual long PositionMs() const = 0;        // time of the shown frame, ms
    virtual double CurrentFrame() const = 0;    // index of the shown frame
    virtual void StepFrame() = 0;               // the next frame, decoded (not sought)
    virtual void SetRate(double rate) = 0;      // 1.0 normal; native play 0.1 .. 1.0
    virtual double FrameCount() const = 0;
    virtual long DurationMs() const = 0;        // 0 = nothing playable
    // The stream's own rate, frames a second, where its frames last DurationMs at it; 0 when it
    // states none (a frame then lasts DurationMs / FrameCount).
    virtual double FrameRate() const { return 0; }
    virtual void GetVideoSize(long& width, long& height) const = 0; // native size, pixels
    virtual void SetDisplaySize(long& width, long& height) = 0;     // shown size, pixels
    // The shown frame at native size; on the processing path with deinterlace, flip, the
    // overlay bitmap and the text slots; in raw mode the bare frame.
    virtual QImage CurrentPicture() const = 0;
    virtual void SetMute(long mute) = 0;        // -1 silent, 0 sound
    virtual void SetVolume(long level) { volume_ = level; } // 0 .. 100
    long Volume() const { return volume_; }
    virtual void FullScreen(long mode) = 0;     // 1 = full screen
    virtual void setFitToControl(bool fit) = 0;
    virtual void setAudioDeviceIndex(long index) = 0; // -1 = default device; on a camera view
                                                      // kNoSoundDevice records no sound
    // A sound played beside the video (a lesson's voice file): at the normal rate the pictures
    // follow what is heard of it, as they follow their own sound, while `heardMs` gives the
    // time of the video heard now. Empty: none.
    virtual void followSound(std::function<std::optional<double>()>) {}
    // Play loops over [fromMs, toMs): the window seeks back to `fromMs` when the pictures reach
    // `toMs` (or the end). The sound of the next pass then follows with no gap. toMs <= fromMs:
    // no loop.
    virtual void setLoopRangeMs(double, double) {}
    void setUseVmr9(int) {}                     // a renderer choice with no meaning here
    virtual void setProcessingMode(long mode) = 0;    // 0 raw, 1 processing path
    virtual void setDeinterlace(int on) = 0;          // 1 = deinterlace interlaced frames
    virtual void setFlipMode(double mode) = 0;        // 0, -1 left-right, -2 upside down, -3 both
    virtual long TapeCommand(long) { return -1; }     // no DV tape transport on a player
    // Frames are about to be read forward `stride` apart (a film strip load): the player keeps
    // only what that needs of its frame cache. 0 ends it.
    virtual void setReadStride(int) {}

    // The size the shown picture is seen at, its pixels' shape applied: the open video's, or a
    // camera view's live picture's; empty when neither is shown.
    virtual QSize pictureDisplaySize() const;

    // Where the picture is shown in the control, in its pixels: its display aspect centred in
    // the control (the whole control without a picture, or when the shapes agree).
    QRect pictureRect() const;

    // How many of the picture's own rows one row of the control on the screen spans (its
    // height over its shown height; 1 with no picture or no size). Overlays are placed in
    // picture pixels; texts meant to read at a size on the screen are drawn this much larger.
    double videoPixelsPerScreenPixel() const;

    // --- Overlays: white (transparentColour) pixels are see-through; x, y in video pixels.
    // A null picture removes the overlay.
    virtual void SetOverlayBitmap(const QImage& bitmap, long x, long y, long transparentColour) = 0;
    // The part of the bitmap last set that holds drawing (its pixels; the rest is all
    // transparentColour), so that laying it over a frame can pass the rest by. Empty: all of it.
    virtual void setOverlayDrawnArea(const QRegion&) {}
    // Replaces the text of one numbered slot (x, y in picture pixels; colour 0xBBGGRR; the size
    // in points as it reads on the screen, whatever the zoom).
    virtual void SetTextOverlay(long slot, const QString& text, long x, long y, const QString& fontName,
                                long fontSize, long colour, long enabled) = 0;

    // --- Camera view: devices, connection, preview and recording -------------------------
    // A control that is not a camera view lists no devices, never connects and records nothing.
    // Device indexes are the same for every view; choices take effect at the next connection.
    virtual long VideoDeviceCount() const { return 0; }
    virtual QString VideoDeviceName(long) const { return {}; }
    virtual long AudioDeviceCount() const { return 0; }    // audio capture devices
    virtual QString AudioDeviceName(long) const { return {}; }
    virtual long VideoInputCount() const { return 0; }     // inputs of the connected device
    virtual QString VideoInputName(long) const { return {}; }
    virtual long ListCount() const { return 0; }           // the secondary list
    virtual QString ListItemName(long) const { return {}; }
    virtual void setListSelection(long) {}
    virtual QList<CaptureFormat> VideoFormats() const { return {}; } // empty: the device gives none
    virtual void setVideoDeviceIndex(long) {}              // -1 releases the device
    virtual void setVideoInputIndex(long) {}
    // On a camera view: the audio capture device to record from (on a player: the sound output).
    // setAudioDeviceIndex above serves both.
    virtual bool Connected() const { return false; }
    virtual void setConnected(bool) {}                      // true connects; read back to check
    virtual void setPreviewOn(bool) {}
    virtual void setCaptureOptionOn(bool) {}
    virtual void setDeviceOptionOn(bool) {}
    virtual void setConnectOptionOff(long) {}
    virtual void setConnectPreset(long) {}
    virtual void setRecorderMode(long) {}
    // With the flag set, a recording ends by itself after TimeLimitSeconds (CaptureFinished
    // follows); without it the limit is the caller's to keep.
    virtual void setTimeLimitSeconds(double) {}
    virtual void setTimeLimitFlag(bool) {}
    virtual void setCaptureFrameRate(double) {}             // frames per second
    virtual void PreviewFullScreen(bool) {}
    virtual void ShowInputDialog() {}                       // the device's input and standard dialog
    virtual void ShowCameraDialog() {}                      // the device's controls dialog
    virtual bool Capturing() const { return capturing_; }
    // Records the view's pictures and its audio device's sound to OutputFileName (AVI, ASF for
    // ".wmv") with VideoCompressorIndex and AudioCompressorIndex; on the processing path with the
    // overlay and text slots. The file appears under its name when the recording ends; an
    // existing file of that name is replaced then, not before.
    virtual bool StartCapture() { return false; }
    virtual bool StartCaptureRaw() { return false; }        // copies the device's DV/MJPEG packets unchanged
    // Returns when the file is complete and closed; CaptureFinished follows, queued. A recording
    // that ends by itself (time limit, the device, a full disk, an encoder failure) closes its
    // file, keeping every frame so far, and raises CaptureFinished with CaptureError set.
    virtual void StopCapture() {}                           // harmless when nothing records
    // Ends the recording's time now; StopCapture then completes its file with the time until
    // here. Cameras stopped together are all marked first, so that the time completing one file
    // takes is in none of them. Harmless when nothing records.
    virtual void markCaptureEnd() {}
    virtual QString CaptureError() const { return {}; }     // why the last recording ended early; empty if it did not
    // Why the last recording's sound input stopped while the video went on to the end; empty if
    // it did not.
    virtual QString CaptureSoundFailure() const { return {}; }
    // Why the running (else the last) recording records no sound although the view has an audio
    // device: the device could not be opened at the start, and the video goes on without it.
    // Empty when it records sound or has no device; set once StartCapture returns.
    virtual QString CaptureSoundUnavailable() const { return {}; }
    // Where the last recording's file stands once it ended: OutputFileName when it was completed
    // there; when it failed, the name it was kept under beside it (CaptureError says so). Empty
    // while a recording runs, after a start that failed, or when it left no file.
    virtual QString RecordedFile() const { return {}; }
    // The third, fourth and fifth receive the frames captured, the frames dropped and the
    // elapsed recording time in ms; the others are 0.
    virtual void GetCaptureStats(long& a, long& b, long& frames, long& dropped, long& elapsedMs, long& f) const
    {
        a = b = f = 0;
        frames = captureFrames_;
        dropped = captureDropped_;
        elapsedMs = captureMs_;
    }
    // What Capturing and GetCaptureStats report; set by the recorder as its recording runs.
    void setCaptureState(bool capturing, long frames, long dropped, long ms)
    {
        capturing_ = capturing;
        captureFrames_ = frames;
        captureDropped_ = dropped;
        captureMs_ = ms;
    }
    // Audio codecs and Windows Media profiles of the writer's table; indexes from 0, -1 none.
    long AudioCompressorCount() const;
    QString AudioCompressorName(long index) const;
    long AudioCompressorIndex() const { return audioCompressor_; }
    void setAudioCompressorIndex(long index) { audioCompressor_ = index; }
    long WmvProfileCount() const;
    QString WmvProfileName(long index) const;
    long WmvProfileIndex() const { return wmvProfile_; }
    void setWmvProfileIndex(long index) { wmvProfile_ = index; }

    // --- Writer and JPEG writer (shared by every kind of control) -------------------------
    QString OutputFileName() const;
    void setOutputFileName(const QString& fileName);
    // The file named last is a live recording, kept after a crash (VideoWriter::setWritesRecording).
    void setWritesRecording(bool on);
    // The writer's output size; on a camera view it chooses the first capture format of that size.
    virtual void SetVideoSize(long width, long height);
    // On a camera view: the capture format of that row of VideoFormats, in its own pixel format,
    // at the slowest rate the device offers at or above CaptureFrameRate (a row with no rate and
    // pixel format stands for the first of its size). Elsewhere only the size counts.
    virtual void SetVideoFormat(const CaptureFormat& format) { SetVideoSize(format.width, format.height); }
    virtual long VideoWidthPixels() const;                  // the size in force
    virtual long VideoHeightPixels() const;
    void SetWriterFrameRate(double framesPerSecond);
    void WriterOption(bool on);
    long VideoCompressorCount() const;
    QString VideoCompressorName(long index) const;
    long VideoCompressorIndex() const;                // -1 = no compression
    void setVideoCompressorIndex(long index);
    bool AddFrame(const QImage& picture);             // false when the frame was not written
    bool CloseWriter();                               // harmless with nothing open
    QString WriterError() const;                      // why the last AddFrame or CloseWriter failed
    long SavePictureAsJpeg(const QImage& picture, const QString& fileName, long quality) const;

    // --- Recompressor: one job at a time on a worker thread, with the writer's compressor ----
    // RecompressProgress and Recompresscompleted arrive on the window thread. Both calls answer
    // 1 when the job started, 0 while another one runs. The target is replaced only by a
    // finished file. A cancel answered to RecompressProgress stops the job and removes its
    // temporary file; destroying the control stops it and keeps what was written so far as the
    // target. The segment runs from the frame shown at fromMs to the frame shown at toMs
    // (0: the end). audioFile is laid under the video from its start; empty keeps the source's
    // own sound, cut to the segment. AudioCompressorIndex chooses the sound codec.
    long RecompressSegment(const QString& source, const QString& audioFile, const QString& target,
                           double fromMs, double toMs);
    long RecompressFile(const QString& source, const QString& target);
    // The picture a recompression lays over every frame, stretched to the frame size; pixels of
    // exactly transparentColour (0xBBGGRR) are see-through. A null picture removes it.
    void SetWriterOverlay(const QImage& bitmap, long transparentColour);
    // When set, each frame's own patch of SetWriterOverlay's picture (a part that changes from
    // frame to frame), asked for with the frame's number in the source on the recompression's
    // thread, in frame order; empty removes it.
    void SetWriterFrameOverlay(std::function<OverlayPatch(qint64 frame)> patchOfFrame);
    bool Recompressing() const { return recompress_ != nullptr; }
    // How the last recompression ended: 1 completed, 0 cancelled, -1 failed (with the reason).
    long RecompressResultCode() const { return recompressCode_; }
    QString RecompressError() const { return recompressError_; }
    // The codec the last finished recompression wrote with: the writer's own, or MJPEG where
    // that one cannot keep the source's frame rate (DV keeps only 25 and 29.97).
    long RecompressCodecIndex() const { return recompressCodec_; }

    // --- Container properties, in twips ---------------------------------------------------
    long Left() const;
    long Top() const;
    long Width() const;
    long Height() const;
    void setLeft(long twips);
    void setTop(long twips);
    void setWidth(long twips);
    void setHeight(long twips);
    void Move(long left, long top, long width, long height);
    bool Visible() const { return isVisibleTo(parentWidget()) && !isHidden(); }
    void setVisible(bool visible) override { QWidget::setVisible(visible); }
    QString Tag;

signals:
    void DoubleClick();
    void PlayEnded();
    void MouseDown(int button, int shift, float x, float y);  // x, y in the control's twips
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    // Whole percentage done; setting cancel to nonzero stops the recompression.
    void RecompressProgress(long percent, long& cancel);
    void Recompresscompleted();
    void CaptureFinished();   // a recording of the view ended and its file is closed
    // The connected device stopped delivering (unplugged, failed): the view is disconnected.
    void DeviceLost(const QString& deviceName);
    // The view's full-screen window closed (a click, Esc, or FullScreen(0)).
    void FullScreenEnded();
    // pictureRect may have changed: the control took another size, or its picture another shape.
    void PictureRectChanged();

protected:
    // Implementations hand the picture to show (already at the display size or not: it is
    // drawn scaled to pictureRect, black around it).
    void showPicture(const QImage& picture);
    // The same from within a paint of the control, which then draws it: no repaint is asked.
    void keepShownPicture(const QImage& picture);
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void finishRecompression(quint64 job, const RecompressResult& result);

    QImage shown_;
    long volume_ = 100;
    long audioCompressor_ = -1;
    long wmvProfile_ = -1;
    bool capturing_ = false;
    long captureFrames_ = 0;
    long captureDropped_ = 0;
    long captureMs_ = 0;
    std::unique_ptr<VideoWriter> writer_;
    QImage writerOverlay_;
    std::function<OverlayPatch(qint64)> writerFrameOverlay_;
    long writerOverlayKey_ = 0xFFFFFF;
    std::unique_ptr<RecompressJob> recompress_;  // the running job; window thread only
    quint64 recompressSerial_ = 0;               // tells a finished job's late events from a newer job's
    long recompressCode_ = 0;
    long recompressCodec_ = -1;
    QString recompressError_;
};

} // namespace kestrova

namespace kestrova {
// The real control (players, views, writers) as every window creates it.
VideoCapX* createVideoCapX(QWidget* parent = nullptr);
} // namespace kestrova
