// The two sound players against a real output when the machine has one (a sound server answering).
// A sound system may run events while a sink starts or ends, so a call that was waiting in the
// event queue can reach a player in the middle of its own start or stop. Without an output both players
// are silent and every call here is harmless.
#include "controls/audioplayback.h"
#include "controls/soundsink_p.h"
#include "controls/videocapxplayer.h"
#include "controls/voiceplayer.h"
#include "support/soundmonitor.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

using namespace kestrova;

namespace {

QString makeTone(const QString& path, double seconds)
{
    test::runAndRead("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                QString("sine=frequency=440:duration=%1").arg(seconds), "-c:a", "pcm_s16le", path});
    return path;
}

struct SoundRoad {
    const char* name;
    std::function<void()> play, playAgain, stop;
    std::function<qint64()> played;
    std::function<void()> startOver;   // starts the sound again elsewhere while it plays
};

// While it lives, every sink serves the event loop as it starts.
struct EventsWhileSinksStart {
    EventsWhileSinksStart() { setSinkStartHookForTests([] { QCoreApplication::processEvents(); }); }
    ~EventsWhileSinksStart() { setSinkStartHookForTests({}); }
};

// While it lives, a player's decoding thread waits before the blocks from `firstHeld` on until
// released, as a busy machine may hold it.
class HeldDecoder {
public:
    explicit HeldDecoder(int firstHeld)
    {
        setSoundFeedHookForTests([this, firstHeld] {
            std::unique_lock lock(mutex_);
            if (blocks_++ >= firstHeld)
                released_.wait(lock, [this] { return !held_; });
        });
    }
    ~HeldDecoder()
    {
        release();
        setSoundFeedHookForTests({});
    }
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    int blocks_ = 0;
    bool held_ = true;
};

} // namespace

// The decoder falls behind the output, before the first sound or after it: the output finds
// nothing for a while, and plays on once sound comes.
TEST(SoundPlayers, SoundTheDecoderDeliversLateStillPlays)
{
    if (audioOutputNames().isEmpty())
        GTEST_SKIP() << "no sound output answers here";
    QTemporaryDir dir;
    const QString tone = makeTone(dir.filePath("tone.wav"), 6);
    for (const int firstHeld : {0, 1}) {
        SCOPED_TRACE(firstHeld == 0 ? "before the first sound" : "after the first sound");
        AudioPlayback audio;
        audio.setFile(tone);
        HeldDecoder held(firstHeld);
        const long dryBefore = drySoundReadsForTests();
        audio.start(0);
        // The decoder is held until the output has asked for sound and found none.
        ASSERT_TRUE(test::waitUntil([&] { return drySoundReadsForTests() > dryBefore; }));
        held.release();
        EXPECT_TRUE(test::waitUntil([&] { return audio.soundPlayedUs() > 300000; })) << audio.soundPlayedUs();
        audio.stop();
    }
}

TEST(SoundPlayers, ACallArrivingDuringAStopLeavesTheSoundItStartedPlaying)
{
    QTemporaryDir dir;
    const QString tone = makeTone(dir.filePath("tone.wav"), 6);
    AudioPlayback audio;
    audio.setFile(tone);
    VoicePlayer voice;
    ASSERT_EQ(voice.OpenFile(tone), 0);
    const bool output = !audioOutputNames().isEmpty();

    const SoundRoad roads[] = {
        {"video sound", [&] { audio.start(0); }, [&] { audio.start(1000); }, [&] { audio.stop(); },
         [&] { return audio.soundPlayedUs(); }, {}},
        {"voice", [&] { voice.Play(); }, [&] { voice.Play(); }, [&] { voice.Pause(); },
         [&] { return voice.soundPlayedUs(); }, {}},
    };
    for (const SoundRoad& road : roads) {
        SCOPED_TRACE(road.name);
        for (int round = 0; round < 3; ++round) {
            road.play();
            bool playedAgain = false;
            QTimer::singleShot(0, [&] {
                road.playAgain();
                playedAgain = true;
            });
            road.stop();
            // The second start ran inside the stop, or runs now; either way it is what plays.
            EXPECT_TRUE(test::waitUntil([&] { return playedAgain && (!output || road.played() > 200000); }));
            road.stop();
            EXPECT_EQ(road.played(), 0);
        }
    }
}

// A stop that was waiting in the event queue when a player began to start its sound (from
// silence, or again elsewhere while it plays) is the last call: nothing is left playing, whether
// the stop ran inside the start or after it. The output here serves the event loop while it
// starts, as some sound systems do. A sound left playing
// shows beside a witness, a player started afterwards on the same output: once the witness has
// played a while, so has it.
TEST(SoundPlayers, AStopArrivingWhileTheSoundStartsLeavesNothingPlaying)
{
    QTemporaryDir dir;
    const QString tone = makeTone(dir.filePath("tone.wav"), 6);
    AudioPlayback audio, witness;
    audio.setFile(tone);
    witness.setFile(tone);
    VoicePlayer voice;
    ASSERT_EQ(voice.OpenFile(tone), 0);
    const bool output = !audioOutputNames().isEmpty();
    const EventsWhileSinksStart eventsWhileSinksStart;

    const SoundRoad roads[] = {
        {"video sound", [&] { audio.start(0); }, {}, [&] { audio.stop(); }, [&] { return audio.soundPlayedUs(); },
         [&] { audio.start(1000); }},
        {"voice", [&] { voice.Play(); }, {}, [&] { voice.Pause(); }, [&] { return voice.soundPlayedUs(); },
         [&] { voice.SeekToMs(1000); }},
    };
    for (const SoundRoad& road : roads) {
        for (const bool playing : {false, true}) {
            SCOPED_TRACE(std::string(road.name) + (playing ? ", started again while playing" : ", started"));
            if (playing)
                road.play();
            bool stopped = false;
            QTimer::singleShot(0, [&] {
                road.stop();
                stopped = true;
            });
            playing ? road.startOver() : road.play();
            ASSERT_TRUE(test::waitUntil([&] { return stopped; }));
            witness.start(0);
            EXPECT_TRUE(test::waitUntil([&] { return !output || witness.soundPlayedUs() > 300000; }));
            EXPECT_EQ(road.played(), 0) << "a sound plays after its stop";
            witness.stop();
            road.stop();
        }
    }
}

// An output that takes the sound but never plays it (a sink the server keeps suspended): the
// pictures wait for the first sound only a while, then play on, as a clip with sound reaches its
// end, and so does a voice's time.
TEST(SoundPlayers, AnOutputThatNeverSoundsHoldsThePicturesOnlyAWhile)
{
    if (audioOutputNames().isEmpty())
        GTEST_SKIP() << "no sound output answers here";
    const test::OwnNullSink sink("mute");
    if (sink.module.isEmpty())
        GTEST_SKIP() << "the sound server took no sink of the test's own";
    ASSERT_TRUE(test::waitUntil([&] { return test::outputIndexOf(sink.name) >= 0; }));
    ASSERT_EQ(QProcess::execute("pactl", {"suspend-sink", sink.name, "1"}), 0);
    QTemporaryDir dir;
    const QString clip = dir.filePath("beeps.avi"), voiceFile = dir.filePath("voice.wav");
    test::beeps::make(clip);                                   // its sound in the clip
    test::beeps::make(dir.filePath("silent.avi"), voiceFile);   // a voice beside a silent clip

    VideoCapXPlayer player;
    ASSERT_EQ(player.OpenFile(clip), 0);
    test::chooseOutput(sink.name, [&](long index) { player.setAudioDeviceIndex(index); });
    QSignalSpy ended(&player, &VideoCapX::PlayEnded);
    player.Play();
    EXPECT_TRUE(test::waitUntil([&] { return !ended.isEmpty(); })) << "held at frame " << player.CurrentFrame();

    VoicePlayer voice;
    ASSERT_EQ(voice.OpenFile(voiceFile), 0);
    test::chooseOutput(sink.name, [&](long index) { voice.setDeviceIndex(index); });
    voice.Play();
    EXPECT_TRUE(test::waitUntil([&] { return voice.PositionMs() > 1000; })) << "held at " << voice.PositionMs() << " ms";
    voice.Pause();
}
