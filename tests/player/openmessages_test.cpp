// File > Open on the real players with what is no video or picture: the coach is told what the
// file is (a pipe, a device, an empty file), and the codec message stays for a video whose codec
// is missing.
#include "app/formfixture.h"
#include "controls/soundrateclips.h"
#include "support/pipes.h"
#include "support/waiting.h"
#include "support/testvideo.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

namespace kestrova::test {
namespace {

const QString kCodecMessage = "You are missing a Codec that is preventing Kestrova from playing your video.";

enum class Make { Pipe, DeviceLink, Empty, Text, UnknownCodec };

// An AVI whose video is in a codec no decoder reads: an MJPEG clip with its codec tag renamed.
bool makeUnknownCodecVideo(const QString& path)
{
    const QString mjpeg = path + ".mjpeg.avi";
    runAndRead("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=1",
                          "-c:v", "mjpeg", mjpeg});
    QFile in(mjpeg), out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    return out.write(in.readAll().replace("MJPG", "XK01")) > 0;
}

bool make(Make kind, const QString& path)
{
    switch (kind) {
    case Make::Pipe: return makePipe(path);
    case Make::DeviceLink: return QFile::link("/dev/zero", path);
    case Make::Empty: return QFile(path).open(QIODevice::WriteOnly);
    case Make::Text: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("not a video\n") > 0;
    }
    case Make::UnknownCodec: return makeUnknownCodecVideo(path);
    }
    return false;
}

class OpeningWhatIsNoVideo : public StartedForm {
protected:
    void SetUp() override
    {
        StartedForm::SetUp();
        start();
        form->BrowseOrNot->setChecked(false);
    }
    // What File > Open of `path` tells the coach.
    QStringList openThroughTheMenu(const QString& path)
    {
        hooks->messages.clear();
        hooks->fileAnswers = {path};
        form->MnuOpen->trigger();
        QStringList said;
        for (const ServiceHooks::Message& m : hooks->messages)
            said << m.text;
        return said;
    }
    QTemporaryDir folder;
};

TEST_F(OpeningWhatIsNoVideo, TheMessageSaysWhatTheFileIs)
{
    const struct {
        const char* name;
        Make kind;
        QString said;   // before the file's name
    } cases[] = {
        {"pipe.avi", Make::Pipe, "This is not a video file, so Kestrova cannot open it:\n"},
        {"device.avi", Make::DeviceLink, "This is not a video file, so Kestrova cannot open it:\n"},
        {"empty.avi", Make::Empty, "This file is empty: it holds no video.\n"},
        {"notes.avi", Make::Text, "This is not a video file, so Kestrova cannot open it:\n"},
        {"pipe.jpg", Make::Pipe, "This picture cannot be read: it is not a picture file.\n"},
        {"device.jpg", Make::DeviceLink, "This picture cannot be read: it is not a picture file.\n"},
        {"empty.jpg", Make::Empty, "This picture cannot be read: the file is empty.\n"},
        {"notes.bmp", Make::Text, "This picture cannot be read: it is not a JPEG or BMP picture, or it is damaged.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(c.name);
        ASSERT_TRUE(make(c.kind, path));
        const QStringList said = openThroughTheMenu(path);
        ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
        EXPECT_EQ(said[0].toStdString(), (c.said + path).toStdString());
        EXPECT_EQ(form->lastVideoFile, "");
    }
}

TEST_F(OpeningWhatIsNoVideo, AVideoWhoseCodecIsMissingKeepsTheCodecMessage)
{
    const QString path = folder.filePath("nocodec.avi");
    ASSERT_TRUE(make(Make::UnknownCodec, path));
    const QStringList said = openThroughTheMenu(path);
    ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
    EXPECT_TRUE(said[0].startsWith(kCodecMessage)) << said[0].toStdString();
    EXPECT_EQ(hooks->beeps, 1);
}

// Sound left out because its header states a rate no device makes is said once per file, on the
// window thread, whichever roads meet it: opening and playing the video, and exporting it twice
// with the window's own control (its decoder runs on the export's thread).
TEST_F(OpeningWhatIsNoVideo, DamagedSoundIsSaidOncePerFile)
{
    const QString clip = clipStatingSoundRate(folder.filePath("one hz.avi"), 1);
    ASSERT_FALSE(clip.isEmpty());
    EXPECT_TRUE(openThroughTheMenu(clip).isEmpty());
    ASSERT_EQ(form->lastVideoFile, clip);
    form->VideoCapX1->Play();
    form->VideoCapX1->Pause();
    for (const char* name : {"export1.avi", "export2.avi"}) {
        ASSERT_EQ(form->VideoCapX1->RecompressFile(clip, folder.filePath(name)), 1);
        ASSERT_TRUE(waitUntil([&] { return !form->VideoCapX1->Recompressing(); }));
        EXPECT_EQ(form->VideoCapX1->RecompressResultCode(), 1) << form->VideoCapX1->RecompressError().toStdString();
    }
    QStringList said;
    for (const ServiceHooks::Message& m : hooks->messages)
        said << m.text;
    EXPECT_EQ(said, QStringList{"The sound of this video is damaged: its header states a sample rate that no sound "
                                "device makes. Kestrova leaves the sound out, and plays, cuts and exports the video "
                                "without it.\n" + clip});
}

} // namespace
} // namespace kestrova::test
