// What interrupted writes leave behind and how a later start deals with it: a killed recording
// is kept under a readable name and plays; a cut's or an export's temporary file is removed;
// files a running writer holds, and files only named like temporary ones, are left alone.
#include "controls/cameradevices.h"
#include "controls/framesource.h"
#include "controls/temporaryfile.h"
#include "support/files.h"
#include "support/waiting.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;
using namespace kestrova::test;

namespace {

class Leftover : public ::testing::Test {
protected:
    QString path(const QString& name) const { return folder.filePath(name); }
    QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }
    QTemporaryDir folder;
};

qint64 framesIn(const QString& file)
{
    const std::unique_ptr<FrameSource> source = openFrameSource(file);
    return source ? source->info().frameCount : -1;
}

QString cameraA()
{
    const QList<CameraDevice> cameras = cameraDevices();
    for (qsizetype k = 0; k < cameras.size(); ++k) {
        if (cameras[k].name == "Test Camera A")
            return QString::number(k);
    }
    return "-1";
}

} // namespace

// The recording tool is killed in the middle of a recording: the next clean-up keeps what it
// recorded as "<name>-recovered.avi", a video that opens with its frames, and tells of it once.
TEST_F(Leftover, AKilledRecordingIsKeptUnderAReadableNameAndPlays)
{
    qputenv("KESTROVA_TEST_DEVICES", "1");
    QProcess tool;
    tool.start(QStringLiteral(KESTROVA_VCXCAPTURE), {"--video", cameraA(), "--seconds", "120", "--out", path("swing.avi")});
    qunsetenv("KESTROVA_TEST_DEVICES");
    ASSERT_TRUE(tool.waitForStarted());
    // Until pictures have reached the disk.
    const bool written = waitUntil([&] {
        const QStringList parts = QDir(folder.path()).entryList({"*.part.avi"});
        return tool.state() == QProcess::Running && parts.size() == 1 && QFileInfo(path(parts[0])).size() > 200000;
    });
    EXPECT_EQ(clearLeftovers(folder.path()).kept, QStringList());   // still being written
    tool.kill();
    tool.waitForFinished();
    ASSERT_TRUE(written) << tool.readAllStandardError().toStdString();

    const Leftovers cleared = clearLeftovers(folder.path());
    EXPECT_EQ(cleared.kept, QStringList{path("swing-recovered.avi")});
    EXPECT_EQ(files(), QStringList{"swing-recovered.avi"});
    EXPECT_GT(framesIn(path("swing-recovered.avi")), 0);
    const Leftovers again = clearLeftovers(folder.path());
    EXPECT_TRUE(again.kept.isEmpty() && again.removed.isEmpty());
}

// Leftovers of other writers are removed, an empty recording too; a recovered name never
// replaces a file; anything not named exactly as a temporary file, or held by a writer that
// runs, stays as it was.
TEST_F(Leftover, OnlyAbandonedTemporaryFilesAreTouched)
{
    const QStringList bystanders = {"swing.part.avi",          "swing.1234ABCD.part.avi", "swing.1234abc.part.avi",
                                    "swing.1234abcd.partial.avi", "swing.1234abcd.part.avi.txt", "swing-recovered.avi",
                                    "swing.avi"};
    for (const QString& name : bystanders)
        ASSERT_TRUE(putFile(path(name), name.toUtf8()));
    const QStringList cuts = {"clip.0a1b2c3d.part.avi", "export.ffffffff.part.wmv", "voice.00000000.part"};
    for (const QString& name : cuts)
        ASSERT_TRUE(putFile(path(name), "half a cut"));
    ASSERT_TRUE(putFile(path("swing.89abcdef.recording.part.avi"), "half a recording"));
    ASSERT_TRUE(putFile(path("empty.89abcdef.recording.part.avi"), ""));
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.12345678.part.avi"));
    QString error;
    const QString runningCut = createTemporaryBeside(path("running.avi"), &error);
    const QString runningRecording = createTemporaryBeside(path("running.avi"), &error, TemporaryUse::Recording);
    ASSERT_FALSE(runningCut.isEmpty() || runningRecording.isEmpty()) << error.toStdString();

    const Leftovers cleared = clearLeftovers(folder.path());

    EXPECT_EQ(cleared.kept, QStringList{path("swing-recovered-2.avi")});
    EXPECT_EQ(fileBytes(path("swing-recovered-2.avi")), "half a recording");
    QStringList removed = cleared.removed;
    removed.sort();
    EXPECT_EQ(removed, (QStringList{path("clip.0a1b2c3d.part.avi"), path("empty.89abcdef.recording.part.avi"),
                                    path("export.ffffffff.part.wmv"), path("voice.00000000.part")}));
    for (const QString& name : bystanders)
        EXPECT_EQ(fileBytes(path(name)), name.toUtf8()) << name.toStdString();
    EXPECT_TRUE(QFileInfo(path("folder.12345678.part.avi")).isDir());
    EXPECT_TRUE(QFileInfo::exists(runningCut));
    EXPECT_TRUE(QFileInfo::exists(runningRecording));
}
