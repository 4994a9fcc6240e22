#pragma once
// Recording one sound input to a WAV file: the device is opened on the caller's thread, then its
// reader's worker takes each block in the wave format asked for, notes its peak and, while
// appending, adds it to the WAV file. Private to the media layer.
#include "controls/cameradevices.h"
#include "controls/soundinput_p.h"
#include "controls/wavwriter_p.h"

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

namespace kestrova {

struct WaveFormat {
    int sampleRate;     // Hz
    int bitsPerSample;  // 8 (unsigned) or 16 (signed)
    int channels;       // 1 or 2
};

class AudioCaptureSession {
public:
    // Opens the device and, when `fileName` is not empty, creates the WAV file; null with `error`
    // set on failure. Nothing is appended until start().
    static std::unique_ptr<AudioCaptureSession> open(const AudioInputDevice& device, const WaveFormat& format,
                                                     const QString& fileName, QString* error);
    ~AudioCaptureSession(); // stops the worker and completes the file

    void start();
    void setAppending(bool on) { appending_ = on; }
    bool appending() const { return appending_; }
    void setVolume(int percent) { volume_ = percent; }   // 0 .. 100, applied to the samples
    long peak() const { return peak_; }                   // 0 .. 32767, of the latest block
    // Stops reading, then writes the file's sizes; false when the file could not be completed.
    bool finish();
    // Why the file could not be written or completed; empty when it could.
    QString fileError() const { return wav_.errorString(); }

private:
    AudioCaptureSession() = default;
    void take(AudioBlock block);

    std::unique_ptr<SoundInputReader> input_;
    WaveFormat format_{};
    WavWriter wav_;                    // the worker's while it runs, the owner's after
    bool writeFailed_ = false;         // the worker's while it runs
    std::vector<uint8_t> bytes8_;      // the worker's: the 8-bit form of a block, for 8-bit files
    std::atomic<bool> appending_{false};
    std::atomic<int> volume_{100};
    std::atomic<long> peak_{0};
};

} // namespace kestrova
