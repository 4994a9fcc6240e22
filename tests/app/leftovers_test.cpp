// At start, the first instance clears what interrupted writes left in the folders the program
// writes into, off the window thread once the window is up: a recording is kept under a readable
// name and the coach is told once, a cut's temporary file is removed, a file no writer of ours
// made stays as it was. A later instance touches nothing.
#include "app/leftovers.h"
#include "app/settings.h"
#include "support/files.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include "formfixture.h"
#include "lockchild.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace kestrova;
using test::dataFolder;

namespace {

using StartupLeftovers = test::StartedForm;

QString root(const QString& name) { return driveRoot() + "/" + name; }

bool clearedAfterStart(form1& w)
{
    return test::waitUntil([&] { return w.leftoversCleared(); });
}

} // namespace

// The library is a root of its own: every test of the program shares the drive root, and the
// library window makes its "Students" and "Pros" folders in "\KestrovaVideos" whenever it is shown.
TEST(LeftoverFolders, AreTheFoldersTheProgramWritesInto)
{
    const QString library = root("LeftoverFoldersLibrary");
    ASSERT_TRUE(QDir().mkpath(library + "/Ann") && QDir().mkpath(library + "/Bob"));
    const QStringList folders = leftoverFolders("/data/capture/cap.wmv", root("KestrovaCD"), "\\LeftoverFoldersLibrary",
                                                {"/data/clips/one.avi", "", "/data/capture/old.avi"});
    EXPECT_EQ(folders, (QStringList{"/data/capture", root("KestrovaCD"), library, library + "/Ann", library + "/Bob",
                                    "/data/clips"}));
    QDir(library).removeRecursively();
}

// A text under a recording's temporary name holds no picture: it is neither kept nor announced.
// A lesson's voice, recorded beside the lesson in the staging folder, is named with the videos.
TEST_F(StartupLeftovers, ARecordingIsKeptAndToldOnceACutsTemporaryFileIsRemoved)
{
    const QString recording = root("capture.kestrova-0badf00d.recording.part.avi");
    const QString olderRecording = root("KestrovaCD/lesson.0badf00d.recording.part.avi");   // as earlier versions named it
    const QString voice = root("KestrovaCD/Ann010124-101500-LESSON.kestrova-0badf00d.recording.part.wav");
    const QString notes = root("notes.kestrova-0badf00d.recording.part.avi");
    const QString cut = root("KestrovaCD/lesson.kestrova-0badf00d.part.avi");
    ASSERT_TRUE(QDir().mkpath(root("KestrovaCD")));
    const QString clip = test::makeTestClip({"leftover_mjpeg", "avi", 160, 120, "25", 5, {"-c:v", "mjpeg"}});
    ASSERT_TRUE(QFile::copy(clip, recording));
    ASSERT_TRUE(QFile::copy(clip, olderRecording));
    test::runAndRead("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", "sine=duration=1", "-c:a", "pcm_s16le",
                                "-f", "wav", voice});
    ASSERT_TRUE(QFileInfo(voice).size() > 44);
    ASSERT_TRUE(test::putFile(notes, "what the coach wrote"));
    ASSERT_TRUE(test::putFile(cut, "half a merge"));

    ASSERT_TRUE(clearedAfterStart(start()));
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].title, "Kestrova!");
    const QStringList told = hooks->messages[0].text.split("kept as:\n");
    ASSERT_EQ(told.size(), 2) << hooks->messages[0].text.toStdString();
    QStringList kept = told[1].split('\n');
    QStringList recovered = {root("capture-recovered.avi"), root("KestrovaCD/lesson-recovered.avi"),
                             root("KestrovaCD/Ann010124-101500-LESSON-recovered.wav")};
    kept.sort();
    recovered.sort();
    EXPECT_EQ(kept, recovered);
    EXPECT_EQ(test::framesOf(root("capture-recovered.avi")), test::run(0, 4));
    EXPECT_EQ(test::framesOf(root("KestrovaCD/lesson-recovered.avi")), test::run(0, 4));
    EXPECT_FALSE(QFileInfo::exists(recording));
    EXPECT_FALSE(QFileInfo::exists(olderRecording));
    EXPECT_FALSE(QFileInfo::exists(voice));
    // The voice is kept as the sound file it is, never rewritten as a video.
    const QString keptVoice = root("KestrovaCD/Ann010124-101500-LESSON-recovered.wav");
    EXPECT_EQ(test::fileBytes(keptVoice).mid(8, 4), "WAVE");
    EXPECT_EQ(test::probeStream(keptVoice, "a:0").codec, "pcm_s16le");
    EXPECT_NEAR(test::probeStream(keptVoice, "a:0").seconds(), 1.0, 0.05);
    EXPECT_FALSE(QFileInfo::exists(cut));
    EXPECT_EQ(test::fileBytes(notes), "what the coach wrote");
    EXPECT_FALSE(QFileInfo::exists(root("notes-recovered.avi")));

    form.reset();
    hooks->messages.clear();
    ASSERT_TRUE(clearedAfterStart(start()));
    EXPECT_TRUE(hooks->messages.isEmpty());
    QFile::remove(root("capture-recovered.avi"));
    QFile::remove(root("KestrovaCD/lesson-recovered.avi"));
    QFile::remove(root("KestrovaCD/Ann010124-101500-LESSON-recovered.wav"));
    QFile::remove(notes);
}

// Names as earlier versions gave the temporary files of cuts and exports are also names coaches
// give ("Smith.20240312.part.avi"); names near our own mark are no temporary files either. In
// every folder the start looks in, they stay byte for byte as they were.
TEST_F(StartupLeftovers, FilesNamedLikeLeftoversThatNoWriterOfOursMadeStayAsTheyWere)
{
    const QString library = root("KestrovaVideos");
    const QStringList folders = {root("capture"), root("KestrovaCD"), library, library + "/Ann", root("clips")};
    writeSetting("3", root("capture/cap.avi"));
    writeSetting("last1", root("clips/one.avi"));
    const QStringList names = {"Smith.20240312.part.avi",         "Final.20240115.part.mp4",
                               "lesson.0badf00d.part.avi",        "voice.deadbeef.part",
                               "swing.kestrova-0BADF00D.part.avi", "swing.kestrova0badf00d.part.avi",
                               "swing.kestrova-0badf00d.part.avi.txt"};
    for (const QString& folder : folders) {
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& name : names)
            ASSERT_TRUE(test::putFile(folder + "/" + name, (folder + name).toUtf8()));
        ASSERT_TRUE(test::putFile(folder + "/empty.0badf00d.recording.part.avi", ""));
    }

    ASSERT_TRUE(clearedAfterStart(start()));
    EXPECT_TRUE(hooks->messages.isEmpty());
    for (const QString& folder : folders) {
        for (const QString& name : names)
            EXPECT_EQ(QString(test::fileBytes(folder + "/" + name)), folder + name);
        EXPECT_TRUE(QFileInfo::exists(folder + "/empty.0badf00d.recording.part.avi")) << folder.toStdString();
    }
    for (const QString& folder : {root("capture"), root("KestrovaCD"), library, root("clips")})
        QDir(folder).removeRecursively();
}

TEST_F(StartupLeftovers, ALaterInstanceLeavesThemAlone)
{
    const QString recording = root("capture.kestrova-0badf00d.recording.part.avi");
    ASSERT_TRUE(test::putFile(recording, "what the camera recorded"));
    QDir().mkpath(dataFolder());
    QProcess holder;
    ASSERT_TRUE(test::startLockHolder(holder, dataFolder() + "/lockfile.txt"));
    start();
    EXPECT_FALSE(form->folderLocked);
    EXPECT_TRUE(QFileInfo::exists(recording));
    holder.closeWriteChannel();
    holder.waitForFinished(2 * test::kPatienceMs);
    QFile::remove(recording);
}

namespace {

// A clean-up whose folder step waits until the test lets it go, as a share that does not
// answer would.
class StartupWithSlowFolder : public StartupLeftovers {
protected:
    void TearDown() override
    {
        letGo = true;
        StartupLeftovers::TearDown();
        form1::leftoverStep = nullptr;
    }
    // Runs `before` once, then holds the first folder's step until letGo.
    void holdFirstFolder(std::function<void(const RecoveryProgress&)> before = {})
    {
        form1::leftoverStep = [this, before](const QString& folder, const RecoveryProgress& progress) {
            if (!entered.exchange(true)) {
                if (before)
                    before(progress);
                QElapsedTimer clock;
                clock.start();
                while (!letGo && clock.elapsed() < test::kPatienceMs)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return clearLeftovers(folder, progress);
        };
    }
    std::atomic<bool> entered{false};
    std::atomic<bool> letGo{false};
};

} // namespace

TEST_F(StartupWithSlowFolder, TheWindowIsUpAndAnswersWhileAFolderDoesNotAnswer)
{
    const QString cut = root("capture.kestrova-0badf00d.part.avi");
    ASSERT_TRUE(test::putFile(cut, "half a cut"));
    holdFirstFolder();

    start();
    form->show();
    ASSERT_TRUE(test::waitUntil([&] { return entered.load(); }));
    bool served = false;
    QTimer::singleShot(0, form.get(), [&] { served = true; });
    ASSERT_TRUE(test::waitUntil([&] { return served; }));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->leftoversCleared()) << "the folder still holds the clean-up";
    EXPECT_TRUE(QFileInfo::exists(cut));

    letGo = true;
    ASSERT_TRUE(test::waitUntil([&] { return form->leftoversCleared(); }));
    EXPECT_FALSE(QFileInfo::exists(cut));
}

// A recovery that lasts shows its progress by the recording's name, with nothing to cancel;
// the window goes when the clean-up ends.
TEST_F(StartupWithSlowFolder, ALongRecoveryShowsItsProgress)
{
    holdFirstFolder([](const RecoveryProgress& progress) { progress(root("swing.avi"), 40); });

    start();
    form->show();
    QProgressDialog* dialog = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        dialog = form->findChild<QProgressDialog*>("recoveryProgress");
        return dialog && dialog->isVisible();
    }));
    EXPECT_EQ(dialog->labelText(), "Recovering swing.avi");
    EXPECT_EQ(dialog->value(), 40);
    EXPECT_TRUE(dialog->findChildren<QPushButton*>().isEmpty());
    EXPECT_FALSE(dialog->isModal());

    letGo = true;
    ASSERT_TRUE(test::waitUntil([&] { return form->leftoversCleared(); }));
    EXPECT_EQ(form->findChild<QProgressDialog*>("recoveryProgress"), nullptr);
}
