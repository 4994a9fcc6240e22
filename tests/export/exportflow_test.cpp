// The plain rules of the export: same-name guard, extension test, the road choice, the direct
// road's range and the proposed names.
#include "export/exportflow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kestrova;

TEST(ExportFlow, SameFileSeesThroughSpellingsAndLinks)
{
    QTemporaryDir dir;
    const QString video = dir.filePath("swing.avi");
    // The unnamed QFile closes at the end of the statement, leaving an empty file on disk for both
    // links to point at.
    QFile(video).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(video, dir.filePath("link.avi")));
    // A hard link has no target path to resolve, so resolving paths alone could not match it with
    // the video; the identity of the file on disk has to count.
    ASSERT_EQ(::link(QFile::encodeName(video).constData(), QFile::encodeName(dir.filePath("hard.avi")).constData()), 0);
    const QString keep = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    EXPECT_TRUE(sameFile("./swing.avi", video));
    EXPECT_TRUE(sameFile(dir.path() + "//swing.avi", video));
    EXPECT_TRUE(sameFile(dir.filePath("link.avi"), video));
    EXPECT_TRUE(sameFile("hard.avi", video));
    EXPECT_TRUE(sameFile("./new.avi", dir.filePath("new.avi")));   // not written yet
    EXPECT_FALSE(sameFile("./Swing.avi", video));                   // letter case differs
    EXPECT_FALSE(sameFile("./other.avi", video));
    // Two empty names are equal as text, yet they name no file and must not match.
    EXPECT_FALSE(sameFile("", ""));
    // The current folder belongs to the whole process and the temporary one is deleted with dir,
    // so later tests need the old one back.
    QDir::setCurrent(keep);
}

TEST(ExportFlow, AviExtensionInAnyLetterCase)
{
    EXPECT_TRUE(isAviName("/v/a.avi"));
    EXPECT_TRUE(isAviName("/v/a.AVI"));
    EXPECT_TRUE(isAviName("/v/a.b.Avi"));
    EXPECT_FALSE(isAviName("/v/a.wmv"));
    EXPECT_FALSE(isAviName("/v/avi"));
}

TEST(ExportFlow, DirectRoadOnlyForANewVideoAtTheVideosOwnRateAndSize)
{
    // The two rates differ by about 3e-11, so the rate test needs a small tolerance; the case with
    // 30 below, about 0.03 away, must still fall outside it.
    const RoadChoice direct{true, false, 29.97002997003, 29.97002997, false, false, 1, false};
    EXPECT_TRUE(directRoadApplies(direct));
    struct Case {
        const char* what;
        void (*change)(RoadChoice&);
    };
    const Case cases[] = {
        {"not a new video", [](RoadChoice& c) { c.newVideo = false; }},
        {"forced frame count", [](RoadChoice& c) { c.hadToHack = true; }},
        {"whole rate of a fractional video", [](RoadChoice& c) { c.exportRate = 30; }},
        {"comparison", [](RoadChoice& c) { c.comparison = true; }},
        {"skip rate", [](RoadChoice& c) { c.skip = true; }},
        {"Film Canister panel", [](RoadChoice& c) { c.panel = 0; }},
        {"custom size", [](RoadChoice& c) { c.customSize = true; }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps earlier changes out, so a refusal comes from the one
        // field changed.
        RoadChoice choice = direct;
        c.change(choice);
        EXPECT_FALSE(directRoadApplies(choice)) << c.what;
    }
}

TEST(ExportFlow, DirectRangeRunsFromMarkInToMarkOut)
{
    EXPECT_EQ(directExportRange(10, 99, 40).fromMs, 400);
    // The range ends at the time the Mark Out frame starts: 99 * 40 = 3960 ms, not that frame's
    // end at 4000.
    EXPECT_EQ(directExportRange(10, 99, 40).toMs, 3960);
    EXPECT_EQ(directExportRange(0, 99, 40).fromMs, 0);
    // 0 * 40 would put the end at 0 ms, the same as the start; the expected 10 lies within frame
    // 0's 40 ms.
    EXPECT_EQ(directExportRange(0, 0, 40).toMs, 10);   // frame 0 alone, not the whole video
}

TEST(ExportFlow, ProposedNames)
{
    const QDateTime when(QDate(2024, 3, 7), QTime(9, 5, 2));
    const SaveDialogText copy = videoDialog(true, true, "Ann", "/v/clip.mpg", when);
    // The stamp is month, day and two-digit year, then the time: 7 March 2024 at 09:05:02 gives
    // 030724-090502.
    EXPECT_EQ(copy.proposedName, "Ann030724-090502.mpg");
    EXPECT_EQ(copy.filter, "Video Files|*.mpg");
    EXPECT_EQ(videoDialog(false, false, "Ann", "/v/clip.mpg", when).proposedName, "Ann030724-090502.wmv");
    EXPECT_EQ(videoDialog(false, true, "Ann", "/v/clip.mpg", when).title, "Select a Location for Your New Video File");
    EXPECT_EQ(pictureDialog(true, "/out/").proposedName, "/out/swing0000.bmp");
    EXPECT_EQ(pictureDialog(false, "").proposedName, "ROOT");
    EXPECT_EQ(pictureDialog(false, "").title, "Enter Root Filename and Folder (ROOT-nnn.jpg)");
}

// A cancelled export may delete its target only when the export replaced it.
TEST(ExportFlow, FileStampTellsWhetherTheTargetWasReplaced)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("swing.avi");
    EXPECT_FALSE(fileStamp(target).exists);
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the coach's earlier video");
    old.close();
    const FileStamp before = fileStamp(target);
    EXPECT_TRUE(before.exists);
    EXPECT_EQ(fileStamp(target), before) << "nothing written: the file stays";

    // The writers finish under another name and rename it over the target.
    QFile fresh(dir.filePath("swing.avi.part"));
    ASSERT_TRUE(fresh.open(QIODevice::WriteOnly));
    fresh.write("the cut-off export");
    fresh.close();
    // QFile::rename does not overwrite an existing file, so the target has to be removed first.
    ASSERT_TRUE(QFile::remove(target) && QFile::rename(fresh.fileName(), target));
    EXPECT_NE(fileStamp(target), before);
}
