// The two sound players against a real output when the machine has one (a sound server answering).
// Qt's PulseAudio sink runs events while it is destroyed, so a call that was waiting in the
// event queue can reach a player in the middle of its own stop. Without an output both players
// are silent and every call here is harmless.
#include "controls/audioplayback.h"
#include "controls/voiceplayer.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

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
};

} // namespace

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
         [&] { return audio.soundPlayedUs(); }},
        {"voice", [&] { voice.Play(); }, [&] { voice.Play(); }, [&] { voice.Pause(); },
         [&] { return voice.soundPlayedUs(); }},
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
