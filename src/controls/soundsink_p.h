#pragma once
// Starting and retiring the sinks that play sound. Qt's PulseAudio sink runs the event loop while
// it is destroyed, so a player that destroyed its sink inside one of its own calls could be
// called again halfway through and tear down what the new call made. A retired sink is stopped
// at once and destroyed by the event loop later, with its source, so no call of a player ever
// waits on a sink's destruction. Private to the media layer.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QByteArray>

#include <functional>

class QAudioSink;
class QIODevice;

namespace kestrova {

// A sink playing `source` from `device`; the sink owns `source`. Volume 0 .. 1.
QAudioSink* startedSink(const QAudioDevice& device, const QAudioFormat& format, QIODevice* source, double volume);

// Stops `sink` and destroys it, with its source, once control is back in the event loop.
void retireSink(QAudioSink* sink);

// A sink with no more than this of what it was given still to sound is at the end of it: a
// start of a player's sound carries on in that sink, and is heard as soon as the last has been,
// rather than starting a sink of its own, which the server may make wait.
constexpr qint64 kCarryOnAheadUs = 250000;

// Once a sink has been given all of a player's sound it is given silence, until the next sound
// carries on in it or it is stopped, so that it never runs dry: a server sets a stream that ran
// dry going again only once it has a buffer's worth, and the sink's count of what was heard leaps
// when it does. Only so much that this is still to sound, so a next sound is heard at once.
constexpr qint64 kSilenceAheadUs = 40000;
// Writes the silence `sink`, which was given `givenBytes` in all, is to be given now into `data`
// and returns its bytes: whole frames, at most `max` bytes, and at least one frame, since a sink
// given nothing stops asking.
qint64 writeSilence(char* data, qint64 max, qint64 givenBytes, const QAudioFormat& format, const QAudioSink& sink);

// Holds a silent, paused stream on the output a player plays to, for as long as the player
// lives. A sound server whose output is left with no stream goes back to its longest latency (a
// null sink renders two seconds ahead), and a sound started there next is heard only once that
// has played: the first Play, every Play after a pause, every seek and every pass of a loop
// would wait for it. One stream per output serves every holder in the program; paused, it costs
// the server nothing and lets an idle output sleep. Window thread only.
class StandbyOutput {
public:
    StandbyOutput() = default;
    ~StandbyOutput() { release(); }
    StandbyOutput(const StandbyOutput&) = delete;
    StandbyOutput& operator=(const StandbyOutput&) = delete;

    void keep(const QAudioDevice& device);   // holds `device` from now on; nothing for a null one
    void release();

private:
    QByteArray id_;                 // of the output held
    bool held_ = false;
};

// The output at `index` in the list of outputs as it stands now, kept by what it is: outputs
// that come and go (a headset plugged in, another program's sink) move the others in the list.
// Empty for -1 or an index past the list: the default output.
QByteArray outputIdAt(long index);
// The output of that identity; the default output when it is empty or gone.
QAudioDevice outputDevice(const QByteArray& id);

// Tests: `hook` runs inside every start of a sink once it plays, as it would in a sound system
// that serves the event loop while it opens an output; empty runs nothing.
void setSinkStartHookForTests(std::function<void()> hook);

// Tests: `hook` runs on a player's decoding thread before each block of sound it hands to its
// sink, where a busy machine may hold that thread; empty runs nothing. Set while nothing plays.
void setSoundFeedHookForTests(std::function<void()> hook);
void runSoundFeedHookForTests();

// Tests: how many sinks players started to play sound, since the program started.
long sinkStartsForTests();

// Tests: how many times a sink asked a player for sound and found none, since the program started.
void countDrySoundReadForTests();
long drySoundReadsForTests();

} // namespace kestrova
