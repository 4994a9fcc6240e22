// Trimming the open video to its marks, on a real player and a real file: the frames kept, the
// file's name and format kept, and the cases in which nothing may change.
#include "app/formfixture.h"
#include "controls/framesource.h"
#include "player/positionslider.h"
#include "support/testvideo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace kestrova;
using namespace kestrova::test;

namespace {

QByteArray digest(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1)
                                          : QByteArray();
}

class Trim : public StartedForm {
protected:
    // A copy of a 100-frame 25 fps bar-code clip, open in the left player on Video Analysis.
    QString openCopy(const QString& name, const TestClip& clip)
    {
        const QString path = dir.filePath(name);
        QFile::copy(makeTestClip(clip), path);
        form1& w = form ? *form : start();
        w.UserCodec = "MJPEG Compressor";
        w.dlg.FileName = path;
        w.loadNewFile();
        return path;
    }
    static TestClip aviClip() { return {"trim_320x240", "avi", 320, 240, "25", 100, {"-c:v", "mjpeg", "-q:v", "2"}}; }
    QTemporaryDir dir;
};

} // namespace

// The coach marks the last frame she wants: it stays, as in an export of the same marks.
TEST_F(Trim, MarksThirtyToNinetyLeaveFramesThirtyToNinety)
{
    const QString video = openCopy("swing.avi", aviClip());
    ASSERT_EQ(form->numframes, 100);
    form->markin = 30;
    form->markout = 90;
    form->trim->click();
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_TRUE(hooks->messages[0].text.startsWith("The current video file will be trimmed"));
    EXPECT_EQ(framesOf(video), run(30, 90));
    EXPECT_EQ(form->lastVideoFile, video);
    EXPECT_EQ(form->numframes, 61);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"swing.avi"});
}

// The whole video selected, Cancel in the question and the 60 fps script each leave the file as
// it was.
TEST_F(Trim, NothingChangesWhereTrimmingMayNotRun)
{
    const QString video = openCopy("whole.avi", aviClip());
    const QByteArray before = digest(video);
    form->markin = 0;
    form->markout = form->Slider1->maximum();
    form->trim->click();
    EXPECT_TRUE(hooks->messages.isEmpty());

    form->markin = 10;
    form->markout = 20;
    hooks->messageAnswers = {vbCancel};
    form->trim->click();
    EXPECT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(digest(video), before);

    const QString script = dir.filePath("swing60.avs");
    QFile text(script);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("clip=DirectShowSource(\"" + video.toUtf8() + "\")\r\ndgbob(clip,1,1)\r\n");
    text.close();
    form->dlg.FileName = script;
    form->loadNewFile();
    ASSERT_EQ(form->lastVideoFile, script);
    form->markin = 10;
    form->markout = 20;
    hooks->messages.clear();
    form->trim->click();
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_TRUE(hooks->messages[0].text.contains("60 fps"));
    EXPECT_EQ(digest(video), before);
}
