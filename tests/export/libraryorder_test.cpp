// The library's lists in the order a folder list shows them (letter case ignored), and the
// volumes a camera memory scan looks at.
#include "export/librarydialogs.h"
#include "export/libraryfolders.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(LibraryOrder, NamesFilesAndRootFoldersIgnoreLetterCase)
{
    QTemporaryDir dir;
    const QString students = dir.path() + "/Students";
    // Mixed case tells the orders apart: sorting by character code would give Bob, Zed, ann, carl.
    for (const char* name : {"Zed", "ann", "carl", "Bob"})
        ASSERT_TRUE(QDir().mkpath(students + "/" + name));
    const QString view = students + "/ann/Down The Line";
    QDir().mkpath(view);
    for (const char* file : {"Zoom.avi", "apple.mp4", "Bend.MOV", "curl.wmv"}) {
        QFile f(view + "/" + file);
        // Opening for writing creates the file, and it stays empty, so the listing cannot depend
        // on its content.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(libraryNames(students), (QStringList{"ann", "Bob", "carl", "Zed"}));
    EXPECT_EQ(libraryFiles(view), (QStringList{"apple.mp4", "Bend.MOV", "curl.wmv", "Zoom.avi"}));

    RootNav nav(students, nullptr);
    QStringList shown;
    for (int i = 0; i < nav.Dir1->count(); ++i)
        shown << nav.Dir1->item(i)->text();
    // The entry for going up stays ahead of the sorted folders.
    EXPECT_EQ(shown, (QStringList{"..", "ann", "Bob", "carl", "Zed"}));
}

TEST(CameraVolumes, AreTheMountsWhereRemovableMediaGoInMountOrder)
{
    // Only mounts below /media, /mnt or /run/media count, not /media or /mnt themselves, nor
    // /run/user/1000. The repeated /media/CARD is listed once, at its first place.
    EXPECT_EQ(removableVolumes({"/", "/boot", "/media/CARD", "/home", "/mnt/usb", "/run/media/ann/CAM",
                                "/media/CARD", "/mnt", "/media", "/run/user/1000"}),
              (QStringList{"/media/CARD", "/mnt/usb", "/run/media/ann/CAM"}));
}

} // namespace
} // namespace kestrova
