#include "controls/audiocapture_p.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kestrova {

namespace {

const QString kNoAnswer = QStringLiteral("the microphone stopped answering");
// How far a block may land from the place its capture time gives before it is moved there: the
// capture times of a steady device wander by less, so its sound is written as it comes.
constexpr double kPlacementSlackSeconds = 0.005;
// How long the device's first sound is held before it is written: a device that hands over at
// its start, at once, sound it captured earlier shows it only block by block, each one moving the
// ones before it back. Later sound is written as it comes, so that a file the disk refuses ends
// with the sound of that instant.
constexpr auto kStartHeld = std::chrono::milliseconds(250);

// How many of a block's `frames` sample frames came before `instant`, when its last one
// arrived at `captured`.
size_t framesBefore(AudioCaptureSession::Clock::time_point instant, AudioCaptureSession::Clock::time_point captured,
                    size_t frames, int sampleRate)
{
    const double secondsAfterInstant = std::chrono::duration<double>(captured - instant).count();
    const double index = double(frames) - secondsAfterInstant * sampleRate;   // of the frame at `instant`
    return size_t(std::clamp(std::ceil(index - 1), 0.0, double(frames)));
}

} // namespace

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

void AudioCaptureSession::start(std::function<void(const QString&)> failed)
{
    failed_ = std::move(failed);
    if (input_)
        input_->start([this](AudioBlock block) { take(std::move(block)); }, [this](const QString& why) { fail(why); });
}

void AudioCaptureSession::resumeAt(Clock::time_point at)
{
    std::lock_guard lock(stretchesMutex_);
    if (stretches_.empty() || stretches_.back().until != Clock::time_point::max())
        stretches_.push_back({at, Clock::time_point::max(), stretchesEnd_});
}

void AudioCaptureSession::pauseAt(Clock::time_point at)
{
    std::lock_guard lock(stretchesMutex_);
    if (stretches_.empty() || stretches_.back().until != Clock::time_point::max())
        return;
    Stretch& last = stretches_.back();
    last.until = std::max(at, last.from);
    stretchesEnd_ = endInFile(last);
}

double AudioCaptureSession::endInFile(const Stretch& closed) const
{
    return closed.startsAt + std::chrono::duration<double>(closed.until - closed.from).count() * format_.sampleRate;
}

void AudioCaptureSession::endAt(Clock::time_point at)
{
    pauseAt(at);
    Clock::time_point end = at;
    {
        std::lock_guard lock(stretchesMutex_);
        if (!stretches_.empty()) {
            Stretch& last = stretches_.back();
            if (last.until > at) {   // an end set ahead by endAtLength() comes earlier
                last.until = std::max(at, last.from);
                stretchesEnd_ = endInFile(last);
            }
            end = last.until;
        }
    }
    ending_ = true;
    if (input_)
        input_->endAfter(end);
}

void AudioCaptureSession::endAtLength(double seconds)
{
    const qint64 frames = std::llround(seconds * format_.sampleRate);
    Clock::time_point at = Clock::now();   // a paused recording ends at its pause
    {
        std::lock_guard lock(stretchesMutex_);
        if (!stretches_.empty() && stretches_.back().until == Clock::time_point::max()) {
            const Stretch& open = stretches_.back();
            at = open.from + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>((double(frames) - open.startsAt) / format_.sampleRate));
        }
    }
    lengthFrames_ = frames;
    endAt(at);
}

bool AudioCaptureSession::drained() const
{
    return !input_ || input_->ended() || Clock::now() - input_->lastDelivery() >= SoundInputReader::kStopPatience;
}

bool AudioCaptureSession::finish()
{
    // Once drained, a device that did not end by itself has already had its patience.
    const auto patience = ending_ ? std::chrono::milliseconds(0) : SoundInputReader::kStopPatience;
    if (input_ && !input_->stop(patience))
        deviceAnswered_ = false;
    writeHeld();   // the reading has ended: no block comes any more
    // A file of a set length that took the sound up to its end is completed with silence where
    // the device gave none; one that stopped taking sound ends where its sound did.
    if (lengthFrames_ >= 0 && wav_.isOpen() && !writeFailed_ && deviceAnswered_ && !failureTold_) {
        std::unique_lock lock(stretchesMutex_);
        const qint64 length = std::min<qint64>(lengthFrames_, std::llround(stretchesEnd_));
        lock.unlock();
        const qint64 written = wav_.dataBytes() / (format_.channels * format_.bitsPerSample / 8);
        if (written < length && !appendSilence(size_t(length - written)))
            writeFailed_ = true;
    }
    const bool closed = wav_.close();
    return closed && !writeFailed_ && deviceAnswered_;
}

QString AudioCaptureSession::error() const
{
    const QString file = wav_.errorString();
    if (!file.isEmpty())
        return file;
    return deviceAnswered_ ? QString() : kNoAnswer;
}

void AudioCaptureSession::fail(const QString& why)
{
    if (!failureTold_.exchange(true) && failed_)
        failed_(why);
}

// One block: volume, peak, and the file for the part inside a stretch of appending.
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
    const Clock::time_point now = Clock::now();
    if (startHeldUntil_ == Clock::time_point())
        startHeldUntil_ = now + kStartHeld;
    hold(std::move(block));
    if (!(now >= startHeldUntil_ && writeHeld()) && !writeFailed_)
        wav_.keepCurrent();   // paused: the header counts every sample appended
}

// A block that begins before the one held before it ends shows that the device handed that sound
// over faster than it captured it: the blocks held are moved back to end where it begins, as
// the reading's own timing of the device does once it has seen the whole handover. Blocks
// written already stay where they are.
void AudioCaptureSession::hold(AudioBlock block)
{
    auto firstFrameAt = [this](const AudioBlock& b) {
        const double seconds = double(b.samples.size() / size_t(format_.channels)) / format_.sampleRate;
        return b.captured - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    Clock::time_point next = firstFrameAt(block);
    for (auto it = held_.rbegin(); it != held_.rend() && it->captured > next; ++it) {
        it->captured = next;
        next = firstFrameAt(*it);
    }
    held_.push_back(std::move(block));
}

// Writes the blocks held, in order; whether any of them was appended.
bool AudioCaptureSession::writeHeld()
{
    bool appended = false;
    for (; !held_.empty() && wav_.isOpen() && !writeFailed_; held_.pop_front())
        appended = appendInStretches(held_.front().samples, held_.front().captured) || appended;
    return appended;
}

// Whether any of the block was appended.
bool AudioCaptureSession::appendInStretches(const std::vector<qint16>& samples, Clock::time_point captured)
{
    struct Range {
        size_t from, until;   // sample frames of the block
        double position;      // where the first belongs in the file, in sample frames
    };
    const size_t channels = size_t(format_.channels);
    const size_t frames = samples.size() / channels;
    std::vector<Range> ranges;   // in order
    {
        std::lock_guard lock(stretchesMutex_);
        const auto firstFrameAt = captured - std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(double(frames) / format_.sampleRate));
        // Stretches over before this block are done with.
        std::erase_if(stretches_, [&](const Stretch& s) { return s.until < firstFrameAt; });
        for (const Stretch& s : stretches_) {
            const size_t from = framesBefore(s.from, captured, frames, format_.sampleRate);
            const size_t until = s.until == Clock::time_point::max()
                                     ? frames
                                     : framesBefore(s.until, captured, frames, format_.sampleRate);
            // The block's frame k was captured (frames - k) sample times before `captured`.
            const double position = s.startsAt
                                    + std::chrono::duration<double>(captured - s.from).count() * format_.sampleRate
                                    - double(frames - from);
            if (until > from)
                ranges.push_back({from, until, position});
        }
    }
    for (const Range& range : ranges) {
        if (!appendAt(range.position, samples.data() + range.from * channels, range.until - range.from)) {
            writeFailed_ = true;
            const QString why = wav_.errorString();
            fail(why.isEmpty() ? QString("the sound file cannot grow further") : why);
            break;
        }
    }
    return !ranges.empty();
}

// Appends `frames` sample frames whose first belongs at `position` of the file: the time up to
// it that the file lacks is filled with silence, and frames for a time the file already holds
// are left out.
bool AudioCaptureSession::appendAt(double position, const qint16* samples, size_t frames)
{
    const size_t channels = size_t(format_.channels);
    const double written = double(wav_.dataBytes()) / double(channels * size_t(format_.bitsPerSample / 8));
    const double slack = kPlacementSlackSeconds * format_.sampleRate;
    if (position < written - slack) {
        const size_t alreadyHeld = std::min(frames, size_t(std::llround(written - position)));
        samples += alreadyHeld * channels;
        frames -= alreadyHeld;
    } else if (position > written + slack && !appendSilence(size_t(std::llround(position - written)))) {
        return false;
    }
    return frames == 0 || append(samples, frames * channels);
}

bool AudioCaptureSession::appendSilence(size_t frames)
{
    const size_t channels = size_t(format_.channels);
    const std::vector<qint16> silence(size_t(format_.sampleRate) * channels, 0);   // a second at a time
    for (size_t missing = frames; missing > 0;) {
        const size_t now = std::min(missing, size_t(format_.sampleRate));
        if (!append(silence.data(), now * channels))
            return false;
        missing -= now;
    }
    return true;
}

// Appends up to the file's length, when one is set; nothing beyond it.
bool AudioCaptureSession::append(const qint16* s16, size_t count)
{
    if (const qint64 length = lengthFrames_; length >= 0) {
        const qint64 bytesPerSample = format_.bitsPerSample / 8;
        const qint64 room = std::max<qint64>(0, length * format_.channels - wav_.dataBytes() / bytesPerSample);
        count = std::min(count, size_t(room));
        if (count == 0)
            return true;
    }
    if (format_.bitsPerSample == 16)
        return wav_.append(reinterpret_cast<const char*>(s16), qint64(count) * 2);
    bytes8_.resize(count);
    for (size_t i = 0; i < count; ++i)
        bytes8_[i] = uint8_t((s16[i] >> 8) + 128);
    return wav_.append(reinterpret_cast<const char*>(bytes8_.data()), qint64(count));
}

} // namespace kestrova
