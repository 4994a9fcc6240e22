#include "controls/soundsink_p.h"

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <atomic>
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

} // namespace

QAudioSink* startedSink(const QAudioDevice& device, const QAudioFormat& format, QIODevice* source, double volume)
{
    auto* sink = new QAudioSink(device, format);
    source->setParent(sink);
    sink->setVolume(volume);
    sink->start(source);
    if (sinkStartHook())
        sinkStartHook()();
    return sink;
}

void retireSink(QAudioSink* sink)
{
    sink->stop();
    sink->deleteLater();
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

long drySoundReadsForTests()
{
    return drySoundReads;
}

} // namespace kestrova
