// Game tags on the main window with real players: Capture Tag Mode, tags set while camera 1
// records, the tag list of the Video Analysis panel, the jump to a tag and the lead window.
#include "app/formfixture.h"
#include "app/panelholder.h"
#include "app/settings.h"
#include "lessons/videocllpping.h"
#include "sports/tagstore.h"
#include "sports/tagtime.h"
#include "support/tagrows.h"
#include "support/testvideo.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <unistd.h>

namespace kestrova {
namespace {

class GameTags : public test::StartedForm {
protected:
    void SetUp() override
    {
        test::StartedForm::SetUp();
        QFile::remove(temporaryDatabase());
        videocllpping::instance().tagtime = 2;
    }

    static QString temporaryDatabase() { return nativePath("c:\\tag1.mdb"); }

    // A 100-frame 25 fps bar-code clip copied under a name with blanks and quotes into `folder`.
    QString placeClip(const QString& folder)
    {
        const QString clip = test::makeTestClip({"tags_320x240", "avi", 320, 240, "25", 100,
                                                 {"-c:v", "mjpeg", "-q:v", "3"}});
        QDir().mkpath(folder);
        const QString video = folder + "/Tom's \"best\" swing.avi";
        QFile::remove(video);
        EXPECT_TRUE(QFile::copy(clip, video));
        return video;
    }
    static void writeTags(const QString& database, const QList<TagRow>& rows)
    {
        TagStore store(database);
        ASSERT_TRUE(store.create());
        for (const TagRow& row : rows)
            ASSERT_TRUE(store.append(row));
    }
    void openFromDialog(const QString& video)
    {
        writeSetting("useBrowser", "False");   // the plain open dialog, not the library
        form->BrowseOrNot->setChecked(false);
        hooks->fileAnswers << video;
        form->MnuOpen_Click();
        ASSERT_EQ(form->lastVideoFile, video);
    }
    void toPanel(int panel)
    {
        form->Option1[panel]->click();
        ASSERT_EQ(form->SStab->Tab(), panel);
    }
    QStringList entries() const
    {
        QStringList texts;
        for (int i = 0; i < form->loadtag->count(); ++i)
            texts << form->loadtag->itemText(i);
        return texts;
    }
    // What the list shows while no entry is chosen.
    QString listText() const
    {
        return form->loadtag->currentIndex() < 0 ? form->loadtag->placeholderText() : form->loadtag->currentText();
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& m : hooks->messages)
            texts << m.text;
        return texts;
    }
    void choose(int entry)
    {
        form->loadtag->setFocus();
        form->loadtag->setCurrentIndex(entry - 2);
        QTest::keyClick(form->loadtag, Qt::Key_Down);   // the arrow keys choose, as the mouse does
    }
    int shownFrame() { return test::readFrameIndex(form->VideoCapX1->CurrentPicture()); }
};

TEST_F(GameTags, TagsSetWhileRecordingAreStoredAndLabelled)
{
    form1& w = start();
    toPanel(2);
    // Without the mode, Ctrl-A and the hidden button do nothing.
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(QFile::exists(temporaryDatabase()));
    EXPECT_TRUE(w.settagcapture->isHidden());

    w.tagmode->trigger();
    ASSERT_TRUE(w.tagmode->isChecked());
    EXPECT_FALSE(w.settagcapture->isHidden());
    EXPECT_TRUE(w.loadtag->isHidden());
    EXPECT_EQ(w.LabelGen[0]->text(), " ");

    // Not recording: a message, nothing stored.
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(messageTexts(), QStringList{"You must be recording in order to set Tag."});
    EXPECT_EQ(hooks->messages.value(0).title, "Kestrova!");
    EXPECT_FALSE(QFile::exists(temporaryDatabase()));

    // What the recorder sets when a recording starts in the mode, and its counts as it runs.
    w.clipnum = 1;
    w.VideoCapX2[0]->setCaptureState(true, 45, 0, 1500);
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.LabelGen[0]->text(), "Created Tag# 1");
    EXPECT_FALSE(w.LabelGen[0]->isHidden());
    w.VideoCapX2[0]->setCaptureState(true, 2250, 3, 75000);
    w.settagcapture->click();
    w.VideoCapX2[0]->setCaptureState(true, 2400, 3, 80000);
    QTest::keyClick(w.settagcapture, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.LabelGen[0]->text(), "Created Tag# 3");
    EXPECT_EQ(w.clipnum, 4);
    EXPECT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(TagStore(temporaryDatabase()).readAll(),
              (QList<TagRow>{{1, 45, 1500}, {2, 2250, 75000}, {3, 2400, 80000}}));

    // On the other panels a tag is neither set nor refused.
    toPanel(1);
    QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(TagStore(temporaryDatabase()).readAll()->size(), 3);
    EXPECT_EQ(messageTexts(), QStringList{"You must be recording in order to set Tag."});
    EXPECT_TRUE(w.settagcapture->isHidden());
    EXPECT_TRUE(w.LabelGen[0]->isHidden());

    // Switching the mode off hides the tag controls.
    toPanel(2);
    w.tagmode->trigger();
    EXPECT_FALSE(w.tagmode->isChecked());
    EXPECT_TRUE(w.settagcapture->isHidden());
    EXPECT_EQ(w.LabelGen[0]->text(), " ");
}

TEST_F(GameTags, TheListShowsTheVideosTagsAndAChoiceReplaysFromTheLead)
{
    form1& w = start();
    const QString video = placeClip(driveRoot() + "/Videos/Tom's.avi clips");
    const QString database = driveRoot() + "/Videos/Tom's.avi clips/Tom's \"best\" swing.mdb";
    // Tag numbers are found as stored, also when they do not run 1..n.
    writeTags(database, {{1, 75, 3000}, {3, 90, 3600}, {2, 45, 1800}});

    // Switching the mode on shows the list of the open video.
    openFromDialog(video);
    w.tagmode->trigger();
    EXPECT_FALSE(w.loadtag->isHidden());
    EXPECT_EQ(w.tagfile, database);
    EXPECT_EQ(entries(), (QStringList{"Tag # 1  000.05  Mins", "Tag # 3  000.06  Mins", "Tag # 2  000.03  Mins"}));
    EXPECT_EQ(listText(), "Select Tag to Load");

    w.stopPlayback();
    choose(1);   // 3000 ms less the 2 s lead
    EXPECT_EQ(shownFrame(), 25);
    EXPECT_EQ(w.Slider1->value(), 25);
    choose(2);   // tag 3: 3600 ms less 2 s
    EXPECT_EQ(shownFrame(), 40);
    choose(3);   // tag 2 lies closer to the start than the lead: the replay starts at the start
    EXPECT_EQ(shownFrame(), 0);
    EXPECT_EQ(w.Slider1->value(), 0);

    videocllpping::instance().tagtime = -1;   // the replay starts a second after the tag
    choose(3);
    EXPECT_EQ(shownFrame(), 70);
    EXPECT_TRUE(hooks->messages.isEmpty());

    // A video without a tag database: no entries, and a choice from the old list refills it.
    const QString other = driveRoot() + "/Videos/plain.avi";
    ASSERT_TRUE(QFile::copy(video, other));
    w.dlg.FileName = other;
    w.loadNewFile();              // a dropped file keeps the list as it was
    EXPECT_EQ(entries().size(), 3);
    choose(1);
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(listText(), "No Tag File Exist");
    EXPECT_EQ(w.tagfile, "");
}

TEST_F(GameTags, OpeningAVideoAndEnteringTheAnalysisPanelRefillTheList)
{
    form1& w = start();
    const QString video = placeClip(driveRoot() + "/Open");
    writeTags(tagDatabasePath(video), {{1, 75, 3000}});
    const QString other = driveRoot() + "/Open/second.avi";
    ASSERT_TRUE(QFile::copy(video, other));
    writeTags(tagDatabasePath(other), {{1, 75, 3000}, {2, 150, 6000}});

    // Ticked on the Film Canister panel: the list stays hidden until Video Analysis is shown.
    openFromDialog(other);
    toPanel(0);
    w.tagmode->trigger();
    EXPECT_TRUE(w.loadtag->isHidden());
    openFromDialog(video);
    EXPECT_FALSE(w.loadtag->isHidden());
    EXPECT_EQ(entries(), QStringList{"Tag # 1  000.05  Mins"});
    openFromDialog(other);
    EXPECT_EQ(entries().size(), 2);

    // Tags added to the file since are shown the next time the panel is entered.
    TagStore(tagDatabasePath(other)).append({3, 225, 9000});
    toPanel(0);
    EXPECT_TRUE(w.loadtag->isHidden());
    toPanel(1);
    EXPECT_FALSE(w.loadtag->isHidden());
    EXPECT_EQ(entries().size(), 3);

    // Without the mode nothing is filled.
    w.tagmode->trigger();
    EXPECT_TRUE(w.loadtag->isHidden());
    openFromDialog(video);
    EXPECT_EQ(entries().size(), 3);
}

// Filling the list with every tag of a database of a hundred thousand kept the window waiting
// for seconds (a million, for minutes): the list holds the first 10000 tags and says, once, that
// the database holds more.
TEST_F(GameTags, AListOfVeryManyTagsShowsTheFirstAndSaysSo)
{
    form1& w = start();
    const QString video = placeClip(driveRoot() + "/Many");
    const QString database = tagDatabasePath(video);
    writeTags(database, {});
    ASSERT_TRUE(test::appendNumberedTags(database, 100000));

    openFromDialog(video);
    w.tagmode->trigger();
    ASSERT_EQ(w.loadtag->count(), 10000);
    EXPECT_EQ(w.loadtag->itemText(0), "Tag # 1  000.02  Mins");
    EXPECT_EQ(w.loadtag->itemText(9999), "Tag # 10000  166.67  Mins");
    EXPECT_EQ(listText(), "Select Tag to Load");
    EXPECT_EQ(messageTexts(), QStringList{"The tag database " + database + " holds 100000 tags, more than the tag "
                                          "list can show. The list shows the first 10000 of them."});

    toPanel(0);
    toPanel(1);
    EXPECT_EQ(w.loadtag->count(), 10000);
    EXPECT_EQ(hooks->messages.size(), 1);
    w.stopPlayback();
    choose(3);   // tag 3: 3000 ms less the 2 s lead
    EXPECT_EQ(shownFrame(), 25);
}

TEST_F(GameTags, AForeignFileInTheDatabasesPlaceIsReportedOnceAndLeftAsItIs)
{
    form1& w = start();
    const QString video = placeClip(driveRoot() + "/Foreign");
    const QByteArray bytes("\0\1\0\0Standard Jet DB\0 the club's own league table", 48);
    for (const QString& path : {tagDatabasePath(video), temporaryDatabase()}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    w.tagmode->trigger();
    openFromDialog(video);
    EXPECT_EQ(listText(), "No Tag File Exist");
    toPanel(0);
    toPanel(1);
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_TRUE(hooks->messages[0].text.contains(tagDatabasePath(video) + " is not a tag database"));

    toPanel(2);
    w.VideoCapX2[0]->setCaptureState(true, 30, 0, 1000);
    w.settagcapture->click();
    w.settagcapture->click();
    ASSERT_EQ(hooks->messages.size(), 2);
    EXPECT_TRUE(hooks->messages[1].text.startsWith("The tag was not stored."));
    EXPECT_TRUE(hooks->messages[1].text.contains(temporaryDatabase()));
    EXPECT_EQ(w.LabelGen[0]->text(), " ");

    for (const QString& path : {tagDatabasePath(video), temporaryDatabase()}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes) << path.toStdString();
    }
}

TEST_F(GameTags, ATemporaryDatabaseThatCannotBeMadeIsReportedOnce)
{
    form1& w = start();
    QDir().mkpath(temporaryDatabase());   // a folder where the file belongs
    toPanel(2);
    w.tagmode->trigger();
    w.VideoCapX2[0]->setCaptureState(true, 30, 0, 1000);
    w.settagcapture->click();
    w.settagcapture->click();
    EXPECT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(w.clipnum, 0);
    QDir().rmdir(temporaryDatabase());
    w.settagcapture->click();
    EXPECT_EQ(TagStore(temporaryDatabase()).readAll(), (QList<TagRow>{{0, 30, 1000}}));
    EXPECT_EQ(hooks->messages.size(), 1);
}

TEST_F(GameTags, AVideoInAReadOnlyFolderPlaysWithItsTags)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    form1& w = start();
    const QString folder = driveRoot() + "/ReadOnly";
    const QString video = placeClip(folder);
    writeTags(tagDatabasePath(video), {{1, 75, 3000}});
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    w.tagmode->trigger();
    openFromDialog(video);
    EXPECT_EQ(entries(), QStringList{"Tag # 1  000.05  Mins"});
    w.stopPlayback();
    choose(1);
    EXPECT_EQ(shownFrame(), 25);
    EXPECT_TRUE(hooks->messages.isEmpty());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(GameTags, TheLeadWindowSetsTheReplayLead)
{
    form1& w = start();
    EXPECT_EQ(tagtime::instance()->TagTimeNum->text(), " 2");
    QAction* item = w.findChild<QAction*>("SetAutoSeek(2)");
    const struct { const char* typed; bool ok; long lead; } cases[] = {
        {"3.5", true, 4}, {"2.5", true, 2}, {"", true, 0}, {"-1", true, -1}, {"9", false, -1},
    };
    for (const auto& c : cases) {
        QString shown;
        QTimer::singleShot(0, &w, [&] {
            tagtime* window = tagtime::instance();
            shown = window->TagTimeNum->text();
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(window->windowTitle(), "Form2");
            window->TagTimeNum->setText(c.typed);
            if (c.ok)
                window->OkTag->click();
            else
                window->close();
        });
        const long before = videocllpping::instance().tagtime;
        item->trigger();
        EXPECT_EQ(shown, QString::number(before)) << c.typed;
        EXPECT_EQ(videocllpping::instance().tagtime, c.lead) << c.typed;
    }
}

} // namespace
} // namespace kestrova
