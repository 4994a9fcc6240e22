// Trims that keep their time and their file's format: the default codec at any frame rate, phone
// videos (MP4, MOV) trimmed into their own container, and a preferred codec this machine lacks.
#include "app/formfixture.h"
#include "support/testvideo.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::test;

namespace {

// The clip with a 440 Hz tone as long as its pictures, in the same container, made once.
QString withTone(const QString& clip, const QString& soundCodec)
{
    const QString suffix = "." + QFileInfo(clip).suffix();
    const QString toned = QString(clip).replace(suffix, "-tone" + suffix);
    if (QFile::exists(toned))
        return toned;
    const QString partial = toned + ".partial" + suffix;
    runAndRead("ffmpeg", {"-loglevel", "error", "-y", "-i", clip, "-f", "lavfi", "-i",
                          "sine=frequency=440:sample_rate=48000", "-c:v", "copy", "-c:a", soundCodec, "-shortest",
                          partial});
    QFile::rename(partial, toned);
    return toned;
}

class TrimFormats : public StartedForm {
protected:
    // A copy of the clip, open in the left player on Video Analysis, with the preferred codec.
    QString open(const QString& name, const QString& clip, const QString& codec)
    {
        const QString path = dir.filePath(name);
        QFile::copy(clip, path);
        form1& w = form ? *form : start();
        w.UserCodec = codec;
        w.dlg.FileName = path;
        w.loadNewFile();
        return path;
    }
    // Trims to Mark In `first` through Mark Out `last`, answering OK to the question and to any
    // message after it.
    void trim(qint64 first, qint64 last)
    {
        form->markin = double(first);
        form->markout = double(last);
        hooks->messages.clear();
        form->trim->click();
    }
    QStringList messagesAfterQuestion() const
    {
        QStringList texts;
        for (qsizetype i = 1; i < hooks->messages.size(); ++i)
            texts << hooks->messages[i].text;
        return texts;
    }
    QTemporaryDir dir;
};

} // namespace

// With the default codec (DV), a trim keeps the source's rate: DV where it holds the rate, another
// codec, said once, where it does not. Frames, rate and the sound's length are what they were.
TEST_F(TrimFormats, DefaultCodecKeepsEveryFrameAtItsTime)
{
    struct Case {
        const char* rate;
        int fps;
        const char* written;
        bool swapped;
    };
    const Case cases[] = {
        {"24", 24, "24/1", true},
        {"25", 25, "25/1", false},
        {"50", 50, "50/1", true},
        {"60", 60, "60/1", true},
        {"240", 240, "240/1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const QString clip = withTone(makeTestClip({QString("trimrate_%1").arg(c.rate), "avi", 320, 240, c.rate,
                                                    c.fps * 3, {"-c:v", "mjpeg", "-q:v", "3"}}),
                                      "pcm_s16le");
        const QString video = open(QString("swing%1.avi").arg(c.rate), clip, "DV Video Encoder");
        const qint64 kept = 2 * c.fps - c.fps / 2;
        trim(c.fps, c.fps + kept - 1);
        const QStringList told = messagesAfterQuestion();
        ASSERT_EQ(told.size(), c.swapped ? 1 : 0) << told.join('\n').toStdString();
        if (c.swapped) {
            EXPECT_TRUE(told[0].contains("MJPEG Compressor")) << told[0].toStdString();
        }
        const VideoProbe probe = probeVideo(video);
        EXPECT_EQ(probe.rate, c.written);
        EXPECT_EQ(probe.frames, kept);
        EXPECT_NEAR(probeStream(video, "a:0").seconds(), double(kept) / c.fps, 1.0 / c.fps);
        EXPECT_NEAR(form->frameLenMS, 1000.0 / c.fps, 0.01);
        if (c.swapped) {
            EXPECT_EQ(framesOf(video), run(c.fps, c.fps + int(kept) - 1));
        }
    }
}

// A phone's MP4 or MOV is trimmed into the same container with H.264 and AAC, under its own name.
TEST_F(TrimFormats, PhoneVideosAreTrimmedIntoTheirOwnContainer)
{
    for (const char* extension : {"mp4", "mov"}) {
        SCOPED_TRACE(extension);
        const QString clip = withTone(makeTestClip({QString("phone_%1").arg(extension), extension, 320, 240, "60",
                                                    180, {"-c:v", "libx264", "-bf", "2", "-pix_fmt", "yuv420p"}}),
                                      "aac");
        const QString video = open(QString("phone.%1").arg(extension), clip, "DV Video Encoder");
        trim(30, 119);
        EXPECT_TRUE(messagesAfterQuestion().isEmpty()) << messagesAfterQuestion().join('\n').toStdString();
        const VideoProbe probe = probeVideo(video);
        EXPECT_EQ(probe.codec, "h264");
        EXPECT_EQ(probe.rate, "60/1");
        EXPECT_EQ(probe.frames, 90);
        EXPECT_EQ(probeStream(video, "a:0").codec, "aac");
        EXPECT_NEAR(probeStream(video, "a:0").seconds(), 1.5, 0.05);
        EXPECT_EQ(framesOf(video), run(30, 119));
        EXPECT_EQ(form->lastVideoFile, video);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QString("phone.%1").arg(extension)});
        QFile::remove(video);
    }
}

// A container the writer cannot write is refused before the question, and the file stays.
TEST_F(TrimFormats, UnwritableContainerIsRefusedBeforeTheQuestion)
{
    const QString clip = makeTestClip({"trim_mpg", "mpg", 320, 240, "25", 50, {"-c:v", "mpeg1video", "-q:v", "3"}});
    const QString video = open("swing.mpg", clip, "MJPEG Compressor");
    ASSERT_EQ(form->lastVideoFile, video);
    const qint64 size = QFileInfo(video).size();
    trim(10, 20);
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_TRUE(hooks->messages[0].text.contains("can be trimmed")) << hooks->messages[0].text.toStdString();
    EXPECT_EQ(QFileInfo(video).size(), size);
}

// A preferred codec kept from another machine: its message, then DV (which holds 25 fps).
TEST_F(TrimFormats, UnknownPreferredCodecFallsBackToDvWithItsMessage)
{
    const QString clip = makeTestClip({"trim_320x240", "avi", 320, 240, "25", 100, {"-c:v", "mjpeg", "-q:v", "2"}});
    const QString video = open("swing.avi", clip, "Some Codec From Elsewhere");
    trim(30, 89);
    const QStringList told = messagesAfterQuestion();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("Some Codec From Elsewhere codec is not installed")) << told[0].toStdString();
    const VideoProbe probe = probeVideo(video);
    EXPECT_EQ(probe.codec, "dvvideo");
    EXPECT_EQ(probe.frames, 60);
}
