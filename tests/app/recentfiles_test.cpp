/*
 * Follows the recent-files menu from opening a video to its stored settings and back through a
 * restart. LastFile holds two copies of one four-entry list: indexes 0 to 3 open on the left, 4 to
 * 7 on the right. Opening on the left updates both copies and last1 to last4, while the right side
 * only reads the list.
 */
#include "app/settings.h"

#include "formfixture.h"

#include <QAction>

using namespace kestrova;

namespace {
QStringList entries(const form1& w, int first)
{
    QStringList list;
    // The path comes from data(), not text(), because the shown text has its ampersands doubled.
    for (int i = first; i < first + 4; ++i)
        list << w.LastFile[i]->data().toString();
    return list;
}

QStringList stored()
{
    return {readSetting("last1"), readSetting("last2"), readSetting("last3"), readSetting("last4")};
}
} // namespace

class RecentFiles : public test::FormWithVideo {
protected:
    // The form argument is unused; the fixture opens the path in the form it holds. The qualified
    // call is needed because this overload hides the inherited one.
    void open(form1&, const QString& path) { FormWithVideo::open(path); }
};

TEST_F(RecentFiles, NewestFirstFourKeptSameFileKeepsItsPlaceCaseCounts)
{
    form1& w = start();
    // Five files for four places: A, the oldest, drops out.
    for (const char* path : {"/v/A.avi", "/v/B.avi", "/v/C.avi", "/v/D.avi", "/v/E.avi"})
        open(w, path);
    const QStringList newestFirst{"/v/E.avi", "/v/D.avi", "/v/C.avi", "/v/B.avi"};
    EXPECT_EQ(entries(w, 0), newestFirst);
    EXPECT_EQ(entries(w, 4), newestFirst);
    EXPECT_EQ(stored(), newestFirst);

    open(w, "/v/B.avi");
    EXPECT_EQ(entries(w, 0), newestFirst);

    // Differs from B.avi only in case, so it counts as new and goes first, pushing out B.avi in
    // last place.
    open(w, "/v/b.avi");
    const QStringList withLowerCase{"/v/b.avi", "/v/E.avi", "/v/D.avi", "/v/C.avi"};
    EXPECT_EQ(entries(w, 0), withLowerCase);
    EXPECT_EQ(stored(), withLowerCase);

    // The next start offers the same list on both sides.
    form.reset();
    // The reset destroyed the first form, so w must not be used from here on.
    form1& later = start();
    EXPECT_EQ(entries(later, 0), withLowerCase);
    EXPECT_EQ(entries(later, 4), withLowerCase);
}

TEST_F(RecentFiles, AnAmpersandIsShownAndOpenedAsItself)
{
    form1& w = start();
    open(w, "/v/Tom & Jerry.avi");
    // Qt takes a single ampersand in an action's text as a shortcut mark; doubled, it shows as
    // one.
    EXPECT_EQ(w.LastFile[0]->text(), "/v/Tom && Jerry.avi");
    EXPECT_EQ(w.LastFile[4]->text(), "/v/Tom && Jerry.avi");
    // Moves the first file to index 1, so triggering that entry really changes the open video.
    open(w, "/v/other.avi");
    left().calls.clear();
    w.LastFile[1]->trigger();
    EXPECT_EQ(w.dlg.FileName, "/v/Tom & Jerry.avi");
    EXPECT_TRUE(left().calls.contains("OpenFile(/v/Tom & Jerry.avi)"));
    EXPECT_EQ(left().fileName(), "/v/Tom & Jerry.avi");
    EXPECT_EQ(w.lastVideoFile, "/v/Tom & Jerry.avi");
    right().calls.clear();
    w.LastFile[5]->trigger();
    EXPECT_TRUE(right().calls.contains("OpenFile(/v/Tom & Jerry.avi)"));
}

TEST_F(RecentFiles, RightSideNeverChangesTheListAndEmptyEntriesOpenNothing)
{
    form1& w = start();
    open(w, "/v/A.avi");
    open(w, "/v/B.avi");
    right().calls.clear();
    w.LastFile[5]->trigger();      // LastFile6: A
    EXPECT_TRUE(right().calls.contains("OpenFile(/v/A.avi)"));
    EXPECT_EQ(entries(w, 0), (QStringList{"/v/B.avi", "/v/A.avi", "", ""}));

    // An empty entry only switches off the range display of its side's slider.
    ASSERT_TRUE(w.Slider1->selectRange() && w.Slider3->selectRange());
    right().calls.clear();
    // Discards the calls recorded so far, so what is checked next can only come from the trigger.
    takeCalls();
    w.LastFile[7]->trigger();      // LastFile8: empty
    EXPECT_TRUE(takeCalls().isEmpty());
    EXPECT_TRUE(right().calls.filter("OpenFile").isEmpty());
    EXPECT_FALSE(w.Slider3->selectRange());
    EXPECT_TRUE(w.Slider1->selectRange());
    w.LastFile[3]->trigger();      // LastFile4: empty
    EXPECT_FALSE(w.Slider1->selectRange());
    EXPECT_EQ(w.lastVideoFile, "/v/B.avi");
    EXPECT_EQ(entries(w, 0), (QStringList{"/v/B.avi", "/v/A.avi", "", ""}));
}
