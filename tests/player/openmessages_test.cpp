// File > Open on the real players with what is no video or picture: the coach is told what the
// file is (a pipe, a device, an empty file), and the codec message stays for a video whose codec
// is missing.
#include "app/formfixture.h"
#include "support/pipes.h"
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

} // namespace
} // namespace kestrova::test
