#pragma once
// Reading one camera on a worker thread: the device is opened on the caller's thread, then a
// worker reads, decodes and converts each picture and leaves it in a one-frame slot that the
// window thread takes from. Private to the media layer.
#include "controls/avowners_p.h"
#include "controls/cameradevices.h"
#include "controls/v4l2query_p.h"

#include <QImage>
#include <QSize>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace kestrova {

struct CapturedFrame {
    QImage picture;                                  // Format_RGB32, native size
    QSize displaySize;                               // the size it shows at, its pixels' shape applied
    std::chrono::steady_clock::time_point captured;  // when the device handed the picture over
};

// Holds the newest picture only: a picture not yet taken when the next one arrives is replaced
// (and counted), so a slow window thread sees fewer frames but never a growing queue.
class LatestFrameSlot {
public:
    // True when the slot was empty: the reader has not been told of a waiting picture yet.
    bool put(CapturedFrame frame);
    std::optional<CapturedFrame> take();
    long takeReplaced();                 // pictures replaced since the last call

private:
    mutable std::mutex mutex_;
    std::optional<CapturedFrame> frame_; // guarded by mutex_
    long replaced_ = 0;                  // guarded by mutex_
};

// Takes every picture (or every compressed packet) a session reads, on the session's worker.
// The calls must not block: a recording queues what it is offered or counts it dropped.
// `deviceSeconds` is the device's own time stamp (NaN when it gives none): it spaces the
// pictures evenly where their arrival jitters or comes in bursts.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual bool wantsPackets() const = 0;
    virtual void offerPicture(const QImage& picture, std::chrono::steady_clock::time_point captured,
                              double deviceSeconds) = 0;
    virtual void offerPacket(const AVPacket& packet, std::chrono::steady_clock::time_point captured,
                             double deviceSeconds) = 0;
};

struct CaptureRequest {
    CameraDevice device;
    QSize size;              // empty: the device's default
    QString rate;            // frames per second ("30", "30000/1001", "29.97"); empty: default
    QString pixelFormat;     // the format row's pixel format; empty: the driver picks
    QString virtualSource;   // the lavfi graph of a virtual camera's chosen format
    long input = -1;         // V4L2 input; -1 leaves it as it is
    QString standard;        // V4L2 standard name; empty leaves it as it is
};

// What a camera view asks for: a row of its format table (a row with no rate and pixel format
// stands for the first row of its size; no size for the device's default), the frame rate it
// aims at (0: the row's own), and the input and standard by their index.
struct CaptureChoice {
    CaptureFormat format;
    double framesPerSecond = 0;
    long input = -1;
    long standard = -1;
};

// What a device answers about itself, read once per connection.
struct DeviceAnswers {
    QList<CaptureFormat> rows;
    QStringList inputs;
    QStringList standards;
    std::function<v4l2::AnnouncedRates(const CaptureFormat& row)> ratesOf; // V4L2 only
};

// The row of `rows` a choice opens: the row of its size, rate and pixel format, else the first
// of its size; nothing when no row has its size.
std::optional<qsizetype> rowOfChoice(const QList<CaptureFormat>& rows, const CaptureFormat& chosen);
// The rate to ask a device for: the target when the device announces it (or a range holding
// it), else the slowest announced rate above it (never fewer pictures than asked), else the
// fastest; the row's own rate when there is no target or the device announces none.
QString rateToAsk(const v4l2::AnnouncedRates& announced, double target, const QString& rowRate);
// The device opened in the chosen row: a virtual camera's constant source of that row (its
// first row when none has the size), a V4L2 node in the row's size, pixel format and a rate
// fitted to the target; just the size when no row has it.
CaptureRequest captureRequestFor(const CameraDevice& device, const DeviceAnswers& answers, const CaptureChoice& choice);
// The options FFmpeg's device input is opened with, by name; none for a virtual camera.
QList<std::pair<QByteArray, QByteArray>> deviceOptions(const CaptureRequest& request);

class CaptureSession {
public:
    // Opens the device without starting to read; null with `error` set on failure.
    static std::unique_ptr<CaptureSession> open(const CaptureRequest& request, QString* error);
    ~CaptureSession(); // stops the worker and waits for it (at most about one frame time)

    // The picture size the device announced (the requested one when it announced none).
    QSize size() const { return size_; }

    // Starts reading. `frameWaiting` runs on the worker when the slot turns full; `ended` runs
    // once on the worker when the device stops delivering (unplugged, failed, at its end).
    void start(std::function<void()> frameWaiting, std::function<void(const QString&)> ended);
    LatestFrameSlot& slot() { return slot_; }

    // Hands every picture or packet to `sink` from now on; null stops. When this returns, the
    // previous sink is no longer called.
    void setSink(FrameSink* sink);
    // The parameters of the packets a sink is offered (the device's stream, or the virtual
    // camcorder's DV), and whether they are DV or MJPEG that a file can carry unchanged.
    const AVCodecParameters* packetParameters() const;
    bool deliversCompressedPackets() const;
    // The rate the device announced, else the rate it was opened at; 0/0 when neither is known.
    AVRational frameRate() const { return rate_; }
    // The shape of the pictures' pixels, as the latest picture states it (before the first, as
    // the device announced it); 0/1 when unknown (square).
    AVRational sampleAspect() const { return sampleAspect_; }

private:
    struct Device;
    CaptureSession();
    void run();
    void offer(const AVPacket& packet, std::chrono::steady_clock::time_point captured);
    void offer(const AVFrame& frame, const QImage& picture, std::chrono::steady_clock::time_point captured);

    std::unique_ptr<Device> device_;     // FFmpeg objects; the worker's alone once started
    QSize size_;
    AVRational rate_{0, 0};
    std::atomic<AVRational> sampleAspect_{AVRational{0, 1}}; // written by the worker once started
    LatestFrameSlot slot_;
    std::function<void()> frameWaiting_;
    std::function<void(const QString&)> ended_;
    std::mutex sinkMutex_;
    FrameSink* sink_ = nullptr;          // guarded by sinkMutex_
    std::atomic<bool> stop_{false};      // set by the owner, read by the worker and FFmpeg
    std::thread worker_;
};

} // namespace kestrova
