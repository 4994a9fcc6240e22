#pragma once
// The sound of a video file as 16-bit stereo PCM at 44.1 or 48 kHz, decoded in chunks from
// any time on. Not thread-safe: one owner at a time.
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace kestrova {

// Sample rates sound devices make, from the 4 kHz of the oldest to the 768 kHz of studio
// converters. A header stating another is damaged: resampling 1 Hz to 44.1 kHz would turn every
// sample into a second of sound, a clip of a few MB into GBs.
constexpr int kLeastDeviceSampleRate = 4000;
constexpr int kMostDeviceSampleRate = 768000;
constexpr bool isDeviceSampleRate(long long hz)
{
    return hz >= kLeastDeviceSampleRate && hz <= kMostDeviceSampleRate;
}

// Whom to tell that a file's sound is damaged and left out (its header states a rate no device
// makes), once per file however often cuts, exports and playback open it: `tell` receives the
// file's path, on the thread that opened the sound. Setting it starts the count of files told
// anew; an empty one tells no one.
void setDamagedSoundTeller(std::function<void(const QString& path)> tell);

class AudioDecoder {
public:
    static constexpr int kChannels = 2;
    static constexpr int kBytesPerFrame = kChannels * 2; // interleaved signed 16-bit

    AudioDecoder();
    ~AudioDecoder();
    // Opens the first audio stream of a regular local file; false when there is none, or when
    // its stated sample rate is no device's (damaged sound: the file is then one without sound).
    bool open(const QString& path);
    int sampleRate() const; // 44100 for 44.1 kHz families, else 48000
    // The next chunk starts at `ms` (the part of the first decoded frame before it is dropped).
    bool seek(double ms);
    // The next chunk of PCM; empty at the end of the stream or on an error.
    QByteArray next();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrova
