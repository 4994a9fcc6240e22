// Cuts with the default settings keep every frame at its own time, whatever the source's rate,
// cuts of MPEG-4 Part 2 AVIs with B-frames hold exactly the frames of their range, and a cut
// shows at the shape of its source whatever codec writes it.
#include "controls/codectable.h"
#include "controls/videowriter.h"
#include "support/testvideo.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// The clip with a 440 Hz tone as long as its pictures, made once beside it.
QString withTone(const QString& clip)
{
    const QString toned = QString(clip).replace(".avi", "-tone.avi");
    if (QFile::exists(toned))
        return toned;
    const QString partial = toned + ".partial.avi";
    runAndRead("ffmpeg", {"-loglevel", "error", "-y", "-i", clip, "-f", "lavfi", "-i",
                          "sine=frequency=440:sample_rate=48000", "-c:v", "copy", "-c:a", "pcm_s16le", "-shortest",
                          partial});
    QFile::rename(partial, toned);
    return toned;
}

struct CutResult {
    int exitCode = -1;
    QString out;
};

CutResult cut(const QString& source, double startMs, double endMs, const QString& out)
{
    QProcess process;
    process.start(QStringLiteral(KESTROVA_VCXCUT),
                  {source, QString::number(startMs, 'f', 6), QString::number(endMs, 'f', 6), out});
    if (!process.waitForFinished(300000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

class CutRates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings as a new installation has them: the preferred codec is DV.
        QSettings store(QSettings::IniFormat, QSettings::UserScope, "Kestrova", "Kestrova");
        store.remove("settings/preferredcodec");
        store.sync();
    }
    QTemporaryDir dir;
};

} // namespace

TEST(CodecRates, DvHoldsOnlyItsBroadcastRatesAndMjpegStandsInForTheOthers)
{
    const int dv = int(videoCompressorNames().indexOf("DV Video Encoder"));
    const int mjpeg = int(videoCompressorNames().indexOf("MJPEG Compressor"));
    ASSERT_GE(dv, 0);
    ASSERT_GE(mjpeg, 0);
    EXPECT_EQ(codecIndexHoldingRate("a.avi", dv, 25), dv);
    EXPECT_EQ(codecIndexHoldingRate("a.avi", dv, 30000 / 1001.0), dv);
    for (const double rate : {24.0, 30.0, 50.0, 59.94, 60.0, 240.0})
        EXPECT_EQ(codecIndexHoldingRate("a.avi", dv, rate), mjpeg) << rate;
    EXPECT_EQ(codecIndexHoldingRate("a.mp4", dv, 60), dv);   // written with H.264 anyway
    EXPECT_EQ(codecIndexHoldingRate("a.avi", -1, 60), -1);
}

// 1000-3000 ms of a source with sound: every frame of the range at the source's rate, and sound
// as long as the pictures.
TEST_F(CutRates, DefaultCodecKeepsTheSourcesRateFramesAndSound)
{
    struct Case {
        const char* rate;
        int fps;
        const char* written;   // the rate ffprobe reads
        const char* codec;
    };
    const Case cases[] = {
        {"24", 24, "24/1", "mjpeg"},
        {"25", 25, "25/1", "dvvideo"},
        {"50", 50, "50/1", "mjpeg"},
        {"60", 60, "60/1", "mjpeg"},
        {"240", 240, "240/1", "mjpeg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const QString source = withTone(makeTestClip({QString("rate_%1").arg(c.rate), "avi", 320, 240, c.rate,
                                                      c.fps * 3, {"-c:v", "mjpeg", "-q:v", "3"}}));
        const QString out = dir.filePath(QString("cut%1.avi").arg(c.rate));
        const CutResult result = cut(source, 1000, 3000, out);
        ASSERT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, QString("frames=%1\n").arg(c.fps * 2));
        const VideoProbe video = probeVideo(out);
        EXPECT_EQ(video.codec, c.codec);
        EXPECT_EQ(video.rate, c.written);
        EXPECT_EQ(video.frames, c.fps * 2);
        EXPECT_NEAR(probeStream(out, "a:0").seconds(), 2.0, 1.0 / c.fps);
        if (video.codec == "mjpeg") {
            EXPECT_EQ(framesOf(out), run(c.fps, 3 * c.fps - 1));
        }
    }
}

// DV clips cut whole with the default codec stay DV at the source's own rate, whatever their
// length: 31 and 45 frames at 30000/1001 last 1034.3 and 1501.5 ms, a rate of 29.98 and 29.97
// when read from whole milliseconds.
TEST_F(CutRates, DvClipsOfAnyLengthKeepTheirStreamsOwnRate)
{
    struct Case {
        const char* rate;
        int frames;
        int width, height;
    };
    const Case cases[] = {{"30000/1001", 31, 720, 480}, {"30000/1001", 45, 720, 480}, {"25", 31, 720, 576}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 frames at %2").arg(c.frames).arg(c.rate).toStdString());
        const QString source = makeTestClip({QString("dv_%1_%2").arg(QString(c.rate).remove('/')).arg(c.frames), "avi",
                                             c.width, c.height, c.rate, c.frames,
                                             {"-c:v", "dvvideo", "-pix_fmt", c.height == 480 ? "yuv411p" : "yuv420p"}});
        const QString stated = QString(c.rate).contains('/') ? QString(c.rate) : QString(c.rate) + "/1";
        ASSERT_EQ(probeVideo(source).rate, stated);
        const QString out = dir.filePath(QString("dv%1.avi").arg(c.frames));
        const CutResult result = cut(source, 0, 99999, out);
        ASSERT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, QString("frames=%1\n").arg(c.frames));
        const VideoProbe video = probeVideo(out);
        EXPECT_EQ(video.codec, "dvvideo");
        EXPECT_EQ(video.rate, stated);
        EXPECT_EQ(video.frames, c.frames);
    }
}

// XVID-tagged MPEG-4 Part 2 with a B-frame between references, with and without sound.
TEST_F(CutRates, MpegFourBFrameAvisCutToExactlyTheirFrames)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "Kestrova", "Kestrova");
    store.setValue("settings/preferredcodec", "MJPEG Compressor");
    store.sync();
    struct Case {
        const char* rate;
        double frameMs;
    };
    const Case cases[] = {{"25", 40}, {"30000/1001", 1001 / 30.0}};
    for (const Case& c : cases) {
        const QString silent = makeTestClip({QString("xvid_bframes_%1").arg(QString(c.rate).remove('/')), "avi", 320,
                                             240, c.rate, 180,
                                             {"-c:v", "mpeg4", "-vtag", "XVID", "-bf", "1", "-q:v", "3"}});
        for (const QString& source : {silent, withTone(silent)}) {
            SCOPED_TRACE(source.toStdString());
            const QString out = dir.filePath("xvid_cut.avi");
            const CutResult result = cut(source, 60 * c.frameMs, 90 * c.frameMs, out);
            ASSERT_EQ(result.exitCode, 0);
            EXPECT_EQ(framesOf(out), run(60, 89));
        }
    }
}

// A disc round as the source is shown stays round as the cut is shown, its pixels' shape applied
// the way a player applies it: a DV frame or a frame of stated pixel shape cut through MJPEG keeps
// that shape, and a square frame at DV's own size keeps its shape inside DV's 4:3.
TEST_F(CutRates, ACutShowsAtItsSourcesShapeInEveryCodec)
{
    const struct {
        const char* label;
        QString source;
        const char* codec;
        const char* displayAspect;
    } cases[] = {
        {"16:9 DV through MJPEG", makeWideDiscClip(), "MJPEG Compressor", "16:9"},
        {"4:3 of 8:9 pixels through MJPEG", makeDiscClip({720, 480}, 8, 9), "MJPEG Compressor", "4:3"},
        {"square 720x480 through DV", makeDiscClip({720, 480}), "DV Video Encoder", "4:3"},
        {"16:9 DV through DV", makeWideDiscClip(), "DV Video Encoder", "16:9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QSettings store(QSettings::IniFormat, QSettings::UserScope, "Kestrova", "Kestrova");
        store.setValue("settings/preferredcodec", c.codec);
        store.sync();
        const QString out = dir.filePath("shape.avi");
        ASSERT_EQ(cut(c.source, 0, 99999, out).exitCode, 0);
        EXPECT_EQ(probeVideo(out).displayAspect, QString(c.displayAspect));
        const QRect disc = brightBounds(firstFrameAsShown(out));
        ASSERT_FALSE(disc.isEmpty());
        EXPECT_NEAR(double(disc.width()) / disc.height(), 1.0, 0.03) << disc.width() << "x" << disc.height();
    }
}
