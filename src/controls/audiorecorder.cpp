// The audio recorder over the system's sound inputs: one capture session at a time, opened at
// Start and finished at Stop. All calls come from the window thread; the session's worker reads
// the device and writes the file.
#include "controls/audiorecorder.h"

#include "controls/audiocapture_p.h"
#include "controls/cameradevices.h"
#include "controls/servingevents.h"
#include "controls/timedrecording.h"

#include <QObject>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>

namespace kestrova {

namespace {

// Five rates, each in 8-bit mono, 8-bit stereo, 16-bit mono and 16-bit stereo; entry 15 is
// 44,100 Hz, 16 bit, stereo.
constexpr std::array<int, 5> kRates = {8000, 11025, 22050, 44100, 48000};
constexpr int kFormatsPerRate = 4;
constexpr long kFormatCount = long(kRates.size()) * kFormatsPerRate;
// Every device is recorded as a whole: libavdevice does not tell its ports apart.
const QString kLineName = QStringLiteral("Microphone");

WaveFormat formatAt(long index)
{
    const int variant = int(index % kFormatsPerRate);
    return {kRates[size_t(index / kFormatsPerRate)], variant < 2 ? 8 : 16, variant % 2 == 0 ? 1 : 2};
}

QString formatName(const WaveFormat& format)
{
    const QString rate = QString::number(format.sampleRate);
    const QString grouped = rate.size() > 3 ? rate.left(rate.size() - 3) + ',' + rate.right(3) : rate;
    return QString("%1 Hz, %2 bit, %3").arg(grouped).arg(format.bitsPerSample).arg(format.channels == 1 ? "mono" : "stereo");
}

class DeviceAudioRecorder final : public AudioRecorder {
public:
    long GetDeviceCount() const override { return long(audioInputDevices().size()); }
    QString GetDeviceName(long index) const override { return audioInputDevices().value(index).name; }
    long GetDevice() const override { return audioInputIndexOf(chosen_, audioInputDevices()); }
    bool SetDevice(long index) override
    {
        const std::optional<AudioInputDevice> chosen = audioInputAt(index);
        if (!chosen)
            return false;
        chosen_ = chosen;
        line_ = 0;
        return true;
    }
    long GetLineCount() const override { return GetDeviceCount() > 0 ? 1 : 0; }
    QString GetLineName(long index) const override { return index == 0 && GetLineCount() > 0 ? kLineName : QString(); }
    long GetLine() const override { return line_; }
    bool SetLine(long index) override
    {
        if (index < 0 || index >= GetLineCount())
            return false;
        line_ = index;
        return true;
    }

    long GetFormatCount() const override { return kFormatCount; }
    bool SetFormat(long index) override
    {
        if (index < 0 || index >= kFormatCount)
            return false;
        format_ = index;
        return true;
    }
    QString GetFormatName() const override { return formatName(formatAt(format_)); }
    long GetFormat() const override { return format_; }

    void SetFileType(long) override {} // every recording is a WAV file
    void SetFileName(const QString& fileName) override { fileName_ = fileName; }

    // The two numbers (a mode and a buffer size) are not needed: the device's blocks are
    // appended as they come, about a hundredth of a second each.
    bool Start(long, long) override
    {
        if (ending_) {
            error_ = "the previous recording is still being completed";
            return false;
        }
        Stop();
        const QList<AudioInputDevice> devices = audioInputDevices();
        if (devices.isEmpty()) {
            error_ = "no sound input";
            return false;
        }
        session_ = AudioCaptureSession::open(devices[audioInputIndexOf(chosen_, devices)], formatAt(format_),
                                             fileName_, &error_);
        if (!session_)
            return false;
        session_->setVolume(volume_);
        const quint64 recording = ++recordingSerial_;
        session_->start([this, recording](const QString& why) {
            // On the worker, which stops before the recorder and its notices go.
            QMetaObject::invokeMethod(&notices_, [this, recording, why] { failedByItself(recording, why); },
                                      Qt::QueuedConnection);
        });
        session_->resumeAt(Clock::now());
        return true;
    }
    bool Stop() override
    {
        paused_ = false;
        if (!session_ || ending_)
            return true;   // nothing records, or an earlier Stop is still taking the last sound
        // The device may still hold sound captured before this instant (the reader falls behind on
        // a busy machine): it is taken into the file before the file is completed.
        session_->endAt(Clock::now());
        ++recordingSerial_;   // a notice of the device's end while it drains is no failure
        ending_ = true;
        serveEventsUntil([this] { return session_->drained(); }, QEventLoop::ExcludeUserInputEvents);
        ending_ = false;
        const bool complete = session_->finish();
        if (!complete) {
            const QString why = session_->error();
            error_ = why.isEmpty() ? QString("the sound file could not be completed") : why;
        }
        session_.reset();
        ++recordingSerial_;
        return complete;
    }
    // The recording ends where its file holds `seconds` of sound.
    void endAtLength(double seconds)
    {
        if (session_ && !ending_)
            session_->endAtLength(seconds);
    }
    bool Pause() override
    {
        if (!session_ || paused_)
            return false;
        session_->pauseAt(Clock::now());
        paused_ = true;
        return true;
    }
    bool Resume() override
    {
        if (!session_ || !paused_)
            return false;
        session_->resumeAt(Clock::now());
        paused_ = false;
        return true;
    }
    void GetPaused(bool& paused) const override { paused = paused_; }
    void GetPeakLevel(long& level) const override { level = session_ ? session_->peak() : 0; }
    // Silence detection changes nothing in the file: every recorded block is kept.
    void SetSilenceLevel(long level) override { silenceLevel_ = level; }
    void SetDetectSilence(bool on) override { detectSilence_ = on; }
    void SetVolume(long level) override
    {
        volume_ = int(std::clamp(level, 0L, 100L));
        if (session_)
            session_->setVolume(volume_);
    }

    QString lastError() const override { return error_; }
    void setFailureHandler(std::function<void(const QString&)> handler) override { failureHandler_ = std::move(handler); }
    bool fileRefused() const override { return session_ && session_->fileRefused(); }

private:
    using Clock = std::chrono::steady_clock;

    void failedByItself(quint64 recording, const QString& why)
    {
        if (recording != recordingSerial_ || !session_)
            return;   // that recording was stopped meanwhile
        error_ = why;
        if (failureHandler_)
            failureHandler_(why);
    }

    std::optional<AudioInputDevice> chosen_;   // none: the first input
    long line_ = 0;
    long format_ = 15;
    QString fileName_;     // empty: levels only, no file
    int volume_ = 100;     // percent
    long silenceLevel_ = 0;
    bool detectSilence_ = false;
    bool paused_ = false;
    bool ending_ = false;  // a Stop waits for the last sound
    QString error_;
    std::function<void(const QString&)> failureHandler_;
    quint64 recordingSerial_ = 0;  // tells a late notice of an earlier recording apart
    QObject notices_;              // window thread: the workers' notices are posted to it
    std::unique_ptr<AudioCaptureSession> session_; // while a recording runs; goes before notices_
};

} // namespace

std::unique_ptr<AudioRecorder> createAudioRecorderComponent()
{
    return std::make_unique<DeviceAudioRecorder>();
}

void endAtLength(AudioRecorder& recorder, double seconds)
{
    if (auto* device = dynamic_cast<DeviceAudioRecorder*>(&recorder))
        device->endAtLength(seconds);
}

} // namespace kestrova
