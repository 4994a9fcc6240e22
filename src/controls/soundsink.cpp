#include "controls/soundsink_p.h"

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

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
long sinkStarts = 0;   // window thread only

} // namespace

QAudioSink* startedSink(const QAudioDevice& device, const QAudioFormat& format, QIODevice* source, double volume)
{
    ++sinkStarts;
    auto* sink = new QAudioSink(device, format);
    source->setParent(sink);
    sink->setVolume(volume);
    sink->start(source);
    if (sinkStartHook())
        sinkStartHook()();
    return sink;
}

qint64 writeSilence(char* data, qint64 max, qint64 givenBytes, const QAudioFormat& format, const QAudioSink& sink)
{
    const qint64 frame = format.bytesPerFrame();
    const qint64 aheadUs = format.durationForBytes(givenBytes / frame * frame) - sink.processedUSecs();
    const qint64 wanted = format.bytesForDuration(std::max<qint64>(0, kSilenceAheadUs - aheadUs)) / frame;
    const qint64 bytes = std::min(std::max<qint64>(wanted, 1), max / frame) * frame;
    std::memset(data, 0, size_t(bytes));
    return bytes;
}

void retireSink(QAudioSink* sink)
{
    sink->stop();
    sink->deleteLater();
}

namespace {

// Gives no sound: the paused stream it feeds asks for none.
class NoSound : public QIODevice {
public:
    NoSound() { open(ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return 0; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

struct HeldOutput {
    QAudioSink* sink = nullptr;   // retired, never deleted here
    int holders = 0;
};

std::map<QByteArray, HeldOutput>& heldOutputs()
{
    static std::map<QByteArray, HeldOutput> outputs;
    return outputs;
}

// A paused sink on `device`, or null when it takes no format it prefers.
QAudioSink* pausedSink(const QAudioDevice& device)
{
    const QAudioFormat format = device.preferredFormat();
    if (!device.isFormatSupported(format))
        return nullptr;
    auto* sink = new QAudioSink(device, format);
    auto* source = new NoSound;
    source->setParent(sink);
    sink->start(source);
    sink->suspend();
    return sink;
}

} // namespace

void StandbyOutput::keep(const QAudioDevice& device)
{
    if (held_ && !device.isNull() && device.id() == id_)
        return;
    release();
    if (device.isNull())
        return;
    id_ = device.id();
    held_ = true;
    HeldOutput& held = heldOutputs()[id_];
    if (held.holders++ == 0)
        held.sink = pausedSink(device);
}

void StandbyOutput::release()
{
    if (!std::exchange(held_, false))
        return;
    const auto held = heldOutputs().find(id_);
    if (held == heldOutputs().end() || --held->second.holders > 0)
        return;
    QAudioSink* sink = held->second.sink;
    heldOutputs().erase(held);
    if (sink)
        retireSink(sink);
}

QByteArray outputIdAt(long index)
{
    if (index < 0)
        return {};   // the default output: no need to ask the sound system for its list
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    return index < outputs.size() ? outputs[index].id() : QByteArray();
}

QAudioDevice outputDevice(const QByteArray& id)
{
    if (!id.isEmpty())
        for (const QAudioDevice& output : QMediaDevices::audioOutputs())
            if (output.id() == id)
                return output;
    return QMediaDevices::defaultAudioOutput();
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

long drySoundReadsForTests()
{
    return drySoundReads;
}

} // namespace kestrova
