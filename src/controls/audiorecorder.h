#pragma once
// The audio recorder: records a sound input to a WAV file, with pause and resume appending to the
// same file, and reports the input's peak level while it runs. The trigger monitor and the lesson
// voice track use one recorder held by the main window. Devices, lines and formats count from 0.
#include <QString>

#include <functional>
#include <memory>

namespace kestrova {

class AudioRecorder {
public:
    virtual ~AudioRecorder() = default;

    // Input devices, and the lines of the current device ("Microphone" where it has no finer ports).
    virtual long GetDeviceCount() const = 0;
    virtual QString GetDeviceName(long index) const = 0;
    virtual long GetDevice() const = 0;
    virtual bool SetDevice(long index) = 0;
    virtual long GetLineCount() const = 0;
    virtual QString GetLineName(long index) const = 0;
    virtual long GetLine() const = 0;
    virtual bool SetLine(long index) = 0;

    // Wave formats of a fixed table; entry 15 is 44,100 Hz, 16 bit, stereo.
    virtual long GetFormatCount() const = 0;
    virtual bool SetFormat(long index) = 0;
    virtual QString GetFormatName() const = 0;   // of the current format
    virtual long GetFormat() const = 0;

    virtual void SetFileType(long type) = 0;     // 0 = WAV
    virtual void SetFileName(const QString& fileName) = 0; // the next recording's file
    // Starts a recording of the current device and line into the file set. False when the
    // device cannot be opened or the file cannot be written. The file's time 0 is the instant
    // the call returns, whatever the device delivers first: sound it captured before is left
    // out, and a device slow to start leaves silence until its first sound.
    virtual bool Start(long mode, long bufferSize) = 0;
    // Ends the recording; the file is then complete. Harmless when nothing records. The sound
    // the device captured up to the call (or the pause before it) is taken into the file first,
    // however far the reading fell behind; events other than user input are served meanwhile.
    // False (with lastError()) when the file could not be completed or the microphone stopped
    // answering; a stop never waits on a silent device for longer than about a second, and the
    // file keeps the sound read before.
    virtual bool Stop() = 0;
    // Pause and Resume take effect at the instant of the call, to the sample, so that pictures
    // taken at the same instants stay in step with the sound.
    virtual bool Pause() = 0;                    // stops appending; the file stays open
    virtual bool Resume() = 0;                   // appends to the same file again
    virtual void GetPaused(bool& paused) const = 0; // true only while a recording is paused
    virtual void GetPeakLevel(long& level) const = 0; // 0 .. 32767 while recording
    virtual void SetSilenceLevel(long level) = 0;
    virtual void SetDetectSilence(bool on) = 0;
    virtual void SetVolume(long level) = 0;      // 0 .. 100

    virtual QString lastError() const { return {}; }
    // Runs on the window thread, once per recording, when the recording stops taking sound by
    // itself: the microphone ended or was unplugged, or the file cannot be written (a full disk).
    // The recording stays open until Stop, which completes the file with what it holds.
    virtual void setFailureHandler(std::function<void(const QString& why)> handler) { (void)handler; }
    // Whether the recording stopped taking sound because its file refused a write (a full disk),
    // not because of the microphone; false once it is stopped.
    virtual bool fileRefused() const { return false; }
};

// The recorder over the system's sound inputs (the virtual microphones when
// KESTROVA_TEST_DEVICES=1); null when no recorder can be made.
std::unique_ptr<AudioRecorder> createAudioRecorderComponent();

} // namespace kestrova
