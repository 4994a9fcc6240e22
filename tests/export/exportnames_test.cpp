/*
 * Checks the numbering of exported pictures, the root name of a JPG sequence and the listing of
 * numbered pictures in a folder, which must sort by value because numbers outgrow their zero
 * padding and the names then differ in length.
 */
#include "export/exportnames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

TEST(ExportNames, PictureNumbers)
{
    // A fixed 0 comes before the number padded to three digits, so 999 gives 0999 and 1000 gives
    // 01000.
    const std::pair<int, const char*> bmp[] = {
        {0, "swing0000.bmp"}, {9, "swing0009.bmp"}, {10, "swing0010.bmp"}, {99, "swing0099.bmp"},
        {100, "swing0100.bmp"}, {999, "swing0999.bmp"}, {1000, "swing01000.bmp"}, {12345, "swing012345.bmp"},
    };
    for (const auto& [n, name] : bmp)
        EXPECT_EQ(bmpSequenceName(n), name) << n;
    const std::pair<int, const char*> jpg[] = {
        {0, "drive-000.jpg"}, {7, "drive-007.jpg"}, {999, "drive-999.jpg"}, {1000, "drive-1000.jpg"},
    };
    for (const auto& [n, name] : jpg)
        EXPECT_EQ(jpgSequenceName("drive", n), name) << n;
}

TEST(ExportNames, JpgRootIsNeverEmpty)
{
    struct Case { QString dialog, lastVideo, root; };
    // A jpg ending is cut in either letter case, while .shot stays; without a file name the last
    // video's name serves, less its last extension, and then ROOT.
    const Case cases[] = {
        {"/out/ROOT", "/v/swing.avi", "ROOT"},
        {"/out/tiger.jpg", "/v/swing.avi", "tiger"},
        {"/out/tiger.JPG", "/v/swing.avi", "tiger"},
        {"/out/tee.shot", "/v/swing.avi", "tee.shot"},
        {"", "/v/my swing.take2.avi", "my swing.take2"},
        {"/out/", "/v/swing.avi", "swing"},
        {"", "", "ROOT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jpgRootName(c.dialog, c.lastVideo), c.root) << qPrintable(c.dialog + " " + c.lastVideo);
}

TEST(ExportNames, SwingFilesAreListedInNumericOrder)
{
    QTemporaryDir dir;
    for (const char* name : {"swing01001.bmp", "swing0999.bmp", "swing01000.bmp", "swing0000.bmp",
                             "swing0010.bmp", "other.bmp", "swing0003.jpg", "vantrel.dat"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir(dir.path()).mkdir("swing0005.bmp"); // a folder is not a picture
    // As text, swing01000 would come before swing0999, since 1 sorts before 9.
    EXPECT_EQ(listSwingFiles(dir.path(), "bmp"),
              QStringList({"swing0000.bmp", "swing0010.bmp", "swing0999.bmp", "swing01000.bmp", "swing01001.bmp"}));
    EXPECT_EQ(listSwingFiles(dir.path(), "jpg"), QStringList({"swing0003.jpg"}));
    EXPECT_TRUE(listSwingFiles(dir.filePath("missing"), "bmp").isEmpty());
}
