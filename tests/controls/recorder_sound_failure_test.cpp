// A sound input that stops during a recording ends the sound only: the video goes on to the end
// and the file keeps the sound read until then.
#include "controls/camerarecorder_p.h"
#include "readerclips.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace kestrova;
using namespace kestrova::test;

TEST(RecorderSoundFailure, TheVideoGoesOnWhenTheSoundInputStops)
{
    QTemporaryDir folder;
    RecordingPlan plan;
    plan.fileName = folder.filePath("short sound.avi");
    plan.size = QSize(64, 48);
    plan.audio = AudioInputDevice{"Short tone", AudioKind::Virtual,
                                  "sine=frequency=1000:sample_rate=48000:samples_per_frame=480:duration=0.2,arealtime"};
    QString error;
    std::unique_ptr<CameraRecorder> recorder = CameraRecorder::start(plan, {}, &error);
    ASSERT_TRUE(recorder) << error.toStdString();
    QImage picture(plan.size, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    const auto started = std::chrono::steady_clock::now();
    const auto offer = [&](int first, int last) {
        for (int i = first; i <= last; ++i) {
            const std::chrono::duration<double> at(i / 30.0);
            recorder->offerPicture(picture, started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(at),
                                   at.count());
        }
    };
    offer(0, 14);
    QElapsedTimer waited;
    waited.start();
    while (recorder->soundFailure().isEmpty() && waited.elapsed() < 20000)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(recorder->soundFailure().isEmpty());
    offer(15, 29);

    ASSERT_TRUE(recorder->stop()) << recorder->error().toStdString();
    EXPECT_TRUE(recorder->error().isEmpty());
    EXPECT_EQ(recorder->stats().frames, 30);
    EXPECT_EQ(decodedFrameCount(plan.fileName), 30);
    const StreamProbe sound = probeStream(plan.fileName, "a:0");
    EXPECT_FALSE(sound.codec.isEmpty());
    EXPECT_NEAR(sound.seconds(), 1.0, 1.0 / 30);   // as long as the video, silent after the end
}
