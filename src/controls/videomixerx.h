#pragma once
// The layered video mixer control: several videos, each on its own layer with its own place,
// size, opacity, position and rate, played on one clock and shown blended into one picture,
// which can be captured to a new file. The operations keep the names and argument order callers
// know; the end of a layer is a signal. Places and sizes are pixels of the control, positions
// milliseconds, opacity 0.0 (clear) .. 1.0 (opaque).
#include <QString>
#include <QWidget>

namespace kestrova {

class VideoMixerX : public QWidget {
    Q_OBJECT
public:
    explicit VideoMixerX(QWidget* parent = nullptr) : QWidget(parent) {}

    // Kept for callers that set them; neither changes what the mixer does.
    long DebugMode() const { return debugMode_; }
    void setDebugMode(long mode) { debugMode_ = mode; }
    long MonitorIndex() const { return monitorIndex_; }
    void setMonitorIndex(long index) { monitorIndex_ = index; }

    // Codec of the next capture, by its name in the writers' codec table or the first word of
    // it ("DV" = "DV Video Encoder"); empty or unknown = uncompressed.
    QString VideoCompressor() const { return videoCompressor_; }
    void setVideoCompressor(const QString& name) { videoCompressor_ = name; }

    // The rate the mix is captured at, frames per second.
    virtual double FramesPerSecond() const = 0;

    virtual void Init() = 0;     // an empty mixer: no layers, nothing captured
    virtual void Run() = 0;      // shows the mix in the control
    virtual void Cleanup() = 0;  // finishes a capture, stops and removes every layer

    // Opens a video on a new layer over the others, stopped on its first frame, at its own size
    // at 0,0, opaque, rate 1.0. Layers are silent; PlayAudio is accepted and ignored. Returns
    // the layer number (0, 1, ... in the order added), -1 when the file cannot be opened.
    virtual long AddVideoLayer(const QString& Filename, long PlayAudio) = 0;
    virtual void ModifyAlpha(long LayerID, float AlphaValue) = 0;
    virtual void ModifyPosition(long LayerID, float Left, float Top, float Width, float Height) = 0;
    virtual void SetAudioVolume(long LayerID, long Volume) = 0;   // 0 .. 100
    virtual double VLGetFrameCount(long LayerID) const = 0;
    // The video's length in ms and the frame the layer shows (0 .. count - 1): with the frame
    // count they place the shown frame on the layer's time line, frame i at i x length / count.
    virtual double VLGetDuration(long LayerID) const = 0;
    virtual qint64 VLGetShownFrame(long LayerID) const = 0;

    virtual long VLStart(long LayerID) = 0;   // 1 = the layer plays, 0 = it cannot
    virtual void VLPause(long LayerID) = 0;   // halts the layer where it is
    virtual void VLStop(long LayerID) = 0;    // halts the layer where it is
    // -1 returns the position without moving; any other value moves there (clamped to the
    // video) and shows the frame for it, and returns the new position.
    virtual double VLSeek(long LayerID, double NewPosMS) = 0;
    virtual long VLSetRate(long LayerID, double NewRate) = 0;     // 1 when the rate was taken

    // Writes the mix to Filename (AVI, through the shared writer) from now until StopCapture,
    // Cleanup or the end of the control. 1 when capture started.
    virtual long StartCapture(const QString& Filename) = 0;
    virtual void StopCapture() = 0;           // finishes the file; harmless with none running

signals:
    void Complete(long LayerID);              // a playing layer reached its end and halted

private:
    long debugMode_ = 0;
    long monitorIndex_ = 0;
    QString videoCompressor_;
};

// The real mixer as every window creates it.
VideoMixerX* createVideoMixerX(QWidget* parent = nullptr);

} // namespace kestrova
