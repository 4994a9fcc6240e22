/*
 * Plays 16-bit sound through PulseAudio streams, pulling it from a fill rather than being handed
 * it. The server's write callback and wake() both end in Core::write, which has the fill write
 * into the server's own memory, scales it and hands it over. Core is reached from the stream's
 * callbacks or inside withContext, which keeps the two apart. After carryOn the next write goes to
 * the output's read position, and the server's timing reply says where that sound began, which
 * heardUs then measures from. Paused standby streams, shared between their holders by count, are
 * sinks built without a fill.
 */
#include "controls/soundsink_p.h"

#include "controls/soundserver_p.h"

#include <pulse/context.h>
#include <pulse/stream.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <utility>

namespace kestrova {

namespace {

std::function<void()>& sinkStartHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& soundFeedHook()
{
    static std::function<void()> hook;
    return hook;
}

std::atomic<long> drySoundReads{0};
// Raised by onUnderflow on the server's thread while tests read it from another, hence atomic.
std::atomic<long> soundUnderflows{0};
long sinkStarts = 0;   // window thread only

// The output's buffer asks for more in steps this small, so that it is topped up often.
constexpr qint64 kRequestUs = 10000;

// Scales in place and cuts toward zero: a sample of -1001 at volume 0.5 becomes -500. Full volume
// leaves the samples untouched.
void scaleVolume(void* data, qint64 bytes, double volume)
{
    if (volume >= 1.0)
        return;
    auto* samples = static_cast<qint16*>(data);
    for (qint64 i = 0; i < bytes / 2; ++i)
        samples[i] = qint16(samples[i] * volume);
}

} // namespace

// The stream and what its callbacks need. Every field is used on the server's thread, or with
// it held.
struct SoundSink::Core {
    pa_stream* stream = nullptr;
    SoundFill fill;
    bool counted = false;     // in the program's underflows
    int frameBytes = 0;
    int sampleRate = 0;
    double volume = 1.0;
    qint64 soundBytes = 0;    // where the sound given since the last carry-on begins, in the sink's sound
    bool writeAtOutput = false;   // the next write goes where the output reads, and begins a sound
    bool soundPlaced = true;      // the server has said where that sound begins
    qint64 bytesSinceCarry = 0;   // written since the sound began
    // True until connect succeeds, so a sink that never got a stream answers as failed.
    bool failed = true;
    long underflows = 0;

    // Counts whole frames first, then time: 19200 bytes at 4 bytes a frame are 4800 frames, at
    // 48000 Hz 100000 µs.
    qint64 usOf(qint64 bytes) const { return bytes / frameBytes * 1000000 / sampleRate; }

    // Time the stream has sounded by the server's clock, carried on between timing updates by the
    // interpolation asked for in connect; 0 while there is no stream or no timing yet.
    qint64 playedUs() const
    {
        pa_usec_t us = 0;
        return stream && pa_stream_get_time(stream, &us) == 0 ? qint64(us) : 0;
    }

    // The server says where its next write lands: a sound written where the output read begins
    // that much before it.
    static void onPlaced(pa_stream* stream, int success, void* self)
    {
        auto* core = static_cast<Core*>(self);
        const pa_timing_info* timing = pa_stream_get_timing_info(stream);
        if (!success || !timing || timing->write_index_corrupt || core->soundPlaced)
            return;
        // The write index stands after everything written since the carry-on, so that much is
        // taken off: an index of 96000 with 19200 bytes written puts the beginning at 76800.
        core->soundBytes = qint64(timing->write_index) - core->bytesSinceCarry;
        core->soundPlaced = true;
    }

    // Estimates the beginning from the time played, rounded down to a whole frame: 500000 µs at
    // 48000 Hz and 4 bytes a frame give 24000 frames, byte 96000.
    void placeAtPlayed()
    {
        soundBytes = playedUs() * sampleRate / 1000000 * frameBytes;
        soundPlaced = true;
    }

    // Runs with the server's thread held or on it. Goes round until `wanted` is met or the fill
    // has nothing, since the server may lend less memory at a time than was asked for.
    void write(size_t wanted)
    {
        while (fill && wanted >= size_t(frameBytes)) {
            void* data = nullptr;
            size_t size = wanted;
            if (pa_stream_begin_write(stream, &data, &size) < 0 || size < size_t(frameBytes))
                return;
            // Only whole frames are offered: a split frame would shift the channels of all that
            // follows.
            const qint64 bytes = fill(static_cast<char*>(data), qint64(size) / frameBytes * frameBytes);
            if (bytes <= 0) {
                // Memory taken by begin_write must be given back when nothing is written into it.
                pa_stream_cancel_write(stream);
                return;
            }
            scaleVolume(data, bytes, volume);
            // Cleared as it is read, so that only the first block seeks to the read position; the
            // blocks after it must append, or each would overwrite the one before.
            const bool atOutput = std::exchange(writeAtOutput, false);
            if (pa_stream_write(stream, data, size_t(bytes), nullptr, 0,
                                atOutput ? PA_SEEK_RELATIVE_ON_READ : PA_SEEK_RELATIVE) < 0)
                return;
            if (atOutput) {
                // Reset before this block is added below, so the count covers the new sound from
                // its first byte by the time onPlaced uses it.
                bytesSinceCarry = 0;
                soundPlaced = false;
                if (pa_operation* asking = pa_stream_update_timing_info(stream, onPlaced, this))
                    pa_operation_unref(asking);
                else
                    placeAtPlayed();   // the server cannot be asked: where the output sounds now
            }
            bytesSinceCarry += bytes;
            wanted -= size_t(bytes);
        }
    }

    static void onWritable(pa_stream*, size_t bytes, void* self) { static_cast<Core*>(self)->write(bytes); }

    static void onUnderflow(pa_stream*, void* self)
    {
        auto* core = static_cast<Core*>(self);
        ++core->underflows;
        if (core->counted)
            ++soundUnderflows;
    }

    static void onState(pa_stream* stream, void* self)
    {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        static_cast<Core*>(self)->failed = state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
    }

    void connect(pa_context* context, const QByteArray& outputId, int channels)
    {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, uint32_t(sampleRate), uint8_t(channels)};
        if (!context || !pa_sample_spec_valid(&spec))
            return;
        stream = pa_stream_new(context, "Kestrova", &spec, nullptr);
        if (!stream)
            return;
        // Set before connecting, so that no change of state or request for sound is missed.
        pa_stream_set_state_callback(stream, onState, this);
        pa_stream_set_write_callback(stream, onWritable, this);
        pa_stream_set_underflow_callback(stream, onUnderflow, this);
        pa_buffer_attr buffer;
        buffer.maxlength = uint32_t(-1);
        // For 48000 Hz stereo the 200000 µs ahead come to 38400 bytes, and the 10000 µs request
        // step to 1920. The fields set to -1 are left to the server.
        buffer.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(kAheadUs), &spec));
        buffer.prebuf = uint32_t(-1);
        buffer.minreq = uint32_t(pa_usec_to_bytes(pa_usec_t(kRequestUs), &spec));
        buffer.fragsize = uint32_t(-1);
        // ADJUST_LATENCY makes the length asked for cover the output's own buffer as well. Without
        // a fill the stream starts corked, that is paused, and asks for no playing.
        const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE
                                             | PA_STREAM_ADJUST_LATENCY | (fill ? 0 : PA_STREAM_START_CORKED));
        failed = pa_stream_connect_playback(stream, outputId.isEmpty() ? nullptr : outputId.constData(), &buffer,
                                            flags, nullptr, nullptr)
                 < 0;
    }

    // With the server's thread held: no callback runs after this.
    void disconnect()
    {
        if (!stream)
            return;
        // The callbacks go first, because disconnecting changes the stream's state and would call
        // onState.
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(std::exchange(stream, nullptr));
    }
};

SoundSink::SoundSink(const QByteArray& outputId, int sampleRate, int channels, SoundFill fill, double volume)
    : outputId_(outputId), sampleRate_(sampleRate), core_(std::make_unique<Core>())
{
    // Read before the fill is moved away. The fill must also be in place before connect, which
    // decides by it whether the stream starts paused.
    core_->counted = bool(fill);
    core_->fill = std::move(fill);
    // Two bytes a sample. The lower bounds here and on the rate keep usOf and write from dividing
    // by zero.
    core_->frameBytes = 2 * std::max(1, channels);
    core_->sampleRate = std::max(1, sampleRate);
    core_->volume = std::clamp(volume, 0.0, 1.0);
    SoundServer::instance().withContext([&](pa_context* context) { core_->connect(context, outputId, channels); });
    if (core_->counted) {
        ++sinkStarts;
        if (sinkStartHook())
            sinkStartHook()();
    }
}

// Detaches the callbacks before core_ is freed, as they hold a bare pointer to it.
SoundSink::~SoundSink()
{
    SoundServer::instance().withContext([&](pa_context*) { core_->disconnect(); });
}

bool SoundSink::failed() const
{
    bool out = true;
    SoundServer::instance().withContext([&](pa_context*) { out = core_->failed; });
    return out;
}

void SoundSink::carryOn(const std::function<void()>& pointFill)
{
    // Both changes happen in one hold. Otherwise the server could ask in between, and the new
    // sound would be queued behind the old, or the old be written at the output.
    SoundServer::instance().withContext([&](pa_context*) {
        pointFill();
        core_->writeAtOutput = true;
    });
    wake();
}

std::optional<qint64> SoundSink::heardUs() const
{
    std::optional<qint64> out;
    SoundServer::instance().withContext([&](pa_context*) {
        // Until the new sound is written and placed, soundBytes still belongs to the one before,
        // so 0 is given. Afterwards, 1500000 µs played with a beginning at 1000000 µs gives
        // 500000; before the beginning is reached the difference is negative and becomes 0.
        if (!core_->failed)
            out = core_->writeAtOutput || !core_->soundPlaced
                      ? 0
                      : std::max<qint64>(0, core_->playedUs() - core_->usOf(core_->soundBytes));
    });
    return out;
}

qint64 SoundSink::latencyUs() const
{
    pa_usec_t us = 0;
    int negative = 0;
    SoundServer::instance().withContext([&](pa_context*) {
        if (!core_->stream || pa_stream_get_latency(core_->stream, &us, &negative) < 0)
            us = 0;
    });
    return negative ? 0 : qint64(us);
}

long SoundSink::underflows() const
{
    long out = 0;
    SoundServer::instance().withContext([&](pa_context*) { out = core_->underflows; });
    return out;
}

// Applies to blocks written from now on; what the server already holds, about 200 ms, keeps the
// volume it was scaled with.
void SoundSink::setVolume(double volume)
{
    SoundServer::instance().withContext([&](pa_context*) { core_->volume = std::clamp(volume, 0.0, 1.0); });
}

void SoundSink::wake()
{
    SoundServer::instance().withContext([&](pa_context*) {
        if (!core_->stream || pa_stream_get_state(core_->stream) != PA_STREAM_READY)
            return;
        const size_t writable = pa_stream_writable_size(core_->stream);
        // The library reports an error as size_t(-1), which write would take for an enormous
        // request.
        if (writable != size_t(-1))
            core_->write(writable);
    });
}

namespace {

// The standby sinks' format: any the server takes; it is never played.
constexpr int kStandbyRate = 48000;

// One per output id; the empty id stands for the default output.
struct HeldOutput {
    std::unique_ptr<SoundSink> sink;
    int holders = 0;
};

std::map<QByteArray, HeldOutput>& heldOutputs()
{
    static std::map<QByteArray, HeldOutput> outputs;
    return outputs;
}

// With an empty fill the stream is corked and counts in neither sinkStarts nor soundUnderflows,
// nor does it run the start hook.
std::unique_ptr<SoundSink> standbySink(const QByteArray& id)
{
    return std::make_unique<SoundSink>(id, kStandbyRate, 2, SoundFill());
}

// The standby streams ended with the server that went away: they are made again on the new one.
void holdOutputsAgain()
{
    // One connection serves the whole program, however many outputs are held.
    static bool watching = false;
    if (std::exchange(watching, true))
        return;
    onSoundServerBack(&SoundServer::instance(), [] {
        for (auto& [id, held] : heldOutputs())
            held.sink = standbySink(id);
    });
}

} // namespace

void StandbyOutput::keep(const QByteArray& outputId)
{
    // held_ is tested too, because id_ starts empty and would otherwise pass for the default
    // output being held already.
    if (held_ && outputId == id_)
        return;
    release();
    id_ = outputId;
    held_ = true;
    HeldOutput& held = heldOutputs()[id_];
    // Only the first holder opens a stream: with two players on one output the count goes 0, 1, 2,
    // and the sink is destroyed when the second release brings it back to 0.
    if (held.holders++ == 0)
        held.sink = standbySink(id_);
    holdOutputsAgain();
}

void StandbyOutput::release()
{
    // A second release, such as the destructor's after an explicit one, must not lower the count
    // again.
    if (!std::exchange(held_, false))
        return;
    const auto held = heldOutputs().find(id_);
    if (held != heldOutputs().end() && --held->second.holders == 0)
        heldOutputs().erase(held);
}

QStringList soundOutputNames()
{
    QStringList names;
    for (const SoundOutput& output : SoundServer::instance().outputs())
        names << output.description;
    return names;
}

QByteArray outputIdAt(long index)
{
    if (index < 0)
        return {};
    // One copy serves both the bound check and the access, as the list may change between two
    // calls.
    const QList<SoundOutput> outputs = SoundServer::instance().outputs();
    return index < outputs.size() ? outputs[index].id : QByteArray();
}

std::optional<QByteArray> playableOutput(const QByteArray& chosenId)
{
    const QList<SoundOutput> outputs = SoundServer::instance().outputs();
    if (outputs.isEmpty())
        return std::nullopt;
    for (const SoundOutput& output : outputs)
        if (output.id == chosenId)
            return chosenId;
    // Reached for an output no longer listed: the empty id means the default, unlike nullopt
    // above, which means nothing can play.
    return QByteArray();
}

void onSoundServerBack(QObject* context, std::function<void()> run)
{
    QObject::connect(&SoundServer::instance(), &SoundServer::reconnected, context, std::move(run));
}

void setSinkStartHookForTests(std::function<void()> hook)
{
    sinkStartHook() = std::move(hook);
}

void setSoundFeedHookForTests(std::function<void()> hook)
{
    soundFeedHook() = std::move(hook);
}

void runSoundFeedHookForTests()
{
    if (soundFeedHook())
        soundFeedHook()();
}

void countDrySoundReadForTests()
{
    ++drySoundReads;
}

long sinkStartsForTests()
{
    return sinkStarts;
}

long soundUnderflowsForTests()
{
    return soundUnderflows;
}

long drySoundReadsForTests()
{
    return drySoundReads;
}

} // namespace kestrova
