// Capture of the mix to a new file: read back with ffprobe and by the frames' bar codes, and
// complete however the capture ends.
#include "controls/mixerfixture.h"
#include "support/waiting.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// The index each frame of the file carries, read at `size` (the size the mix was made at).
QList<int> decodedIndexes(const QString& path, QSize size)
{
    QTemporaryDir scratch;
    runAndRead("ffmpeg", {"-loglevel", "error", "-i", path, "-vsync", "0", "-vf",
                          QString("scale=%1:%2").arg(size.width()).arg(size.height()), scratch.filePath("f%04d.png")});
    QList<int> indexes;
    for (int k = 1;; ++k) {
        const QString frame = scratch.filePath(QString("f%1.png").arg(k, 4, 10, QChar('0')));
        if (!QFile::exists(frame))
            return indexes;
        indexes.append(readFrameIndex(QImage(frame)));
    }
}

// Decoding the whole file reports no error: nothing is cut off or left unfinished.
bool decodesCleanly(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-i", path, "-f", "null", "-"});
    ffmpeg.waitForFinished(2 * kestrova::test::kPatienceMs);
    return ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0 && ffmpeg.readAllStandardError().isEmpty();
}

} // namespace

// While the layer plays at rate 1.0, capture frame k is the mix at k / 30 s: the file holds
// every frame handed over, at the codec's size, each showing the frame the clock asked for.
TEST_F(MixerFixture, CaptureWritesTheMixAsItPlays)
{
    struct Case {
        const char* compressor;
        const char* codec;
        QSize size;
    };
    const Case cases[] = {
        {"DV", "dvvideo", {720, 480}},
        {"MJPEG Compressor", "mjpeg", {320, 240}},
        {"", "rawvideo", {320, 240}},
    };
    QTemporaryDir folder;
    mixer.resize(320, 240);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compressor);
        nowMs = 0;
        mixer.Init();
        ASSERT_EQ(mixer.AddVideoLayer(clip25(), 0), 0);
        mixer.Run();
        mixer.VLStart(0);
        mixer.setVideoCompressor(c.compressor);
        const QString file = folder.filePath(QString("mix %1.avi").arg(c.codec));
        ASSERT_EQ(mixer.StartCapture(file), 1);
        QList<int> expected{0};
        for (int k = 1; k <= 24; ++k) {
            const double next = k * 1000.0 / 30 + 0.5;
            expected << int(std::nearbyint(next * 25 / 1000));
            // The frame due next is decoded before the clock reaches it, however busy the machine.
            ASSERT_TRUE(waitForDecodeAhead(expected.last()));
            nowMs = next;
            ASSERT_TRUE(waitFor([&] { return mixer.capturedFrames() == k + 1; }));
        }
        mixer.StopCapture();
        mixer.StopCapture(); // harmless twice

        const VideoProbe written = probeVideo(file);
        EXPECT_EQ(written.codec, c.codec);
        EXPECT_EQ(written.size, c.size);
        EXPECT_EQ(written.frames, expected.size());
        EXPECT_EQ(decodedIndexes(file, QSize(320, 240)), expected);
    }
}

// However the capture ends without StopCapture (the mixer cleaned up, or the window holding
// it closed), the file is complete and holds every frame handed over; nothing else is left in
// the folder. A file that cannot be created is refused at the start.
TEST(MixerCapture, EndingWithoutStopLeavesACompleteFile)
{
    QTemporaryDir folder;
    for (const bool closeWindow : {false, true}) {
        SCOPED_TRACE(closeWindow ? "window closed" : "Cleanup");
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* mixer = static_cast<VideoMixerXPlayer*>(createVideoMixerX(window));
        mixer->resize(320, 240);
        window->show();
        mixer->Init();
        ASSERT_EQ(mixer->AddVideoLayer(clip25(), 0), 0);
        mixer->Run();
        mixer->VLStart(0);
        mixer->setVideoCompressor("DV");
        const QString file = folder.filePath(closeWindow ? "closed 'window'.avi" : "cleaned up.avi");
        ASSERT_EQ(mixer->StartCapture(file), 1);
        // Some frames handed over, counted by the mixer's ticks rather than by a fixed sleep.
        ASSERT_TRUE(waitFor([&] { return mixer->capturedFrames() >= 10; }, kestrova::test::kPatienceMs));
        qint64 frames = mixer->capturedFrames();
        if (closeWindow) {
            window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            mixer->Cleanup();
            frames = mixer->capturedFrames();
            delete window;
        }
        EXPECT_GE(frames, 10);
        EXPECT_EQ(probeVideo(file).frames, frames);
        EXPECT_EQ(probeVideo(file).codec, "dvvideo");
        EXPECT_TRUE(decodesCleanly(file));
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);

    VideoMixerXPlayer mixer;
    mixer.resize(320, 240);
    EXPECT_EQ(mixer.StartCapture(folder.filePath("no such folder/mix.avi")), 0);
    EXPECT_EQ(mixer.StartCapture(""), 0);
    mixer.StopCapture();
}
