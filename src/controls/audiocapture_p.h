#pragma once
// Recording one sound input to a WAV file: the device is opened on the caller's thread, then its
// reader's worker takes each block in the wave format asked for, notes its peak and adds to the
// WAV file the samples that fall inside a stretch of appending. Stretches begin and end at
// instants of the steady clock, to the sample, so that a recording paused and resumed keeps in
// step with pictures taken at the same instants. Each sample goes where its capture time puts it
// in the recorded time: a device that starts late, or drops sound, leaves silence in the file,
// and sound a device hands over at once from earlier as it starts is placed where it was
// captured, so that it does not push the later sound back: the first quarter second the device
// delivers is held back for that.
// Private to the media layer.
#include "controls/cameradevices.h"
#include "controls/soundinput_p.h"
#include "controls/wavwriter_p.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kestrova {

struct WaveFormat {
    int sampleRate;     // Hz
    int bitsPerSample;  // 8 (unsigned) or 16 (signed)
    int channels;       // 1 or 2
};

class AudioCaptureSession {
public:
    using Clock = std::chrono::steady_clock;

    // Opens the device and, when `fileName` is not empty, creates the WAV file; null with `error`
    // set on failure. Nothing is appended until resumeAt().
    static std::unique_ptr<AudioCaptureSession> open(const AudioInputDevice& device, const WaveFormat& format,
                                                     const QString& fileName, QString* error);
    ~AudioCaptureSession(); // stops the worker and completes the file

    // Starts reading. `failed` runs once on the worker when the recording stops taking sound by
    // itself: the device ended, or the file cannot be written.
    void start(std::function<void(const QString& why)> failed = {});
    // Sound from `at` on is appended, until pauseAt().
    void resumeAt(Clock::time_point at);
    // Sound from `at` on is no longer appended; what came before it still is when it arrives.
    void pauseAt(Clock::time_point at);
    void setVolume(int percent) { volume_ = percent; }   // 0 .. 100, applied to the samples
    long peak() const { return peak_; }                   // 0 .. 32767, of the latest block
    // The recording ends at `at` (or at the pause before it): the device's sound up to that
    // instant is still taken as it arrives, which drained() tells.
    void endAt(Clock::time_point at);
    // As endAt(), at the place where the file holds `seconds` of sound, whenever it is called:
    // the file then holds exactly that, to the sample (seconds x rate, rounded). Sound placed
    // after it is never written, and finish() completes with silence a file the device left
    // shorter, unless the recording stopped taking sound. An endAt() before that place ends the
    // recording there.
    void endAtLength(double seconds);
    // Whether the sound up to the end has been taken, or the device ended, or delivered nothing
    // for SoundInputReader::kStopPatience meanwhile. A finish() after it waits on nothing more.
    bool drained() const;
    // Stops reading, then writes the file's sizes; false when the file could not be completed or
    // the device stopped answering (the file then holds the sound read before).
    bool finish();
    // Why the last finish() returned false, or why the file could not be written; empty when all went well.
    QString error() const;
    // Whether the file refused a write (a full disk): the recording stopped taking sound there.
    bool fileRefused() const { return writeFailed_; }

private:
    struct Stretch {
        Clock::time_point from, until;
        double startsAt;   // where its sound begins in the file, in sample frames
    };
    AudioCaptureSession() = default;
    double endInFile(const Stretch& closed) const;   // where its sound ends in the file, in sample frames
    void take(AudioBlock block);
    void hold(AudioBlock block);
    bool writeHeld();
    bool appendInStretches(const std::vector<qint16>& samples, Clock::time_point captured);
    bool appendAt(double position, const qint16* samples, size_t frames);
    bool appendSilence(size_t frames);
    bool append(const qint16* samples, size_t count);
    void fail(const QString& why);

    std::unique_ptr<SoundInputReader> input_;
    WaveFormat format_{};
    WavWriter wav_;                    // the worker's while it runs, the owner's after
    std::atomic<bool> writeFailed_{false}; // set by the worker
    bool deviceAnswered_ = true;       // the owner's: whether the reading ended when asked
    bool ending_ = false;              // the owner's: endAt() was called
    std::vector<uint8_t> bytes8_;      // the worker's: the 8-bit form of a block, for 8-bit files
    std::deque<AudioBlock> held_;      // the worker's while it runs: the device's first sound, not yet written
    Clock::time_point startHeldUntil_; // the worker's: the first sound is held until then
    std::function<void(const QString&)> failed_;
    std::atomic<bool> failureTold_{false};
    mutable std::mutex stretchesMutex_;
    std::vector<Stretch> stretches_;   // in time order; guarded by stretchesMutex_
    double stretchesEnd_ = 0;          // where the last closed stretch ends in the file; guarded too
    std::atomic<qint64> lengthFrames_{-1}; // set by endAtLength(): the file's length, in sample frames; -1: none
    std::atomic<int> volume_{100};
    std::atomic<long> peak_{0};
};

} // namespace kestrova
