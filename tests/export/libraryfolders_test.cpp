/*
 * Checks how typed names become folder names, how the library's folders are made, listed and
 * deleted from, and how the name and root dialogs build on that. Tests that need files work in a
 * temporary folder of their own. Dialog tests queue their clicks on a zero timer first, because
 * the call that opens a dialog returns only once it is left. They share one Dialog instance and
 * unload it at the end.
 */
#include "export/librarydialogs.h"
#include "export/libraryfolders.h"
#include "sports/tagstore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// Makes missing parent folders too. A failed ASSERT here returns from this helper only, so the
// calling test carries on.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

TEST(LibraryNames, TypedNamesBecomeOneFolderName)
{
    // A space becomes an underscore; a colon, a slash, a backslash and a pair of dots become one
    // dash each. So "../../etc" gives four dashes before "etc", while the single dot in "Ann.Lee"
    // stays.
    const struct { QString typed, clean; } cases[] = {
        {"Junior Team: A\\B", "Junior_Team-_A-B"},
        {"../../etc", "----etc"},
        {"a/b", "a-b"},
        {"..", "-"},
        {"Ann.Lee", "Ann.Lee"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanLibraryName(c.typed), c.clean) << c.typed.toStdString();
}

TEST(LibraryNames, ChildFolderRefusesNamesThatLeaveTheParent)
{
    EXPECT_EQ(childFolder("/lib/Students", "Ann"), "/lib/Students/Ann");
    // Refusal is an empty result. Even "a/b", which would stay below the parent, is refused, since
    // a child must be a single path part.
    for (const QString bad : {"", ".", "..", "a/b", "a\\b", "x/../.."})
        EXPECT_TRUE(childFolder("/lib/Students", bad).isEmpty()) << bad.toStdString();
}

TEST(LibraryFolders, RootTypesViewsAndListings)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/lib";
    EXPECT_EQ(ensureLibraryRoot(root), RootState::Ready);
    EXPECT_TRUE(QDir(root + "/Students").exists());
    EXPECT_TRUE(QDir(root + "/Pros").exists());

    const QString ann = typeFolder(root, LibraryType::Students) + "/Ann";
    // Nothing has made Ann's folder yet, so this call has to create it along with the five views.
    createViewFolders(ann);
    EXPECT_EQ(QDir(ann).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"Clips", "Down The Line", "Front View", "Lessons", "Other Views"}));
    QDir().mkpath(root + "/Students/Bob");
    EXPECT_EQ(libraryNames(root + "/Students"), (QStringList{"Ann", "Bob"}));
    EXPECT_TRUE(libraryNames(root + "/Missing").isEmpty());

    for (const QString name : {"b.AVI", "a.mp4", "c.jpg", "d.txt", "e.mdb", "f.WMV"})
        touch(ann + "/Front View/" + name);
    // Extensions match in either letter case; the text file and the tag database are left out.
    EXPECT_EQ(libraryFiles(ann + "/Front View"), (QStringList{"a.mp4", "b.AVI", "c.jpg", "f.WMV"}));
}

TEST(LibraryFolders, RootThatCannotBeMadeIsUnreachable)
{
    QTemporaryDir dir;
    // A plain file stands where the root's parent folder would have to be, so creation fails
    // whatever the user's permissions.
    touch(dir.path() + "/file");
    EXPECT_EQ(ensureLibraryRoot(dir.path() + "/file/lib"), RootState::Unreachable);
}

TEST(LibraryFolders, DeletingAVideoTakesOnlyItsOwnTagDatabase)
{
    QTemporaryDir dir;
    const QString v = dir.path() + "/Front View";
    for (const QString name : {"A.avi", "B.wmv", "C.mov", "A2.avi", "notes.mdb"})
        touch(v + "/" + name);
    for (const QString db : {"A.mdb", "B.mdb", "C.mdb", "A2.mdb"})
        ASSERT_TRUE(TagStore(v + "/" + db).create());
    touch(v + "/C.mov.mdb.txt");
    QFile::setPermissions(v + "/B.wmv", QFileDevice::ReadOwner);

    for (const QString name : {"A.avi", "B.wmv", "C.mov"})
        EXPECT_TRUE(deleteLibraryVideo(v + "/" + name)) << name.toStdString();
    EXPECT_FALSE(deleteLibraryVideo(v + "/gone.avi"));
    // A.avi and B.wmv took their databases along, B.wmv although read-only. C.mov went but C.mdb
    // stays, and A2's pair shows that a shared prefix is no match.
    EXPECT_EQ(QDir(v).entryList(QDir::Files, QDir::Name),
              (QStringList{"A2.avi", "A2.mdb", "C.mdb", "C.mov.mdb.txt", "notes.mdb"}));
}

TEST(LibraryFolders, CameraMemoryIsTheFirstDriveWithDcim)
{
    QTemporaryDir dir;
    const QString a = dir.path() + "/a", b = dir.path() + "/b", c = dir.path() + "/c";
    QDir().mkpath(a);
    QDir().mkpath(b + "/DCIM/100CANON");
    QDir().mkpath(c + "/DCIM/100");
    QDir().mkpath(c + "/DCIM/101");
    // Drive a has no DCIM and is passed over. A lone folder inside DCIM is returned itself; with
    // two, as on c, DCIM is the answer.
    EXPECT_EQ(findCameraMemory({a, b, c}), b + "/DCIM/100CANON");
    EXPECT_EQ(findCameraMemory({c, b}), c + "/DCIM");
    EXPECT_EQ(findCameraMemory({a}), QString());
}

TEST(LibraryDialogs, NameDialogCleansOnOkAndEmptiesOnCancel)
{
    Dialog* d = Dialog::instance(nullptr);
    QTimer::singleShot(0, d, [d] { d->Text1->setText("Junior Team: A\\B"); d->OKButton->click(); });
    EXPECT_EQ(d->askName(), "Junior_Team-_A-B");
    // Cancelling the same instance after a successful OK shows that the earlier name is not
    // returned again.
    QTimer::singleShot(0, d, [d] { d->CancelButton->click(); });
    EXPECT_EQ(d->askName(), "");
    Dialog::unload();
}

TEST(LibraryDialogs, RootNavCreatesFoldersAndOpensByOneClick)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/lib/Existing");
    RootNav nav(dir.path() + "/lib", nullptr);
    EXPECT_EQ(nav.path(), dir.path() + "/lib");

    Dialog* d = Dialog::instance(nullptr);
    QTimer::singleShot(0, d, [d] { d->Text1->setText("New Folder"); d->OKButton->click(); });
    nav.Command3_Click();
    EXPECT_EQ(nav.path(), dir.path() + "/lib/New_Folder");

    QTimer::singleShot(0, d, [d] { d->Text1->setText("Existing"); d->OKButton->click(); });
    // Without this step up, "Existing" would be made inside New_Folder. The queued click waits
    // until Command3_Click runs the dialog.
    nav.Dir1->itemClicked(nav.Dir1->item(0));   // ".." back up
    nav.Command3_Click();
    EXPECT_EQ(nav.path(), dir.path() + "/lib/Existing");
    EXPECT_EQ(QDir(dir.path() + "/lib").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"Existing", "New_Folder"}));

    // chooseLibraryRoot makes its own RootNav, so the test can reach it only as the active modal
    // widget.
    QTimer::singleShot(0, [] { static_cast<RootNav*>(QApplication::activeModalWidget())->Command2->click(); });
    EXPECT_EQ(chooseLibraryRoot(dir.path() + "/lib", nullptr), QString());
    Dialog::unload();
}

} // namespace
} // namespace kestrova
