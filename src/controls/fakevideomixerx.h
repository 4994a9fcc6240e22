#pragma once
// A scriptable stand-in for the mixer, for tests of its callers: it records every call, keeps
// each layer's state as the calls leave it, and plays nothing. Positions move only by VLSeek
// or by the test; the end of a layer is raised by the test.
#include "controls/videomixerx.h"

#include <QList>
#include <QRectF>
#include <QSet>
#include <QStringList>

namespace kestrova {

class FakeVideoMixerX : public VideoMixerX {
    Q_OBJECT
public:
    struct Layer {
        QString fileName;
        double frameCount = 0;
        double durationMs = 0;
        double positionMs = 0;
        double rate = 1.0;
        float alpha = 1.0f;
        QRectF place;          // as last passed to ModifyPosition; the video's size at 0,0 before
        long volume = 100;
        bool playing = false;
    };
    struct Script {
        double frameCount = 300;
        double durationMs = 10000;
        double width = 320;
        double height = 240;
    };

    explicit FakeVideoMixerX(QWidget* parent = nullptr);

    Script script;              // what the next AddVideoLayer opens
    QSet<QString> failingFiles; // AddVideoLayer of these answers -1
    QStringList calls;          // every operation but the VLGet... queries, e.g. "VLSeek(1, 436)", "VLSeek(1, -1)"
    QList<Layer> layers;        // index = layer number
    QString captureFile;        // the running capture's file; empty when none runs
    QString capturedCompressor; // VideoCompressor when the capture started
    bool running = false;       // Run was called since the last Init or Cleanup

    double FramesPerSecond() const override { return 30; }
    void Init() override;
    void Run() override;
    void Cleanup() override;
    long AddVideoLayer(const QString& Filename, long PlayAudio) override;
    void ModifyAlpha(long LayerID, float AlphaValue) override;
    void ModifyPosition(long LayerID, float Left, float Top, float Width, float Height) override;
    void SetAudioVolume(long LayerID, long Volume) override;
    double VLGetFrameCount(long LayerID) const override;
    double VLGetDuration(long LayerID) const override;
    qint64 VLGetShownFrame(long LayerID) const override;   // the frame nearest the layer's position
    long VLStart(long LayerID) override;
    void VLPause(long LayerID) override;
    void VLStop(long LayerID) override;
    double VLSeek(long LayerID, double NewPosMS) override;
    long VLSetRate(long LayerID, double NewRate) override;
    long StartCapture(const QString& Filename) override;
    void StopCapture() override;

    // Test control: the layer reaches its end as playing would (halted at its duration) and
    // raises Complete at once.
    void finishLayer(long LayerID);

private:
    Layer* layer(long id);
    void log(const QString& call) { calls << call; }
};

} // namespace kestrova
