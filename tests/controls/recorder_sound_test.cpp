// The sound track of a camera recording: it starts with the video and is as long as it, also
// when the sound input stops during the recording (the video goes on to the end and the file
// keeps the sound read until then).
#include "controls/camerarecorder_p.h"
#include "readerclips.h"
#include "support/waiting.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Both the plan and the pictures offered take this size, so they can't differ.
constexpr QSize kPictureSize(64, 48);

// Returns null when the recorder does not start. The failure is noted with EXPECT because ASSERT
// can't be used in a function that returns a value, so callers must check the pointer before using
// it.
std::unique_ptr<CameraRecorder> startRecording(const QString& fileName, const QString& soundGraph)
{
    RecordingPlan plan;
    plan.fileName = fileName;
    plan.size = kPictureSize;
    plan.audio = AudioInputDevice{"Tone", AudioKind::Virtual, soundGraph};
    QString error;
    std::unique_ptr<CameraRecorder> recorder = CameraRecorder::start(plan, {}, &error);
    EXPECT_TRUE(recorder) << error.toStdString();
    return recorder;
}

// Offers pictures first .. last, stamped 1/30 s apart from `started`.
void offerPictures(CameraRecorder& recorder, std::chrono::steady_clock::time_point started, int first, int last)
{
    QImage picture(kPictureSize, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    for (int i = first; i <= last; ++i) {
        // Picture 15, for example, is stamped 0.5 s after `started`. The loop doesn't sleep, so
        // pictures may be offered ahead of their stamps. The cast is needed because the clock
        // counts in whole ticks.
        const std::chrono::duration<double> at(i / 30.0);
        recorder.offerPicture(picture, started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(at),
                              at.count());
    }
}

// Blocks of 480 samples at 48000 a second last 10 ms each, and arealtime delivers them at the pace
// of the clock. With no duration given, the tone has no end of its own.
const QString kTone = "sine=frequency=1000:sample_rate=48000:samples_per_frame=480,arealtime";
const QString kToneEndingAfter200Ms = "sine=frequency=1000:sample_rate=48000:samples_per_frame=480:duration=0.2,arealtime";

struct TrackCase {
    const char* name;
    const char* file;
    const char* codec;   // of the sound stream
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of TrackCase.
void PrintTo(const TrackCase& c, std::ostream* out) { *out << c.name; }

class RecorderSoundTrack : public ::testing::TestWithParam<TrackCase> {};

TEST_P(RecorderSoundTrack, StartsWithTheVideoAndLastsAsLong)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(GetParam().file);
    std::unique_ptr<CameraRecorder> recorder = startRecording(file, kTone);
    ASSERT_TRUE(recorder);
    // Thirty pictures at 1/30 s each make the one second expected of the sound below.
    offerPictures(*recorder, std::chrono::steady_clock::now(), 0, 29);
    ASSERT_TRUE(recorder->stop()) << recorder->error().toStdString();

    EXPECT_EQ(decodedFrameCount(file), 30);
    const StreamProbe video = probeStream(file, "v:0");
    const StreamProbe sound = probeStream(file, "a:0");
    EXPECT_EQ(sound.codec, GetParam().codec);
    EXPECT_NEAR(sound.startSeconds, video.startSeconds, 1.0 / 30);
    EXPECT_NEAR(sound.seconds(), 1.0, 1.0 / 30);
}

// The cases give the recorder different file names only, so the codec expected follows from the
// extension.
INSTANTIATE_TEST_SUITE_P(Containers, RecorderSoundTrack,
                         ::testing::Values(TrackCase{"avi_pcm", "take.avi", "pcm_s16le"},
                                           TrackCase{"wmv_wma2", "take.wmv", "wmav2"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecorderSoundFailure, TheVideoGoesOnWhenTheSoundInputStops)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("short sound.avi");
    std::unique_ptr<CameraRecorder> recorder = startRecording(file, kToneEndingAfter200Ms);
    ASSERT_TRUE(recorder);
    // Both batches count from this one moment, so picture 15 follows picture 14 by 1/30 s however
    // long the wait between them takes.
    const auto started = std::chrono::steady_clock::now();
    offerPictures(*recorder, started, 0, 14);
    // Only once the failure is reported are pictures 15 to 29 offered, so they surely come after
    // the sound ended.
    ASSERT_TRUE(waitUntil([&] { return !recorder->soundFailure().isEmpty(); }));
    offerPictures(*recorder, started, 15, 29);

    ASSERT_TRUE(recorder->stop()) << recorder->error().toStdString();
    // A sound failure shows in soundFailure() alone and leaves error() empty.
    EXPECT_TRUE(recorder->error().isEmpty());
    EXPECT_EQ(recorder->stats().frames, 30);
    EXPECT_EQ(decodedFrameCount(file), 30);
    const StreamProbe sound = probeStream(file, "a:0");
    EXPECT_FALSE(sound.codec.isEmpty());
    EXPECT_NEAR(sound.seconds(), 1.0, 1.0 / 30);   // as long as the video, silent after the end
}

} // namespace
