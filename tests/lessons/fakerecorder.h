/*
 * Stands in for a microphone by timing instead of capturing: the stretches between Start, Pause,
 * Resume and Stop are added up in milliseconds, and Stop turns the sum into that much zeroed
 * sound. The file name must be set before Stop, because the file is opened only then. Control
 * calls are also logged in order, so a test can check what its caller did.
 */
#pragma once
// A voice recorder for lesson tests: records "silence" for as long as it is recording (not
// while paused) and writes it as a 44,100 Hz, 16-bit stereo WAV file when stopped.
#include "controls/audiorecorder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QtEndian>

namespace kestrova::test {

class FakeRecorder : public AudioRecorder {
public:
    QStringList lines{"Line In", "Microphone"};
    // Holds SetLine, Start, Pause, Resume and effective Stop calls; the other setters leave no
    // entry.
    QStringList calls;
    long selectedLine = 0;

    long GetDeviceCount() const override { return 1; }
    QString GetDeviceName(long) const override { return "Test Microphone"; }
    long GetDevice() const override { return 0; }
    bool SetDevice(long) override { return true; }
    long GetLineCount() const override { return lines.size(); }
    // An index outside the list gives an empty name.
    QString GetLineName(long index) const override { return lines.value(index); }
    long GetLine() const override { return selectedLine; }
    bool SetLine(long index) override { calls << QString("SetLine(%1)").arg(index); selectedLine = index; return true; }
    long GetFormatCount() const override { return 16; }
    bool SetFormat(long) override { return true; }
    QString GetFormatName() const override { return "44,100 Hz, 16 Bit, Stereo"; }
    long GetFormat() const override { return 15; }
    void SetFileType(long) override {}
    void SetFileName(const QString& fileName) override { file_ = fileName; }
    bool Start(long, long) override
    {
        calls << "Start";
        recordedMs_ = 0;
        running_ = true;
        paused_ = false;
        clock_.start();
        return true;
    }
    bool Stop() override
    {
        // A repeated Stop neither logs nor rewrites the file.
        if (!running_)
            return true;
        calls << "Stop";
        takeTime();
        running_ = false;
        return writeFile();
    }
    bool Pause() override
    {
        calls << "Pause";
        // Must come before paused_ is set, or the stretch just recorded would not be counted.
        takeTime();
        paused_ = running_;
        return true;
    }
    bool Resume() override
    {
        calls << "Resume";
        paused_ = false;
        // Restarting here keeps the length of the pause out of the total.
        clock_.start();
        return true;
    }
    void GetPaused(bool& paused) const override { paused = running_ && paused_; }
    void GetPeakLevel(long& level) const override { level = 0; }
    void SetSilenceLevel(long) override {}
    void SetDetectSilence(bool) override {}
    void SetVolume(long) override {}

private:
    void takeTime()
    {
        if (running_ && !paused_)
            recordedMs_ += clock_.elapsed();
        clock_.start();
    }
    bool writeFile() const
    {
        // Multiplied in 64 bits before dividing: 1500 ms gives 66150 frames, hence 264600 bytes at
        // 4 per stereo frame.
        const quint32 frames = quint32(recordedMs_ * 44100 / 1000);
        const quint32 bytes = frames * 4;
        QByteArray wav("RIFF");
        auto put32 = [&](quint32 v) { wav.append(reinterpret_cast<const char*>(&(v = qToLittleEndian(v))), 4); };
        auto put16 = [&](quint16 v) { wav.append(reinterpret_cast<const char*>(&(v = qToLittleEndian(v))), 2); };
        // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36.
        put32(36 + bytes);
        wav.append("WAVEfmt ");
        put32(16); put16(1); put16(2); put32(44100); put32(44100 * 4); put16(4); put16(16);
        wav.append("data");
        put32(bytes);
        wav.append(QByteArray(int(bytes), '\0'));
        QFile out(file_);
        // A short write fails too, and Stop passes that result on.
        return out.open(QIODevice::WriteOnly) && out.write(wav) == wav.size();
    }

    QString file_;
    QElapsedTimer clock_;
    qint64 recordedMs_ = 0;
    bool running_ = false, paused_ = false;
};

} // namespace kestrova::test
