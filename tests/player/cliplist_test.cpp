/*
 * Checks how a clip list's text becomes a video path, clip lines, marks and display text, and
 * where the list window is placed. Most tests follow the reading path: readClipListText finds the
 * form and the path and keeps the clip lines, then clipRecord splits one line by that form, so the
 * form has to be handed on with each line. Callers test ok() or problem before they use the path.
 * Line ends may be CRLF or LF, and an empty clip line keeps its place in the list.
 */
#include "player/cliplist.h"

#include "app/paths.h"
#include "player/cliplistwindow.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// The number replaces %1, so clipLines(2, "0:n%1:t:1:2") gives lines for n0 and n1, and a line's
// name tells its place in the source text.
QString clipLines(int count, const QString& pattern)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += pattern.arg(i) + "\r\n";
    return text;
}

} // namespace

TEST(ClipList, KnownByLowerCaseCsvExtension)
{
    // Just the end of the name counts, and its case matters; the dot in the folder v.x does not
    // disturb the match.
    EXPECT_TRUE(isClipListName("/v/swing.csv"));
    EXPECT_TRUE(isClipListName("C:\\v.x\\swing.csv"));
    EXPECT_FALSE(isClipListName("/v/swing.CSV"));
    EXPECT_FALSE(isClipListName("/v/swing.csv.avi"));
}

TEST(ClipList, VersionOneForm)
{
    const ClipListFile list = readClipListText(
        "C:\\Videos\\swing.avi\r\nsaved by coach\r\nVersion:1\r\n"
        "0:Anna:grip:10:40\r\n\r\n0:Ben:stance:50:90\r\n");
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(list.form, ClipListForm::VersionOne);
    EXPECT_EQ(list.videoPath, nativePath("C:\\Videos\\swing.avi"));
    EXPECT_EQ(list.lines, QStringList({"0:Anna:grip:10:40", "", "0:Ben:stance:50:90"}));
    EXPECT_EQ(clipListItems(list.lines),
              QStringList({"Clip 0:Anna:grip:10:40", "Clip ", "Clip 0:Ben:stance:50:90"}));

    const ClipRecord clip = clipRecord(list.lines[0], list.form, 0, 300);
    EXPECT_EQ(clip.markin, 10);
    EXPECT_EQ(clip.markout, 40);
    // Fields 1 and 2 go around the clip's number, which is its index plus one: index 0 reads Clip
    // 1, index 11 reads Clip 12. Fields 3 and 4 are the marks.
    EXPECT_EQ(clip.text, "Anna Clip 1:grip");
    EXPECT_EQ(clipRecord(list.lines[2], list.form, 11, 300).text, "Ben Clip 12:stance");

    // Selecting clips one after the other stops before the empty line.
    EXPECT_EQ(nextClipIndex(list.lines, -1), 0);
    EXPECT_EQ(nextClipIndex(list.lines, 0), std::nullopt);
}

TEST(ClipList, CommaForm)
{
    // With no Version:1 on the third line the list reads as the comma form, whose clips start
    // after five header lines. Fields 1 to 4 make the text, fields 5 and 6 the marks.
    const ClipListFile list = readClipListText(
        "/v/a,b.avi,2009,x\nh2\nh3\nh4\nh5\n1,Tee,Driver,Left,Slow,5,9\n");
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(list.form, ClipListForm::Comma);
    EXPECT_EQ(list.videoPath, "/v/a");   // the path ends at the first comma
    ASSERT_EQ(list.lines.size(), 1);

    const ClipRecord clip = clipRecord(list.lines[0], list.form, 0, 300);
    EXPECT_EQ(clip.markin, 5);
    EXPECT_EQ(clip.markout, 9);
    EXPECT_EQ(clip.text, "Tee,Driver,Left,Slow");
}

TEST(ClipList, HeaderWithoutClipsAndTrailingCarriageReturn)
{
    // A CR left over from a doubled line end is not part of the path.
    const ClipListFile list = readClipListText("/v/swing.avi\r\r\nx\r\nVersion:1\r\n");
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(list.videoPath, "/v/swing.avi");
    EXPECT_TRUE(list.lines.isEmpty());
    EXPECT_EQ(nextClipIndex(list.lines, -1), std::nullopt);
}

TEST(ClipList, KeepsFirstThousandClipLines)
{
    const QString header = "/v/s.avi\r\nx\r\nVersion:1\r\n";
    // Of lines n0 to n1199 the first thousand stay, so the last one kept is n999 at index 999 and
    // nothing follows it.
    const ClipListFile list = readClipListText(header + clipLines(1200, "0:n%1:t:1:2"));
    ASSERT_EQ(list.lines.size(), kMaxClipLines);
    EXPECT_EQ(list.lines.first(), "0:n0:t:1:2");
    EXPECT_EQ(list.lines.last(), "0:n999:t:1:2");
    EXPECT_EQ(nextClipIndex(list.lines, 998), 999);
    EXPECT_EQ(nextClipIndex(list.lines, 999), std::nullopt);
}

TEST(ClipList, AHeaderCutShortStillNamesItsVideo)
{
    // Each text ends before the comma form's five header lines are complete: that gives an empty
    // list, not a problem, since the path is in the first line.
    for (const char* text : {"/v/s.avi\r\n", "/v/s.avi,a,b\r\nx\r\n", "/v/s.avi\r\nx\r\nh3\r\nh4\r\n"}) {
        const ClipListFile list = readClipListText(text);
        EXPECT_TRUE(list.ok()) << text;
        EXPECT_EQ(list.form, ClipListForm::Comma) << text;
        EXPECT_EQ(list.videoPath, "/v/s.avi") << text;
        EXPECT_TRUE(list.lines.isEmpty()) << text;
    }
}

TEST(ClipList, ListsThatNameNoVideoSayWhy)
{
    // An empty text, an empty first line and a first line that begins with a comma each leave no
    // path.
    for (const char* text : {"", "\r\nx\r\nVersion:1\r\n", ",x\r\nh2\r\nh3\r\nh4\r\nh5\r\n"}) {
        const ClipListFile list = readClipListText(text);
        EXPECT_EQ(list.problem, ClipListProblem::NoVideoPath) << text;
        EXPECT_TRUE(list.videoPath.isEmpty());
    }
    EXPECT_EQ(readClipListFile("/no/such/list.csv").problem, ClipListProblem::CannotRead);
}

TEST(ClipList, ClipMarksAreKeptInsideTheVideo)
{
    // The last two arguments are the clip's index and the video's last frame: -5 is raised to 0
    // and 5000 lowered to 300.
    ClipRecord clip = clipRecord("0:a:b:-5:5000", ClipListForm::VersionOne, 0, 300);
    EXPECT_EQ(clip.markin, 0);
    EXPECT_EQ(clip.markout, 300);
    // A mark field that is missing or not a number leaves that mark alone.
    clip = clipRecord("0:a:b:12.5:x", ClipListForm::VersionOne, 0, 300);
    EXPECT_EQ(clip.markin, 12.5);
    EXPECT_FALSE(clip.markout);
    clip = clipRecord("0:a:b:12", ClipListForm::VersionOne, 0, 300);
    EXPECT_EQ(clip.markin, 12);
    EXPECT_FALSE(clip.markout);
    for (const char* line : {"", "0:a"}) {
        clip = clipRecord(line, ClipListForm::VersionOne, 0, 300);
        EXPECT_FALSE(clip.markin || clip.markout) << line;
    }
    // Text fields missing: no text.
    EXPECT_EQ(clipRecord("0:a", ClipListForm::VersionOne, 0, 300).text, "");
    // The comma form needs all four text fields; here field 4 is missing, so the three present are
    // not shown either.
    EXPECT_EQ(clipRecord("1,a,b,c", ClipListForm::Comma, 0, 300).text, "");
    EXPECT_EQ(clipRecord("1,a,b,c,d,5", ClipListForm::Comma, 0, 300).markin, 5);
}

TEST(ClipList, ReadsFileWrittenOnWindows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lesson.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Windows code-page text (an e acute) and more lines than are ever kept.
    file.write("C:\\Videos\\swing.avi\r\nx\r\nVersion:1\r\n0:Ren\xE9:grip:10:40\r\n");
    file.write(clipLines(1500, "0:n%1:t:1:2").toLatin1());
    // Closing writes out what is buffered, so that reading by path below sees the whole file.
    file.close();

    const ClipListFile list = readClipListFile(path);
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(list.videoPath, nativePath("C:\\Videos\\swing.avi"));
    ASSERT_EQ(list.lines.size(), kMaxClipLines);
    EXPECT_EQ(clipRecord(list.lines[0], list.form, 0, 300).text, QString::fromUtf8("Ren\u00E9 Clip 1:grip"));
    // The line for Ren takes the first of the thousand places, so the numbered lines end at n998
    // instead of n999.
    EXPECT_EQ(list.lines.last(), "0:n998:t:1:2");
}

// The list window goes right of the picture, else below it, else over the picture's right end;
// beside the picture it is made shorter rather than pushed up over the menus.
TEST(ClipList, WindowGoesBesideThePicture)
{
    const QRect screen(0, 0, 1366, 740);
    const QSize list(380, 330);
    struct Case {
        const char* name;
        QRect picture;
        QRect expected;
    };
    // The gap to the picture is 8 pixels: 640 + 8 = 648 to its right, 60 + 300 + 8 = 368 below it.
    // Beside a picture at 500 the list gets 740 - 500 = 240 pixels of height; at 640 just 100
    // would be left, so it goes to the screen's right end, 1366 - 380 = 986, with a height of 160.
    const Case cases[] = {
        {"right of the picture", {0, 60, 640, 480}, {648, 60, 380, 330}},
        {"shorter beside a low picture", {0, 500, 640, 200}, {648, 500, 380, 240}},
        {"below a wide picture", {0, 60, 1280, 300}, {0, 368, 380, 330}},
        {"over the right end when neither fits", {0, 60, 1280, 720}, {986, 60, 380, 330}},
        {"too low for the shortest list beside", {0, 640, 320, 100}, {986, 580, 380, 160}},
        {"picture above the screen's top", {100, -50, 320, 240}, {428, 0, 380, 330}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clipListPlace(c.picture, list, screen), c.expected) << c.name;
}
