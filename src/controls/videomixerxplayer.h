#pragma once
// The mixer over FrameSource: each layer reads its own file frame-exactly; playing layers take
// their frames from a decode-ahead worker each, timed by one clock shared by all layers; the
// blended mix is shown and, while capturing, handed to the capture worker at FramesPerSecond.
// Everything here runs on the window thread except the decode and capture workers.
#include "controls/framesource.h"
#include "controls/picturepool.h"
#include "controls/videomixerx.h"

#include <QImage>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace kestrova {

class MixCapture;

// Monotonic wall time, ms: the mixer's one clock.
using MixClock = std::function<double()>;

class VideoMixerXPlayer : public VideoMixerX {
    Q_OBJECT
public:
    // Defaults: openFrameSource and a steady wall clock.
    explicit VideoMixerXPlayer(QWidget* parent = nullptr, FrameSourceFactory openSource = {}, MixClock clock = {});
    ~VideoMixerXPlayer() override;

    double FramesPerSecond() const override { return kFramesPerSecond; }
    void Init() override;
    void Run() override;
    void Cleanup() override;
    long AddVideoLayer(const QString& Filename, long PlayAudio) override;
    void ModifyAlpha(long LayerID, float AlphaValue) override;
    void ModifyPosition(long LayerID, float Left, float Top, float Width, float Height) override;
    void SetAudioVolume(long LayerID, long Volume) override;
    double VLGetFrameCount(long LayerID) const override;
    double VLGetDuration(long LayerID) const override;
    qint64 VLGetShownFrame(long LayerID) const override { return std::max<qint64>(shownFrame(LayerID), 0); }
    long VLStart(long LayerID) override;
    void VLPause(long LayerID) override;
    void VLStop(long LayerID) override;
    double VLSeek(long LayerID, double NewPosMS) override;
    long VLSetRate(long LayerID, double NewRate) override;
    long StartCapture(const QString& Filename) override;
    void StopCapture() override;

    // The largest layer side, pixels: a layer is scaled whole before it is blended.
    static constexpr int kMaxLayerSide = 4096;
    static constexpr double kFramesPerSecond = 30;

    // State for tests and the benchmark.
    QImage mixedPicture() const { return mix_; }
    qint64 mixesComposed() const { return mixesComposed_; }
    qint64 capturedFrames() const { return capturedFrames_; }
    qint64 shownFrame(long layerId) const;     // -1 for no such layer
    bool isPlaying(long layerId) const;
    QRect layerRect(long layerId) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Layer;
    Layer* layer(long id) const;
    double positionOf(const Layer& layer) const;
    static QRect placeOf(const Layer& layer);
    void syncShownSize(Layer& layer);
    void showFrame(Layer& layer, qint64 index);
    void halt(Layer& layer);
    void restartWorker(Layer& layer);
    void compose();
    void onTick();
    bool advance(long id);
    void writeDueCaptureFrames();
    void updateTicking();

    FrameSourceFactory openSource_;
    MixClock clock_;
    std::vector<std::unique_ptr<Layer>> layers_; // index = layer number
    bool running_ = false;                       // Run: the mix is shown
    QImage mix_;                                 // the last composed mix, the control's size
    PicturePool mixes_;                          // mix_ and the ones before it, for their memory
    qint64 mixesComposed_ = 0;
    QTimer tick_;                                // polls the clock while anything plays or captures

    std::unique_ptr<MixCapture> capture_;        // exists while capturing
    double captureStartMs_ = 0;                  // clock time of the first captured frame
    qint64 capturedFrames_ = 0;                  // frames handed to capture_ so far
};

} // namespace kestrova
