#pragma once
// Reading one audio input device (PulseAudio, ALSA, or a virtual test source) on a worker
// thread: each block arrives as interleaved signed 16-bit samples with the time it was read.
// Private to the media layer.
#include "controls/cameradevices.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrova {

struct AudioBlock {
    std::vector<qint16> samples;                     // interleaved, `channels` per sample frame
    std::chrono::steady_clock::time_point captured;  // when the block's last sample arrived
};

class AudioCaptureSession {
public:
    // Opens the device without starting to read; null with `error` set on failure.
    static std::unique_ptr<AudioCaptureSession> open(const AudioInputDevice& device, QString* error);
    ~AudioCaptureSession();   // stops the worker and waits for it

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }  // 1 or 2

    // Starts reading; `block` runs on the worker for each block, `ended` once when the device
    // stops delivering.
    void start(std::function<void(AudioBlock)> block, std::function<void(const QString&)> ended);
    void stop();              // waits for the worker; no call comes after it returns. Any thread.

private:
    struct Device;
    AudioCaptureSession();
    void run();

    std::unique_ptr<Device> device_;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::function<void(AudioBlock)> block_;
    std::function<void(const QString&)> ended_;
    std::atomic<bool> stop_{false};
    std::mutex stopping_;   // stop() may come from two threads at once
    std::thread worker_;
};

} // namespace kestrova
