// The open dialogs of the analysis player shown for real, offscreen: what their filter entries
// are called, which files each entry lists, and a file typed in that opens.
#include "app/formfixture.h"
#include "support/filedialogs.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

namespace kestrova::test {
namespace {

class OpenDialogs : public FormWithVideo {
protected:
    // The base fixture is set up first and the form is used only after start(); BrowseOrNot is
    // cleared so that opening goes through the dialog the hooks drive.
    void SetUp() override
    {
        FormWithVideo::SetUp();
        start();
        form->BrowseOrNot->setChecked(false);
    }
    // The files are created empty, since the filters go by name alone.
    void makeFiles(const QStringList& names)
    {
        for (const QString& name : names)
            QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
    }
    // Each test gets its own fixture object and so a fresh folder, removed with it; a listing
    // holds only what that test made.
    QTemporaryDir folder;
};

// Letter case does not matter: "Swing.Mp4" is neither "*.mp4" nor "*.MP4" and is still a video.
TEST_F(OpenDialogs, FileOpenListsVideosPicturesAndAllFiles)
{
    makeFiles({"clip.mp4", "Swing.Mp4", "old.AVI", "shot.jpg", "Card.JPG", "notes.txt", "README"});
    form->currentStudentDir = folder.path();
    left().script = kTestClip;
    QStringList entries;
    QList<QStringList> listed;
    // Set before the trigger, as the driver works the dialog while it is open; it only collects,
    // and the checks follow once the dialog is done.
    hooks->fileDialogDriver = [&](QFileDialog& dialog) {
        entries = filterEntries(dialog);
        listed << listedUnder(dialog, "Video files", {"Card.JPG", "Swing.Mp4", "clip.mp4", "old.AVI", "shot.jpg"})
               << listedUnder(dialog, "Picture files", {"Card.JPG", "shot.jpg"})
               << listedUnder(dialog, "All files", {"Card.JPG", "README", "Swing.Mp4", "clip.mp4", "notes.txt",
                                                    "old.AVI", "shot.jpg"});
        // Only the bare name is typed, so the full path expected at the end also shows that it was
        // resolved against the student folder.
        typeAndAccept(dialog, "Swing.Mp4");
    };
    form->MnuOpen->trigger();

    EXPECT_EQ(entries, (QStringList{"Video files", "Picture files", "All files"}));
    // Stops the test here if the driver did not run, before the entries are indexed.
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0], (QStringList{"Card.JPG", "Swing.Mp4", "clip.mp4", "old.AVI", "shot.jpg"}));
    EXPECT_EQ(listed[1], (QStringList{"Card.JPG", "shot.jpg"}));
    // Seven is the number of files made, so this entry hides none, not even README with no
    // extension.
    EXPECT_EQ(listed[2].size(), 7);
    EXPECT_EQ(form->lastVideoFile, folder.filePath("Swing.Mp4"));
}

TEST_F(OpenDialogs, LoadPicturesListsBmpAndJpgInAnyCase)
{
    makeFiles({"a.JPG", "b.bmp", "c.png", "d.Jpg", "e.BMP"});
    // This dialog takes its folder from CommonDialog1, not from currentStudentDir as File Open
    // does.
    form->CommonDialog1.InitDir = folder.path();
    QStringList entries;
    QStringList listed;
    hooks->fileDialogDriver = [&](QFileDialog& dialog) {
        entries = filterEntries(dialog);
        listed = listedUnder(dialog, "All Picture Files", {"a.JPG", "b.bmp", "d.Jpg", "e.BMP"});
        // Cancelled, because only the listing matters here and the empty files hold no picture to
        // load.
        dialog.reject();
    };
    form->LoadPics_Click();
    EXPECT_EQ(entries, QStringList{"All Picture Files"});
    EXPECT_EQ(listed, (QStringList{"a.JPG", "b.bmp", "d.Jpg", "e.BMP"}));
}

} // namespace
} // namespace kestrova::test
