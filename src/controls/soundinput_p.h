#pragma once
// Reading one sound input device (PulseAudio, ALSA, or a virtual test source) on a worker
// thread: each block arrives as interleaved signed 16-bit samples in one format, with the time
// it was read. The camera recorder and the audio recorder both read their devices through it.
// Private to the media layer.
#include "controls/cameradevices.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrova {

struct AudioBlock {
    std::vector<qint16> samples;                     // interleaved, `channels` per sample frame
    // When the device captured the block's last sample: a block read late (the reader fell
    // behind on a busy machine) keeps the time its sound was made, not the time it was read.
    std::chrono::steady_clock::time_point captured;
};

// The form of the samples read. Both set: a real device is asked for them and any device's
// sound is converted to them (a mono input keeps its full level in both stereo channels). Left
// at 0: the device's own rate and channels, stereo at most.
struct SoundFormat {
    int sampleRate = 0;   // Hz
    int channels = 0;     // 1 or 2
};

class SoundInputReader {
public:
    // Opens the device without starting to read; null with `error` set on failure.
    static std::unique_ptr<SoundInputReader> open(const AudioInputDevice& device, const SoundFormat& format,
                                                  QString* error);
    ~SoundInputReader();   // stops as stop() does

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }  // 1 or 2

    // Starts reading (once); `block` runs on the worker for each block, `ended` (when given) once
    // with the reason when the device stops delivering before stop().
    void start(std::function<void(AudioBlock)> block, std::function<void(const QString&)> ended = {});
    // Ends the reading: no call comes after it returns. Any thread, any number of times. A worker
    // that does not end within `patience` is held in the device (some inputs wait in a read
    // whatever they are told); it is left to end by itself with what it owns, and this returns
    // false. True when the reading ended.
    bool stop(std::chrono::milliseconds patience = kStopPatience);
    // How long a stop waits for a worker held in the device before leaving it behind.
    static constexpr std::chrono::milliseconds kStopPatience{1000};

    // The reading goes on until the device has delivered the sound it captured up to `instant`,
    // then ends by itself (ended() turns true), as it does when the device ends or fails.
    void endAfter(std::chrono::steady_clock::time_point instant);
    bool ended() const;
    // When the device last delivered a block (or the reading began).
    std::chrono::steady_clock::time_point lastDelivery() const;

private:
    struct Shared;
    SoundInputReader();

    std::shared_ptr<Shared> shared_;   // the worker holds it too, so it may outlive the reader
    int sampleRate_ = 0;
    int channels_ = 0;
    std::mutex stopping_;   // stop() may come from two threads at once
    std::thread worker_;
    bool answered_ = true;  // whether the last stop saw the worker end
};

} // namespace kestrova
