// A picture that comes late leaves frame places behind it; the recorder writes them as frames of
// their own repeating the picture before, so that any reader counts what the recorder counted.
#include "controls/camerarecorder_p.h"
#include "readerclips.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {
// A picture carrying `index` as the test clips' bar code.
QImage barCoded(int index)
{
    QImage picture(160, 48, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    for (int bit = 0; bit < 10; ++bit) {
        if (index & (1 << bit))
            painter.fillRect(bit * 16, 0, 16, 16, Qt::white);
    }
    return picture;
}

// A recording of pictures the size of `barCoded` ones into `file`.
RecordingPlan barCodePlan(const QString& file)
{
    RecordingPlan plan;
    plan.fileName = file;
    plan.size = QSize(160, 48);
    return plan;
}
} // namespace

TEST(RecorderLatePicture, PlacesOfALatePictureRepeatThePictureBefore)
{
    QTemporaryDir folder;
    const RecordingPlan plan = barCodePlan(folder.filePath("late.avi"));
    QString error;
    std::unique_ptr<CameraRecorder> recorder = CameraRecorder::start(plan, {}, &error);
    ASSERT_TRUE(recorder) << error.toStdString();
    const auto started = std::chrono::steady_clock::now();
    // Pictures for places 4 and 5 never come; the one for place 6 arrives in its time.
    for (const int place : {0, 1, 2, 3, 6, 7, 8, 9}) {
        const std::chrono::duration<double> at(place / 30.0);
        recorder->offerPicture(barCoded(place), started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(at),
                               at.count());
    }
    ASSERT_TRUE(recorder->stop()) << recorder->error().toStdString();

    EXPECT_EQ(recorder->stats().frames, 8);
    EXPECT_EQ(recorder->stats().dropped, 2);
    EXPECT_EQ(decodedFrameCount(plan.fileName), 10);
    EXPECT_EQ(framesOf(plan.fileName), QList<int>({0, 1, 2, 3, 3, 3, 6, 7, 8, 9}));
}

// Pictures that come at once, stamped a frame apart, run ahead of the clock: those that find no
// place are never counted, so the count shown while recording never exceeds what the file holds.
TEST(RecorderLatePicture, PicturesAheadOfTheClockAreNeverCounted)
{
    QTemporaryDir folder;
    const RecordingPlan plan = barCodePlan(folder.filePath("burst.avi"));
    QString error;
    std::unique_ptr<CameraRecorder> recorder = CameraRecorder::start(plan, {}, &error);
    ASSERT_TRUE(recorder) << error.toStdString();
    long mostCounted = 0;
    for (int i = 0; i < 6; ++i) {
        const std::chrono::duration<double> arrival(i / 1000.0);   // all within the first frame
        recorder->offerPicture(barCoded(i),
                               recorder->startedAt() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(arrival),
                               i / 30.0);
        mostCounted = std::max(mostCounted, recorder->stats().frames);
    }
    ASSERT_TRUE(recorder->stop()) << recorder->error().toStdString();

    const qint64 held = decodedFrameCount(plan.fileName);
    EXPECT_LT(recorder->stats().frames, 6) << "the burst found places of its own";
    EXPECT_EQ(recorder->stats().frames + recorder->stats().dropped, held);
    EXPECT_LE(mostCounted, recorder->stats().frames);
}
