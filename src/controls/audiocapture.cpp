#include "controls/audiocapture_p.h"

#include <algorithm>
#include <cstdlib>

namespace kestrova {

AudioCaptureSession::~AudioCaptureSession()
{
    finish();
}

std::unique_ptr<AudioCaptureSession> AudioCaptureSession::open(const AudioInputDevice& input, const WaveFormat& format,
                                                               const QString& fileName, QString* error)
{
    std::unique_ptr<AudioCaptureSession> session(new AudioCaptureSession());
    session->format_ = format;
    session->input_ = SoundInputReader::open(input, {format.sampleRate, format.channels}, error);
    if (!session->input_)
        return nullptr;
    if (!fileName.isEmpty() && !session->wav_.open(fileName, format.sampleRate, format.channels, format.bitsPerSample)) {
        *error = session->wav_.errorString();
        return nullptr;
    }
    return session;
}

// A device that ends or fails stops the reading; the file keeps what came before.
void AudioCaptureSession::start()
{
    if (input_)
        input_->start([this](AudioBlock block) { take(std::move(block)); });
}

bool AudioCaptureSession::finish()
{
    if (input_)
        input_->stop();
    return wav_.close() && !writeFailed_;
}

// One block: volume, peak, and the file while appending.
void AudioCaptureSession::take(AudioBlock block)
{
    std::vector<qint16>& s16 = block.samples;
    const int volume = volume_;
    long peak = 0;
    for (qint16& sample : s16) {
        if (volume < 100)
            sample = qint16(sample * volume / 100);
        peak = std::max<long>(peak, std::min(std::abs(int(sample)), 32767));
    }
    peak_ = peak;
    if (!wav_.isOpen() || writeFailed_)
        return;
    if (!appending_) {
        wav_.keepCurrent();   // a pause leaves the header counting every sample appended
        return;
    }
    if (format_.bitsPerSample == 16) {
        writeFailed_ = !wav_.append(reinterpret_cast<const char*>(s16.data()), qint64(s16.size()) * 2);
        return;
    }
    bytes8_.resize(s16.size());
    for (size_t i = 0; i < s16.size(); ++i)
        bytes8_[i] = uint8_t((s16[i] >> 8) + 128);
    writeFailed_ = !wav_.append(reinterpret_cast<const char*>(bytes8_.data()), qint64(bytes8_.size()));
}

} // namespace kestrova
