// Videos of non-square pixels (16:9 DV, HDV) are read, shown and written again at their display
// aspect; square-pixel videos keep their own size.
#include "controls/framesource.h"
#include "controls/recompressor.h"
#include "controls/videocapxplayer.h"
#include "controls/videomixerxplayer.h"
#include "controls/videowriter.h"

#include "support/testvideo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {

double shapeOf(QSize size) { return double(size.width()) / size.height(); }
double shapeOf(const QRect& r) { return double(r.width()) / r.height(); }

int compressorIndex(const char* name) { return int(videoCompressorNames().indexOf(name)); }

} // namespace

TEST(DisplayAspect, VideosReportAndShowTheirDisplaySize)
{
    const struct {
        const char* name;
        TestClip clip;
        QSize shown;
    } cases[] = {
        {"16:9 DV", {"aspect_dv_wide", "avi", 720, 480, "30000/1001", 4, {"-c:v", "dvvideo", "-pix_fmt", "yuv411p", "-aspect", "16:9"}},
         {854, 480}},
        {"HDV", {"aspect_hdv", "avi", 1440, 1080, "25", 4, {"-c:v", "mjpeg", "-aspect", "16:9"}}, {1920, 1080}},
        {"square pixels", {"aspect_square", "avi", 320, 240, "25", 4, {"-c:v", "mjpeg"}}, {320, 240}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeTestClip(c.clip);
        ASSERT_FALSE(path.isEmpty());
        const std::unique_ptr<FrameSource> source = openFrameSource(path);
        ASSERT_TRUE(source);
        EXPECT_EQ(QSize(source->info().width, source->info().height), c.shown);
        EXPECT_EQ(source->info().frameCount, 4);
        EXPECT_EQ(source->frame(2).size(), c.shown);
        EXPECT_EQ(source->frame(0).size(), c.shown) << "after a seek back";

        VideoCapXPlayer player;
        ASSERT_EQ(player.OpenFile(path), 0);
        long width = 0, height = 0;
        player.GetVideoSize(width, height);
        EXPECT_EQ(QSize(int(width), int(height)), c.shown);
        player.SeekToMs(msOfFrame(3, qint64(player.FrameCount()), player.DurationMs()));
        EXPECT_EQ(player.CurrentPicture().size(), c.shown);
        player.CloseFile();
    }
}

// A disc round on the screen is round in the player's picture, and stays round through the
// DV writer (back into 16:9 DV) and through a square-pixel codec at the picture's size, from the
// shown pictures as from the file's own frames (recompressed).
TEST(DisplayAspect, ADiscStaysRoundShownAndWrittenAgain)
{
    const QString path = makeWideDiscClip();
    ASSERT_FALSE(path.isEmpty());
    VideoCapXPlayer player;
    ASSERT_EQ(player.OpenFile(path), 0);
    player.SeekToMs(0);
    const QImage shown = player.CurrentPicture();
    const QRect disc = brightBounds(shown);
    EXPECT_NEAR(shapeOf(disc), 1.0, 0.02) << disc.width() << "x" << disc.height();
    EXPECT_NEAR(disc.width(), kWideDiscDiameter, 4);
    player.CloseFile();

    QTemporaryDir dir;
    for (const char* codec : {"DV Video Encoder", "MJPEG Compressor"}) {
        SCOPED_TRACE(codec);
        const QString pictures = dir.filePath(QString(codec).section(' ', 0, 0) + ".avi");
        {
            VideoWriter writer;
            writer.setOutputFileName(pictures);
            writer.setCompressorIndex(compressorIndex(codec));
            writer.setFrameRate(29.97);
            for (int k = 0; k < 3; ++k)
                ASSERT_TRUE(writer.addFrame(shown)) << writer.lastError().toStdString();
            ASSERT_TRUE(writer.close()) << writer.lastError().toStdString();
        }
        RecompressRequest request;
        request.source = path;
        request.target = dir.filePath(QString(codec).section(' ', 0, 0) + "-recompressed.avi");
        request.compressorIndex = compressorIndex(codec);
        const std::atomic<bool> cancel{false};
        ASSERT_EQ(recompress(request, cancel).outcome, RecompressOutcome::Completed);

        for (const QString& target : {pictures, request.target}) {
            SCOPED_TRACE(target.toStdString());
            const std::unique_ptr<FrameSource> written = openFrameSource(target);
            ASSERT_TRUE(written);
            const QImage again = written->frame(1);
            EXPECT_NEAR(shapeOf(again.size()), 16.0 / 9, 0.02);
            const QRect back = brightBounds(again);
            EXPECT_NEAR(shapeOf(back), 1.0, 0.03) << back.width() << "x" << back.height();
        }
    }
}

// A player shows its picture at the display aspect, square or not, centred in a box of any
// shape: a disc round at that aspect is round on the screen, in the middle of the box.
TEST(DisplayAspect, APlayerShowsADiscRoundInAnyBox)
{
    const struct {
        const char* name;
        QString clip;
        QSize display;
    } clips[] = {
        {"720x480 at 8:9 (4:3)", makeDiscClip({720, 480}, 8, 9), {640, 480}},
        {"720x480 at 32:27 (16:9)", makeDiscClip({720, 480}, 32, 27), {854, 480}},
        {"320x240 square", makeDiscClip({320, 240}), {320, 240}},
    };
    for (const auto& c : clips) {
        ASSERT_FALSE(c.clip.isEmpty());
        VideoCapXPlayer player;
        ASSERT_EQ(player.OpenFile(c.clip), 0);
        long width = 0, height = 0;
        player.GetVideoSize(width, height);
        EXPECT_EQ(QSize(int(width), int(height)), c.display) << c.name;
        player.show();
        player.SeekToMs(0);
        for (const QSize box : {QSize(400, 400), QSize(900, 300), QSize(500, 450)}) {
            SCOPED_TRACE(QString("%1 in %2x%3").arg(c.name).arg(box.width()).arg(box.height()).toStdString());
            player.resize(box);
            const QImage screen = player.grab().toImage();
            ASSERT_EQ(screen.size(), box);
            const QRect disc = brightBounds(screen);
            EXPECT_NEAR(disc.width(), disc.height(), 2) << disc.width() << "x" << disc.height();
            EXPECT_NEAR(disc.center().x(), box.width() / 2, 2);
            EXPECT_NEAR(disc.center().y(), box.height() / 2, 2);
            const QRect picture = player.pictureRect();
            EXPECT_NEAR(shapeOf(picture), shapeOf(c.display), 0.01);
            EXPECT_NEAR(disc.height(), picture.height() / 2, 2);
        }
    }
}

// The clip cutter and the overlay player place a layer at 720x480: a 16:9 video keeps its shape
// in it.
TEST(DisplayAspect, AMixerLayerKeepsTheVideosShape)
{
    VideoMixerXPlayer mixer;
    mixer.resize(720, 480);
    ASSERT_EQ(mixer.AddVideoLayer(makeWideDiscClip(), 0), 0);
    mixer.Run();
    mixer.ModifyPosition(0, 0, 0, 720, 480);
    const QRect disc = brightBounds(mixer.mixedPicture());
    EXPECT_NEAR(shapeOf(disc), 1.0, 0.03) << disc.width() << "x" << disc.height();
}
