#pragma once
// The camera side of a video control: the chosen device, input, standard and size, the
// connection, and the live pictures. A worker thread reads the device; its pictures reach the
// window thread through a one-frame slot and one queued call at a time. Window thread only.
#include "controls/cameradevices.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <memory>
#include <optional>

namespace kestrova {

class CaptureSession;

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
    void setAudioDeviceIndex(long index) { audioDevice_ = index; }
    long audioDeviceIndex() const { return audioDevice_; }
    void setFrameRate(double framesPerSecond) { frameRate_ = framesPerSecond; }
    double frameRate() const { return frameRate_; }
    void setPreviewOn(bool on) { previewOn_ = on; }
    // Chooses the capture format of that size (0 x 0: the device's default) and, when
    // connected, reconnects in it.
    void setVideoSize(long width, long height);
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

signals:
    void pictureArrived(const QImage& picture);  // a live picture to show
    void disconnected();                         // the view left its device
    void deviceLost(const QString& deviceName);  // after disconnected(): the device stopped

private:
    void deliver(quint64 session);
    void end(quint64 session, const QString& reason);

    long deviceIndex_ = -1;
    long input_ = -1;
    long standard_ = -1;
    long audioDevice_ = -1;
    double frameRate_ = 30;
    bool previewOn_ = true;
    QSize chosenSize_;                           // empty: the device's default
    std::optional<CameraDevice> connected_;
    std::unique_ptr<CaptureSession> session_;
    quint64 serial_ = 0;                         // tells the current session's events from older ones
    PreviewStats stats_;
};

} // namespace kestrova
