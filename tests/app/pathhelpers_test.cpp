/*
 * Checks text helpers that split and edit paths through tables of inputs and expected results, and
 * isFile and getTempFolder against the real file system. The splitting helpers take backslash and
 * slash alike, even mixed in one path. The table loops use EXPECT, so one failing row does not
 * hide the rows after it.
 */
#include "app/pathhelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {
// The function pointer lets one table drive all the splitting helpers, so they must share this
// signature; name only labels a failure.
struct Case { QString (*helper)(const QString&); const char* name; const char* in; const char* out; };
} // namespace

TEST(PathHelpers, TakePathsApart)
{
    // What comes back when nothing can be split off differs by helper: for a bare "swing.avi"
    // folderOf gives "" but folderWithSlash gives the whole input. extensionOf takes what follows
    // the last dot anywhere in the path, so a dot in a folder counts ("C:\a.b\swing" gives
    // "b\swing"), and without a dot it returns its input.
    const Case cases[] = {
        {fileNameOf, "fileNameOf", "C:\\v\\swing.avi", "swing.avi"},
        {fileNameOf, "fileNameOf", "swing.avi", "swing.avi"},
        {fileNameOf, "fileNameOf", "C:\\v\\", ""},
        {fileNameOf, "fileNameOf", "/home/c/v/swing.avi", "swing.avi"},
        {fileNameOf, "fileNameOf", "/home/c\\mixed/x.avi", "x.avi"},
        {folderOf, "folderOf", "C:\\v\\swing.avi", "C:\\v"},
        {folderOf, "folderOf", "C:\\swing.avi", "C:"},
        {folderOf, "folderOf", "swing.avi", ""},
        {folderOf, "folderOf", "/home/c/swing.avi", "/home/c"},
        {folderWithSlash, "folderWithSlash", "C:\\v\\swing.avi", "C:\\v\\"},
        {folderWithSlash, "folderWithSlash", "swing.avi", "swing.avi"},
        {folderWithSlash, "folderWithSlash", "/v/swing.avi", "/v/"},
        {extensionOf, "extensionOf", "C:\\v\\swing.avi", "avi"},
        {extensionOf, "extensionOf", "C:\\v\\swing", "C:\\v\\swing"},
        {extensionOf, "extensionOf", "C:\\a.b\\swing", "b\\swing"},
        {extensionOf, "extensionOf", "C:\\v\\swing.", ""},
        {baseNameOf, "baseNameOf", "C:\\v\\swing.test.avi", "swing.test"},
        {baseNameOf, "baseNameOf", "C:\\v\\.avi", ""},
        {baseNameOf, "baseNameOf", "C:\\v\\swing", "swing"},
        {baseNameOf, "baseNameOf", "/v/lesson.wav", "lesson"},
        {baseNameOf, "baseNameOf", "", ""},
        {fileNameOf, "fileNameOf", "", ""},
        {extensionOf, "extensionOf", "", ""},
        {folderOf, "folderOf", "", ""},
        {folderWithSlash, "folderWithSlash", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.helper(c.in), QString(c.out)) << c.name << "(" << c.in << ")";
}

TEST(PathHelpers, ReplaceAllRestartsAndAlwaysEnds)
{
    struct R { const char* source; const char* find; const char* replacement; const char* out; };
    // A match formed by an earlier replacement is replaced too: "abb" becomes "ab", then "a". An
    // empty search text changes nothing.
    const R cases[] = {
        {"a:b:c", ":", "-", "a-b-c"},
        {"abb", "ab", "a", "a"},
        {"abc", "", "x", ""},
        {"", "a", "b", ""},
        {"C:\\v w\\x", "\\", "-", "C:-v w-x"},
        {"a b", " ", "_", "a_b"},
        // A replacement holding the search text would never end: one pass instead.
        {"aa", "a", "ba", "baba"},
        {"x.avi", ".avi", ".avi.avi", "x.avi.avi"},
    };
    for (const R& c : cases)
        EXPECT_EQ(replaceAll(c.source, c.find, c.replacement), QString(c.out)) << c.source;
}

TEST(PathHelpers, StripRemovesEveryOccurrenceInPlace)
{
    // Removal also repeats on what it joins together: taking "ab" out of "aabb" leaves "ab", which
    // goes as well.
    struct S { const char* line; const char* remove; const char* out; };
    const S cases[] = {
        {"C:\\v\\swing.avi.avi", ".avi", "C:\\v\\swing"},
        {"aabb", "ab", ""},
        {"", "x", ""},
        {"keep", "", "keep"}, // an empty remove text leaves the line as it is
        {"lesson.wmv", ".avi", "lesson.wmv"},
    };
    for (const S& c : cases) {
        // Strip edits its argument, so each row needs its own variable; the result is then checked
        // both as returned and in place.
        QString line = c.line;
        EXPECT_EQ(Strip(line, c.remove), QString(c.out)) << c.line;
        EXPECT_EQ(line, QString(c.out)) << c.line;
    }
}

TEST(PathHelpers, IsFileOnlyForExistingNonFolders)
{
    QTemporaryDir dir;
    // Opening for writing creates the file on disk, empty, which is enough for isFile; the
    // temporary folder deletes it at the end.
    QFile file(dir.filePath("clip.avi"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(isFile(file.fileName()));
    EXPECT_FALSE(isFile(dir.path()));
    EXPECT_FALSE(isFile(dir.filePath("absent.avi")));
    EXPECT_FALSE(isFile(""));
}

TEST(PathHelpers, TempFolderEndsWithSeparator)
{
    const QString temp = getTempFolder();
    // With the separator in place, a caller can append a file name directly.
    EXPECT_TRUE(temp.endsWith('/'));
    EXPECT_TRUE(QDir(temp).exists());
}
