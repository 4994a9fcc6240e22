// Recompression read back with ffprobe and by bar code: the frames of the segment, the overlay
// stretched to the frame size, DV conforming, codec failures, cancel, and the control's events.
#include "controls/framesource.h"
#include "controls/recompressor.h"
#include "controls/videocapx.h"
#include "controls/videowriter.h"
#include "support/testvideo.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {

int codecIndex(const char* name) { return int(videoCompressorNames().indexOf(name)); }

QString barClip(int frames = 100)
{
    return makeTestClip({"recompress_320x240", "avi", 320, 240, "25", frames, {"-c:v", "mjpeg", "-q:v", "2"}});
}

RecompressRequest makeRequest(const QString& source, const QString& target, double fromMs, double toMs,
                              const char* codec, const QImage& overlay = QImage())
{
    RecompressRequest request;
    request.source = source;
    request.target = target;
    request.fromMs = fromMs;
    request.toMs = toMs;
    request.compressorIndex = codecIndex(codec);
    request.overlay = overlay;
    return request;
}

bool reddish(QRgb p) { return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90; }

class Recompressor : public ::testing::Test {
protected:
    QString target(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    std::atomic<bool> cancel{false};
};

} // namespace

// Marks 10..99 at 40 ms a frame; a half-size drawing lands where it was drawn on a full-size view.
TEST_F(Recompressor, SegmentWritesTheFramesShownAtItsBoundsWithTheOverlayStretched)
{
    QImage overlay(160, 120, QImage::Format_RGB32);
    overlay.fill(Qt::white);
    QPainter(&overlay).fillRect(20, 60, 120, 2, QColor(255, 0, 0));
    RecompressRequest request = makeRequest(barClip(), target("segment.avi"), 400, 3960, "MJPEG Compressor", overlay);

    const RecompressResult result = recompress(request, cancel);
    ASSERT_EQ(result.outcome, RecompressOutcome::Completed) << result.error.toStdString();
    EXPECT_EQ(result.framesWritten, 90);
    const VideoProbe p = probeVideo(request.target);
    EXPECT_EQ(p.codec, "mjpeg");
    EXPECT_EQ(p.size, QSize(320, 240));
    EXPECT_EQ(p.rate, "25/1");
    EXPECT_EQ(p.frames, 90);

    const auto written = openFrameSource(request.target);
    ASSERT_TRUE(written);
    EXPECT_EQ(readFrameIndex(written->frame(0)), 10);
    const QImage last = written->frame(89);
    EXPECT_EQ(readFrameIndex(last), 99);
    EXPECT_TRUE(reddish(last.pixel(160, 121)));
    EXPECT_TRUE(reddish(last.pixel(50, 121)));
    EXPECT_FALSE(reddish(last.pixel(160, 60)));    // where the half-size drawing's pixels sat
    EXPECT_FALSE(reddish(last.pixel(300, 121)));
    EXPECT_FALSE(QFile::exists(recompressTempName(request.target)));
}

TEST_F(Recompressor, DvAtAnotherSizeIsConformedToAValidDvFile)
{
    RecompressRequest request = makeRequest(barClip(10), target("dv.avi"), 0, 0, "DV Video Encoder");
    const RecompressResult result = recompress(request, cancel);
    ASSERT_EQ(result.outcome, RecompressOutcome::Completed) << result.error.toStdString();
    const VideoProbe p = probeVideo(request.target);
    EXPECT_EQ(p.codec, "dvvideo");
    EXPECT_EQ(p.size, QSize(720, 576));
    EXPECT_EQ(p.rate, "25/1");
    EXPECT_EQ(p.frames, 10);
}

// MPEG-4 takes no side of 8192 pixels: the failure is reported and the old target stays.
TEST_F(Recompressor, ACodecThatCannotTakeTheSizeFailsAndLeavesTheTargetAlone)
{
    const QString wide = makeTestClip({"recompress_8192x16", "avi", 8192, 16, "25", 3, {"-c:v", "mjpeg"}});
    RecompressRequest request = makeRequest(wide, target("wide.avi"), 0, 0, "MPEG-4 Part 2 Video");
    QFile old(request.target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    const RecompressResult result = recompress(request, cancel);
    EXPECT_EQ(result.outcome, RecompressOutcome::Failed);
    EXPECT_FALSE(result.error.isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
    EXPECT_FALSE(QFile::exists(recompressTempName(request.target)));

    request.source = target("missing.avi");
    EXPECT_EQ(recompress(request, cancel).outcome, RecompressOutcome::Failed);
}

// A cancel keeps what was written so far as a readable video of exactly those frames.
TEST_F(Recompressor, CancelKeepsTheFramesWrittenSoFar)
{
    RecompressRequest request = makeRequest(barClip(), target("partial.avi"), 0, 0, "MJPEG Compressor");
    const RecompressResult result = recompress(request, cancel, [this](int percent) {
        if (percent >= 10)
            cancel = true;
    });
    ASSERT_EQ(result.outcome, RecompressOutcome::Cancelled);
    EXPECT_GE(result.framesWritten, 10);
    EXPECT_LT(result.framesWritten, 100);
    EXPECT_EQ(probeVideo(request.target).frames, result.framesWritten);
}

// The control runs the job on a worker thread and reports on the window thread; the answer to
// the progress event cancels; a second job waits its turn; unloading the control stops a job.
TEST_F(Recompressor, ControlReportsOnTheWindowThreadAndStopsWhenAskedOrDestroyed)
{
    const QString clip = barClip();
    std::unique_ptr<VideoCapX> writer(createVideoCapX());
    writer->setVideoCompressorIndex(codecIndex("MJPEG Compressor"));
    QSignalSpy completed(writer.get(), &VideoCapX::Recompresscompleted);
    QList<long> percents;
    QObject::connect(writer.get(), &VideoCapX::RecompressProgress, [&](long percent, long& answer) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        percents << percent;
        answer = percent >= 20 ? -1 : 0;
    });
    EXPECT_EQ(writer->RecompressFile(clip, target("events.avi")), 1);
    EXPECT_EQ(writer->RecompressFile(clip, target("other.avi")), 0);
    ASSERT_TRUE(completed.wait(20000));
    EXPECT_EQ(writer->RecompressResultCode(), 0);
    EXPECT_FALSE(writer->Recompressing());
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_LT(percents.last(), 100);

    // Completed run after a cancelled one.
    QObject::disconnect(writer.get(), &VideoCapX::RecompressProgress, nullptr, nullptr);
    EXPECT_EQ(writer->RecompressSegment(clip, "", target("whole.avi"), 0, 1960), 1);
    ASSERT_TRUE(completed.wait(20000));
    EXPECT_EQ(writer->RecompressResultCode(), 1);
    EXPECT_EQ(probeVideo(target("whole.avi")).frames, 50);

    EXPECT_EQ(writer->RecompressFile(clip, target("dropped.avi")), 1);
    writer.reset();   // waits for the worker; no event reaches a control that is gone
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(recompressTempName(target("dropped.avi"))));
}
