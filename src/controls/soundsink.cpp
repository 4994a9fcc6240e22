#include "controls/soundsink_p.h"

#include <QAudioSink>
#include <QIODevice>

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
