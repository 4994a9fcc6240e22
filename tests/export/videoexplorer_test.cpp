// The video library window on a started main window: names, view tabs and their counts,
// thumbnails decoded off the window thread and cached, deleting, and what callers get back.
#include "app/about.h"
#include "app/formfixture.h"
#include "support/waiting.h"
#include "app/settings.h"
#include "controls/framesource.h"
#include "controls/thumbnailer.h"
#include "export/librarydialogs.h"
#include "export/mithumbnail.h"
#include "export/videoexplorer.h"
#include "sports/tagstore.h"
#include "support/testvideo.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace kestrova {
namespace {

// Fixture for the library tests. Tests put folders under `root`, then use whileShown() to open the
// modal window, act on it from inside its event loop and check the shared VideoExplorer fields
// after it closes.
class Library : public test::FormWithVideo {
protected:
    void SetUp() override
    {
        test::FormWithVideo::SetUp();
        // Points the cache at a temporary folder belonging to this one test, so no thumbnail is
        // cached beforehand. The first-showing half of the cache test depends on that.
        qputenv("XDG_CACHE_HOME", (cache.path()).toUtf8());
        // The instance outlives a single test, so a fresh value is assigned; otherwise the
        // filename, name or browse folder of one test would show up in the next.
        VideoExplorer::instance() = VideoExplorer{};
        start();
        root = dir.path() + "/lib";
        // The folder itself is not created here. Tests either build a tree below it or check that
        // showing the window makes the type folders.
        VideoExplorer::instance().rootdir = root;
    }
    VideoExplorer& fields() { return VideoExplorer::instance(); }
    VideoExplorerWindow& window() { return *fields().window(form.get()); }

    // Shows the library modally, runs `act` inside it, and returns once it hides.
    void whileShown(const std::function<void(VideoExplorerWindow&)>& act, void (form1::*command)() = nullptr)
    {
        // The showing call below blocks until the window hides, so the work is queued first and
        // runs in the modal event loop. An act that has already closed the window, by a double
        // click for instance, skips the SaveOpen click; otherwise that click is what ends the
        // showing.
        QTimer::singleShot(0, form.get(), [this, act] {
            VideoExplorerWindow& w = window();
            act(w);
            if (w.isVisible())
                w.SaveOpen->click();
        });
        // With a command, the library is opened through a main window handler, so what that
        // handler does with the result can be checked as well.
        if (command)
            (form.get()->*command)();
        else
            fields().showModal(form.get());
    }
    // Call this before the click that opens the name dialog: that click does not return until the
    // dialog closes. The cast is unchecked, so the active modal widget must be a Dialog by the
    // time the timer fires.
    void answerName(const QString& name)
    {
        QTimer::singleShot(0, form.get(), [name] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            Dialog* dialog = static_cast<Dialog*>(d);
            dialog->Text1->setText(name);
            dialog->OKButton->click();
        });
    }
    QString clip()
    {
        return test::makeTestClip({"library_320x240", "avi", 320, 240, "25", 10, {"-c:v", "mjpeg", "-q:v", "3"}});
    }
    void place(const QString& folder, const QStringList& names)
    {
        QDir().mkpath(folder);
        // QFile::copy refuses to replace an existing file, so a name may be placed once per
        // folder. A failed assertion leaves this helper but does not stop the calling test.
        for (const QString& name : names)
            ASSERT_TRUE(QFile::copy(clip(), folder + "/" + name));
    }
    static QStringList captions(VideoExplorerWindow& w)
    {
        QStringList out;
        for (int i = 0; i < 5; ++i)
            out << w.SSTab1->tabText(i);
        return out;
    }
    static bool waitForPictures(MIThumbnail* strip)
    {
        // False means pictures were still pending when the time ran out, so callers assert the
        // result before looking at pictures.
        return QTest::qWaitFor([strip] { return strip->PendingPictures() == 0; }, kestrova::test::kPatienceMs);
    }

    QTemporaryDir dir, cache;
    QString root;
};

TEST_F(Library, EmptyLibraryMakesTypeFoldersAndReturnsNothing)
{
    whileShown([](VideoExplorerWindow& w) {
        EXPECT_EQ(w.Combo1->count(), 0);
        EXPECT_EQ(w.SaveOpen->text(), "Ok");
    });
    EXPECT_TRUE(QDir(root + "/Students").exists());
    EXPECT_TRUE(QDir(root + "/Pros").exists());
    EXPECT_EQ(fields().filename, "");
    EXPECT_EQ(fields().currentName, "");
    // Even with no name chosen, the type folder is reported, and Students is the type the window
    // starts with.
    EXPECT_EQ(fields().dirPath, root + "/Students");
}

TEST_F(Library, CreateMakesTheFiveViewsAndCountsEachTab)
{
    whileShown([&](VideoExplorerWindow& w) {
        w.VideoType[1]->click();
        EXPECT_EQ(w.CreateBtn->text(), "Create Pro");
        answerName("Tour Pro");
        w.CreateBtn->click();
        // The typed space becomes an underscore, both in the list and in the folder name.
        EXPECT_EQ(w.Combo1->currentText(), "Tour_Pro");
        // Sorted by name, so Clips comes first here although it is the last tab.
        EXPECT_EQ(QDir(root + "/Pros/Tour_Pro").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
                  (QStringList{"Clips", "Down The Line", "Front View", "Lessons", "Other Views"}));

        // These files arrive while the window is open; the counts checked below are read after the
        // second Create click.
        place(root + "/Pros/Tour_Pro/Lessons", {"a.avi", "b.avi"});
        place(root + "/Pros/Tour_Pro/Clips", {"c.avi"});
        answerName("Tour Pro");   // exists: the message, and the name is chosen again
        w.CreateBtn->click();
        EXPECT_EQ(hooks->messages.last().text, "Tour_Pro Already Exist Please Try Again");
        EXPECT_EQ(captions(w), (QStringList{"Down The Line (0)", "Front View (0)    ", "Lessons (2)    ",
                                            "Other Views (0)    ", "Clips (1)    "}));
        EXPECT_EQ(w.SSTab1->currentIndex(), 2);   // moved once to the first tab with videos
        EXPECT_EQ(w.MT[2]->ClipCount(), 2);
    });
    EXPECT_EQ(fields().currentName, "Tour_Pro");
    // dirPath is the folder of the type; the chosen name is kept apart in currentName.
    EXPECT_EQ(fields().dirPath, root + "/Pros");
}

TEST_F(Library, ThumbnailsShowDecodedPicturesThenComeFromTheCache)
{
    place(root + "/Students/Ann/Down The Line", {"one.avi", "two.avi"});
    // Sorted by name, broken.avi comes before one.avi and two.avi, which makes it clip 0 and the
    // real videos clips 1 and 2.
    QFile broken(root + "/Students/Ann/Down The Line/broken.avi");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a video");
    broken.close();
    // The expected picture is built separately from the same clip: 320x240 fitted into 150x100 is
    // limited by the height, giving 133x100.
    const QImage frame0 = openFrameSource(clip())->frame(0).scaled(150, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    QList<bool> fromCache;
    for (int pass = 0; pass < 2; ++pass) {
        whileShown([&](VideoExplorerWindow& w) {
            MIThumbnail* strip = w.MT[0];
            // The strip is the same object in both showings, so it is connected once. Connecting
            // again would record each result of the second showing twice.
            if (pass == 0)
                QObject::connect(&strip->loader(), &ThumbnailLoader::thumbnailReady, strip,
                                 [&](int, const QString& path, const QImage&, bool cached) {
                                     // Leaving out the broken file gives two entries per showing,
                                     // four in all.
                                     if (!path.endsWith("broken.avi"))
                                         fromCache << cached;
                                 });
            ASSERT_EQ(strip->ClipCount(), 3);
            ASSERT_TRUE(waitForPictures(strip));
            EXPECT_FALSE(strip->HasPicture(0)) << "broken.avi has a placeholder";
            for (int i : {1, 2}) {
                ASSERT_TRUE(strip->HasPicture(i));
                // QImage counts images of different formats as unequal, so both sides are brought
                // to RGB32 and just the pixels decide.
                EXPECT_EQ(strip->ClipPicture(i).convertToFormat(QImage::Format_RGB32),
                          frame0.convertToFormat(QImage::Format_RGB32));
            }
            w.hide();
        });
    }
    // Decoded at the first showing; the next showing reads the cache.
    EXPECT_EQ(fromCache, (QList<bool>{false, false, true, true}));
}

TEST_F(Library, DeletingVideosTakesTheirTagDatabasesAndNothingElse)
{
    const QString view = root + "/Students/Ann/Front View";
    // These are copies of one AVI clip; only the extensions differ, and the extension decides
    // below which tag database goes.
    place(view, {"A.avi", "B.wmv", "C.mov", "D.avi"});
    for (const QString db : {"A.mdb", "B.mdb", "C.mdb", "D.mdb"})
        ASSERT_TRUE(TagStore(view + "/" + db).create());
    whileShown([&](VideoExplorerWindow& w) {
        MIThumbnail* strip = w.MT[1];
        // Front View is the only view with videos, so the window opens on its tab.
        ASSERT_EQ(w.SSTab1->currentIndex(), 1);
        w.DeleteVideoFile->click();
        EXPECT_TRUE(hooks->messages.isEmpty()) << "nothing clicked: no question";
        strip->SelectClip(0);
        strip->SelectClip(1);
        strip->SelectClip(2);
        // Stands in for the mouse click on the third clip of tab 1. Before a click, the delete
        // button did not even ask.
        w.ThumbnailClick(1, strip->GetClipFilePath(2));
        hooks->messageAnswers << vbYes;
        w.DeleteVideoFile->click();
        EXPECT_EQ(hooks->messages.last().text, "About to delete all selected videos. Are you sure?");
        EXPECT_EQ(w.SSTab1->tabText(1), "Front View (1)    ");
    });
    // C.mov is deleted but C.mdb stays: the database goes along with the .avi and .wmv videos, not
    // with the .mov. D was not selected and keeps both files.
    EXPECT_EQ(QDir(view).entryList(QDir::Files, QDir::Name), (QStringList{"C.mdb", "D.avi", "D.mdb"}));
}

TEST_F(Library, DeletingANameAsksAndChoosesTheNextName)
{
    QDir().mkpath(root + "/Students/Ann/Lessons");
    QDir().mkpath(root + "/Students/Bob");
    whileShown([&](VideoExplorerWindow& w) {
        // No must leave the folder alone; the same button is then answered with Yes.
        hooks->messageAnswers << vbNo;
        w.DeleteBtn->click();
        EXPECT_TRUE(QDir(root + "/Students/Ann").exists());
        hooks->messageAnswers << vbYes;
        w.DeleteBtn->click();
        EXPECT_TRUE(hooks->messages.last().text.startsWith("CAUTION: You are about to delete the folder " + root
                                                            + "/Students/Ann and all"));
        EXPECT_FALSE(QDir(root + "/Students/Ann").exists());
        EXPECT_EQ(w.Combo1->currentText(), "Bob");
    });
    // Bob began as a bare folder. Becoming the chosen name gave him his view folders.
    EXPECT_TRUE(QDir(root + "/Students/Bob/Down The Line").exists());
}

TEST_F(Library, DoubleClickOpensTheVideoAndMakesTheStudentCurrent)
{
    place(root + "/Students/Ann/Down The Line", {"swing.avi"});
    whileShown(
        [&](VideoExplorerWindow& w) {
            ASSERT_EQ(w.MT[0]->ClipCount(), 1);
            // Emits the strip's double-click signal directly, so no mouse position or item layout
            // is involved.
            w.MT[0]->itemDoubleClicked(w.MT[0]->item(0));
        },
        &form1::MnuOpen_Click);
    EXPECT_EQ(form->lastVideoFile, root + "/Students/Ann/Down The Line/swing.avi");
    EXPECT_EQ(form->currentStudent, "Ann");
    EXPECT_EQ(form->currentStudentDir, root + "/Students/Ann");
}

TEST_F(Library, SelectDefaultStudentSetsTheCaptionAndOpensNothing)
{
    QDir().mkpath(root + "/Pros/Zed");
    place(root + "/Pros/Zed/Down The Line", {"swing.avi"});
    whileShown(
        [&](VideoExplorerWindow& w) {
            w.VideoType[1]->click();
            // The same double click as when opening a video, but through StudentManager_Click it
            // selects the student and leaves lastVideoFile empty.
            w.MT[0]->itemDoubleClicked(w.MT[0]->item(0));
        },
        &form1::StudentManager_Click);
    EXPECT_EQ(form->currentStudent, "Zed");
    EXPECT_EQ(form->currentStudentDir, root + "/Pros/Zed");
    EXPECT_EQ(form->CommonDialog1.InitDir, root + "/Pros/Zed");
    EXPECT_EQ(form->windowTitle(), "Zed : " + form->aboutForm()->lblTitle->text());
    EXPECT_TRUE(form->lastVideoFile.isEmpty());
}

TEST_F(Library, BrowseRemembersItsFolderAndCameraScanPutsItBack)
{
    QDir().mkpath(root + "/Students/Ann");
    const QString elsewhere = dir.path() + "/elsewhere/x.avi";
    // The file dialog's answer is queued ahead. The file need not exist, since just its path is
    // handed back and its folder remembered.
    hooks->fileAnswers << elsewhere;
    whileShown([](VideoExplorerWindow& w) { w.browse->click(); });
    EXPECT_EQ(hooks->dialogs.last().title, "Open video file, picture file");
    EXPECT_EQ(hooks->dialogs.last().folder, root + "/Students/Ann");
    EXPECT_EQ(fields().filename, elsewhere);
    EXPECT_EQ(fields().LastBrowseDir, dir.path() + "/elsewhere");

    // A DCIM folder under the test's drive root plays the camera's memory stick.
    QDir().mkpath(driveRoot() + "/DCIM/100CAM");
    whileShown([](VideoExplorerWindow& w) { w.Command1->click(); });   // dialog cancelled
    EXPECT_EQ(hooks->dialogs.last().folder, driveRoot() + "/DCIM/100CAM");
    // The scan opened its dialog in the camera folder, yet the folder remembered from the earlier
    // browse is still there afterwards.
    EXPECT_EQ(fields().LastBrowseDir, dir.path() + "/elsewhere");
    EXPECT_EQ(fields().dirPath, root + "/Students");
    // Without the DCIM folder, the next scan finds no camera and has to ask.
    QDir(driveRoot() + "/DCIM").removeRecursively();

    hooks->messageAnswers << vbNo;
    const int dialogs = int(hooks->dialogs.size());
    whileShown([](VideoExplorerWindow& w) {
        w.Command1->click();
        EXPECT_TRUE(w.isVisible());
    });
    EXPECT_EQ(hooks->messages.last().text,
              "No digital camera memory stick was located. Would you like to browse for it manually?");
    // After No, no file dialog was opened, and the window stayed up.
    EXPECT_EQ(hooks->dialogs.size(), dialogs);
}

TEST_F(Library, ChangeRootWritesTheSettingAndListsTheNewStudents)
{
    const QString other = dir.path() + "/other";
    QDir().mkpath(other + "/Students/Newbie");
    whileShown([&](VideoExplorerWindow& w) {
        // Switches to Pros first, so that the check for Students below proves the root change
        // reset the type.
        w.VideoType[1]->click();
        // Queued before ChangeRoot is clicked, because that click blocks in the folder dialog
        // until its OK button is pressed.
        QTimer::singleShot(0, form.get(), [other] {
            auto* nav = static_cast<RootNav*>(QApplication::activeModalWidget());
            nav->Dir1->clear();
            nav->Command1->click();
        });
        // The dialog starts at the old root; OK there keeps it, so pick the other one by path.
        fields().rootdir = other;
        w.ChangeRoot->click();
        EXPECT_TRUE(w.VideoType[0]->isChecked());
        EXPECT_EQ(w.Combo1->currentText(), "Newbie");
    });
    EXPECT_EQ(fields().rootdir, other);
    EXPECT_EQ(readSetting("RootFolder"), other);
    // The new root held just a Students folder; Pros was added when the library moved there.
    EXPECT_TRUE(QDir(other + "/Pros").exists());
}

} // namespace
} // namespace kestrova
