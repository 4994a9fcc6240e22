// The sound input reader: the whole sound of a device arrives in the format asked for, and a
// device that ends says so once.
#include "controls/soundinput_p.h"
#include "support/scriptedsound.h"
#include "support/waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <ostream>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Every device below gives 0.2 s of a tone at 1/8 of full level (the sine source's level), and ends.
constexpr double kSeconds = 0.2;
constexpr int kPeak = 32767 / 8;

struct FormatCase {
    const char* name;
    const char* graph;
    SoundFormat asked;
    int rate;       // of the blocks
    int channels;
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

struct Received {
    std::mutex mutex;
    std::vector<qint16> samples;
    int blocksAfterEnd = 0;
    QStringList endings;
};

class SoundInputReaderFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(SoundInputReaderFormats, DeliversTheWholeSoundInTheFormatAsked)
{
    const FormatCase& c = GetParam();
    QString error;
    std::unique_ptr<SoundInputReader> reader =
        SoundInputReader::open(AudioInputDevice{"Tone", AudioKind::Virtual, c.graph}, c.asked, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    EXPECT_EQ(reader->sampleRate(), c.rate);
    EXPECT_EQ(reader->channels(), c.channels);

    Received got;
    reader->start(
        [&](AudioBlock block) {
            std::lock_guard lock(got.mutex);
            got.blocksAfterEnd += got.endings.isEmpty() ? 0 : 1;
            got.samples.insert(got.samples.end(), block.samples.begin(), block.samples.end());
        },
        [&](const QString& why) {
            std::lock_guard lock(got.mutex);
            got.endings << why;
        });
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(got.mutex);
        return !got.endings.isEmpty();
    }));
    reader->stop();
    reader->stop();   // harmless a second time

    EXPECT_EQ(got.endings, QStringList{"the sound ended"});
    EXPECT_EQ(got.blocksAfterEnd, 0);
    ASSERT_EQ(got.samples.size() % size_t(c.channels), 0u);
    const double frames = double(got.samples.size() / size_t(c.channels));
    // A resampler may hold back the last two milliseconds or so.
    EXPECT_NEAR(frames, kSeconds * c.rate, 0.0025 * c.rate);
    int peak = 0;
    for (size_t i = 0; i < got.samples.size(); i += size_t(c.channels)) {
        peak = std::max(peak, std::abs(int(got.samples[i])));
        if (c.channels == 2) {
            ASSERT_EQ(got.samples[i], got.samples[i + 1]) << "sample frame " << i / 2;
        }
    }
    EXPECT_NEAR(peak, kPeak, kPeak / 20);   // a mono device read in stereo keeps its level
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SoundInputReaderFormats,
    ::testing::Values(
        FormatCase{"device_own", "sine=frequency=1000:sample_rate=22050:duration=0.2", {}, 22050, 1},
        FormatCase{"fewer_samples", "sine=frequency=1000:sample_rate=48000:duration=0.2", {8000, 1}, 8000, 1},
        FormatCase{"more_samples_stereo", "sine=frequency=1000:sample_rate=8000:duration=0.2", {48000, 2}, 48000, 2},
        FormatCase{"stereo_device_own", "sine=frequency=1000:sample_rate=44100:duration=0.2,pan=stereo|c0=c0|c1=c0", {},
                   44100, 2}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A device held in a read that never returns: the stop comes back within about a second, says
// the device did not answer, and no call comes after it; the worker ends by itself once the
// device lets go.
TEST(SoundInputReaderStop, AStopNeverWaitsOnADeviceHeldInARead)
{
    ScriptedMicrophone microphone("Stalled Microphone");
    QString error;
    std::unique_ptr<SoundInputReader> reader = SoundInputReader::open(
        AudioInputDevice{"Stalled Microphone", AudioKind::Scripted, "Stalled Microphone"}, {44100, 2}, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    Received got;
    reader->start([&](AudioBlock block) {
        std::lock_guard lock(got.mutex);
        got.samples.insert(got.samples.end(), block.samples.begin(), block.samples.end());
    });
    ASSERT_TRUE(waitUntil([&] { return microphone.blocksRead() >= 5; }));
    microphone.stall();
    ASSERT_TRUE(waitUntil([&] { return microphone.stalled(); }));

    bool answered = true;
    const TimedCall stop = timedOnThread([&] { answered = reader->stop(); }, [&] { microphone.release(); });
    ASSERT_TRUE(stop.returned) << "the stop waited on the device";
    EXPECT_LT(stop.tookMs, kStalledStopBoundMs) << "the stop waited on the device";
    EXPECT_FALSE(answered);
    size_t kept = 0;
    {
        std::lock_guard lock(got.mutex);
        kept = got.samples.size();
    }
    EXPECT_GE(kept, size_t(5 * ScriptedMicrophone::kBlockFrames * 2)) << "the sound read before stays delivered";
    reader.reset();
    microphone.release();
    ASSERT_TRUE(waitUntil([&] { return microphone.stalledReadReturned(); }));
    std::lock_guard lock(got.mutex);
    EXPECT_EQ(got.samples.size(), kept) << "nothing is delivered after the stop";
}

} // namespace
