#pragma once
// The streams that play sound, on the program's connection to the sound server. A sink is the
// program's from its start to its last call: once its destructor returns nothing of it is called
// again, whatever the server does meanwhile (an output unplugged, the server gone). It learns
// from the server what it holds: what of its sound was heard, the output's latency, an
// underflow, an end. Private to the media layer.
#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kestrova {

// What a sink plays, read on the server's thread: writes up to `max` bytes of whole frames into
// `data` and returns how many; 0 when none is ready now (the sink is woken when some is). After
// the whole of a sound a fill gives silence, so that the output never runs dry: a server sets a
// stream that ran dry going again only once it holds a buffer's worth.
using SoundFill = std::function<qint64(char* data, qint64 max)>;

class SoundSink {
public:
    // How much sound a sink asks the server to hold ahead of the speakers, µs: enough that a
    // busy machine, whose threads may wait that long for a processor, does not starve it.
    static constexpr qint64 kAheadUs = 200000;

    // Plays 16-bit sound at `sampleRate` with `channels` from `fill` to the output `outputId`
    // (empty: the default output, followed when it changes), at `volume` 0 .. 1. Without a fill
    // the sink stands paused. It starts failed while no server answers.
    SoundSink(const QByteArray& outputId, int sampleRate, int channels, SoundFill fill, double volume = 1.0);
    ~SoundSink();
    SoundSink(const SoundSink&) = delete;
    SoundSink& operator=(const SoundSink&) = delete;

    const QByteArray& outputId() const { return outputId_; }
    int sampleRate() const { return sampleRate_; }
    bool failed() const;            // the server ended it, or it never started
    // Of the sound given since the sink started or last carried on, what the output has
    // sounded, µs; empty once the sink failed.
    std::optional<qint64> heardUs() const;
    qint64 heardOrNoneUs() const { return heardUs().value_or(0); }
    qint64 latencyUs() const;       // what the server reports it holds ahead of the speakers
    long underflows() const;        // times the output found nothing to play
    void setVolume(double volume);
    // A sound that follows: `pointFill` points the fill at it, with the server's thread held, and
    // what the fill gives from then on is played from where the output reads when it comes, in
    // place of what the sink was given and the output has not taken yet, so that it is heard as
    // soon as what the output holds itself has been.
    void carryOn(const std::function<void()>& pointFill);
    // The fill has sound again after it found none: it is written at once. Any thread but the
    // server's; never while the sink is being destroyed.
    void wake();

private:
    struct Core;
    QByteArray outputId_;
    int sampleRate_ = 0;
    std::unique_ptr<Core> core_;
};

// A start of a loop's sound this near the end of a pass, µs, or later, turns the pictures to the
// next pass, which the sink sounds right after it.
constexpr qint64 kNextPassNearUs = 250000;

// Holds a paused stream on the output a player plays to, for as long as the player lives. A
// sound server whose output is left with no stream goes back to its longest latency (a null
// sink renders two seconds ahead), and a sound started there next is heard only once that has
// played: the first Play, every Play after a pause, every seek would wait for it. One stream per
// output serves every holder in the program, made again when the server comes back; paused, it
// costs the server nothing and lets an idle output sleep. Window thread only.
class StandbyOutput {
public:
    StandbyOutput() = default;
    ~StandbyOutput() { release(); }
    StandbyOutput(const StandbyOutput&) = delete;
    StandbyOutput& operator=(const StandbyOutput&) = delete;

    void keep(const QByteArray& outputId);   // holds that output (empty: the default) from now on
    void release();

private:
    QByteArray id_;                 // of the output held
    bool held_ = false;
};

// The names of the sound outputs, in the order that outputIdAt counts them.
QStringList soundOutputNames();
// The output at `index` in the list of outputs as it stands now, kept by what it is: outputs
// that come and go (a headset plugged in, another program's sink) move the others in the list.
// Empty for -1 or an index past the list: the default output.
QByteArray outputIdAt(long index);
// The output to play to for the one chosen: itself while it is listed, else the default output
// (empty). Nothing while no sound server answers.
std::optional<QByteArray> playableOutput(const QByteArray& chosenId);
// Calls `run` on the window thread of `context` whenever the sound server comes back after it
// went away, while `context` lives.
void onSoundServerBack(QObject* context, std::function<void()> run);

// Tests: `hook` runs inside every start of a sink once it plays, as it would in a sound system
// that serves the event loop while it opens an output; empty runs nothing.
void setSinkStartHookForTests(std::function<void()> hook);

// Tests: `hook` runs on a player's decoding thread before each block of sound it hands to its
// sink, where a busy machine may hold that thread; empty runs nothing. Set while nothing plays.
void setSoundFeedHookForTests(std::function<void()> hook);
void runSoundFeedHookForTests();

// Tests: how many sinks players started to play sound, since the program started.
long sinkStartsForTests();
// Tests: how many times an output playing a player's sound found nothing to play, since the
// program started: a busy machine starved it.
long soundUnderflowsForTests();

// Tests: how many times a sink asked a player for sound and found none, since the program started.
void countDrySoundReadForTests();
long drySoundReadsForTests();

} // namespace kestrova
