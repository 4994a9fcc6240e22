/*
 * Starts the main form with different stored settings and lock states and checks the state it
 * comes up in. Settings, the data folder and the service hooks lie outside the form and outlast
 * it, so a test prepares them before start() and clears them between starts. Where one test starts
 * several forms, it drops the old one with form.reset() first. Two tests call the settings readers
 * directly, without a window, to pin down how stored text becomes a number or a switch.
 */
#include "app/about.h"
#include "support/waiting.h"
#include "app/instancelock.h"
#include "app/panelholder.h"
#include "app/product.h"
#include "app/settings.h"
#include "app/startsettings.h"
#include "export/bmporjpg.h"
#include "export/videoexplorer.h"

#include <QRadioButton>
#include "lessons/videocllpping.h"
#include "sports/tagtime.h"

#include "formfixture.h"
#include "lockchild.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using namespace kestrova;
using test::dataFolder;

namespace {
const QString kSecondInstanceMessage =
    "Another analyzer is running. You may only use the Video Analysis panel.";

// Shared by the two ways to become a second instance: another process holds the lock, or the data
// folder cannot be made. A failed ASSERT leaves only this helper, which is enough to keep
// messages[0] from being read when the list is empty.
void expectSecondInstance(form1& w, ServiceHooks& hooks)
{
    ASSERT_EQ(hooks.messages.size(), 1);
    EXPECT_EQ(hooks.messages[0].text, kSecondInstanceMessage);
    EXPECT_EQ(hooks.messages[0].title, "Kestrova!");
    EXPECT_EQ(hooks.messages[0].style, vbOKOnly);
    EXPECT_FALSE(w.folderLocked);
    EXPECT_FALSE(w.FilmCanOk);
    EXPECT_TRUE(w.filmStripOk);
    EXPECT_EQ(w.rec, nullptr);
    EXPECT_FALSE(w.recCreated);
    EXPECT_FALSE(w.Option1[0]->isEnabled());
    EXPECT_FALSE(w.Option1[2]->isEnabled());
    EXPECT_TRUE(w.Option1[1]->isChecked());
    EXPECT_FALSE(w.CaptureMenu->isEnabled());
    EXPECT_FALSE(w.FilmCanFrame->isEnabled());
    EXPECT_FALSE(w.SStab->TabEnabled(0));
    EXPECT_FALSE(w.SStab->TabEnabled(2));
    EXPECT_EQ(w.SStab->Tab(), 1);
    // Without the lock the form stays off the data folder: lastFolder is the drive root and
    // filepath is empty, where a first instance has dataFolder() in both.
    EXPECT_EQ(w.lastFolder, driveRoot());
    EXPECT_TRUE(w.filepath.isEmpty());
}
} // namespace

using Startup = test::StartedForm;

TEST_F(Startup, FirstStartWithNoSettings)
{
    form1& w = start();
    EXPECT_TRUE(hooks->messages.isEmpty());
    EXPECT_EQ(w.AutoSeekTime, 6);
    EXPECT_EQ(w.PostTriggerTime, 2);
    EXPECT_EQ(w.LessonFPS, 8);
    EXPECT_EQ(w.vendorProduct, "Kestrova!");
    EXPECT_EQ(w.About->text(), "About Kestrova!");
    EXPECT_FALSE(w.visitVendor->isVisible());
    for (QAction* recent : w.LastFile)
        EXPECT_TRUE(recent->text().isEmpty());
    EXPECT_TRUE(w.BrowseOrNot->isChecked());
    EXPECT_FALSE(w.AutoSeekMenu->isChecked());
    EXPECT_FALSE(w.AutoRecord->isChecked());
    EXPECT_TRUE(w.AutoZoomMenu->isChecked());
    EXPECT_FALSE(w.AutoCoachTimer->isActive());
    EXPECT_EQ(w.UserCodec, "DV Video Encoder");
    EXPECT_EQ(VideoExplorer::instance().rootdir, "\\KestrovaVideos");
    EXPECT_EQ(videocllpping::instance().tagtime, 2);
    EXPECT_EQ(tagtime::instance()->TagTimeNum->text(), " 2");
    EXPECT_TRUE(bmporjpg::instance()->do60FPS->isHidden());

    // Only the first-run flag is written.
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "Kestrova", "Kestrova");
    EXPECT_EQ(store.allKeys(), QStringList{"settings/firstrun"});
    // The mixed-case name finds the key that the store lists in lower case.
    EXPECT_EQ(readSetting("firstRun"), "0");

    // The record's start values and the first instance's state.
    EXPECT_EQ(w.origVidWidth, 720);
    EXPECT_EQ(w.origVidHeight, 480);
    EXPECT_EQ(w.numframes, 0);
    EXPECT_EQ(w.toolSelection, "step");
    EXPECT_TRUE(w.somethingchanged);
    EXPECT_EQ(w.circlineshape, -1);
    EXPECT_EQ(w.cdStagingFolder, driveRoot() + "/KestrovaCD");
    EXPECT_EQ(w.execpath, execpath());
    EXPECT_TRUE(w.folderLocked);
    EXPECT_TRUE(w.FilmCanOk);
    EXPECT_TRUE(w.recCreated);
    EXPECT_EQ(w.filepath, dataFolder());
    EXPECT_EQ(w.lastFolder, dataFolder());
    // The working directory belongs to the whole process, so after a start relative paths resolve
    // inside the data folder.
    EXPECT_EQ(QDir::currentPath(), dataFolder());
    EXPECT_TRUE(QFile::exists(dataFolder() + "/lockfile.txt"));
    EXPECT_EQ(w.SStab->Tab(), 1);
    EXPECT_TRUE(w.SStab->TabEnabled(0));
    EXPECT_TRUE(w.Option1[1]->isChecked());
    EXPECT_TRUE(w.Pause->isEnabled());
    EXPECT_EQ(w.Timer1->interval(), 32);
    EXPECT_EQ(w.frameGeometry().size(), QSize(800, 600));

    // No student yet: the caption is the title and " : ".
    EXPECT_EQ(w.windowTitle(), "Kestrova! Sports Video Analyzer by Tallisk Sports Software : ");
    EXPECT_EQ(w.Tag, w.windowTitle());
    EXPECT_EQ(w.aboutForm()->lblVersion->text(), "Version 8.5.1");
}

TEST(StartSettingReads, NumbersAreTheLeadingNumberRoundedHalfToEvenAndClamped)
{
    // Ties go to the even neighbour: 6.5 gives 6, 7.5 gives 8 and -2.5 gives -2. Leading blanks
    // and trailing words are passed over, so " 12 seconds" gives 12, and text with no number gives
    // 0. A value too large even for a double, 1e999, still ends at the upper limit.
    const std::pair<const char*, long long> cases[] = {
        {"abc", 0}, {"", 0}, {"6.5", 6}, {"7.5", 8}, {" 12 seconds", 12}, {"-2.5", -2},
        {"99999", 32767}, {"-99999", -32768}, {"1e999", 32767},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(wholeNumberSetting(text, kIntegerMin, kIntegerMax), expected) << text;
    EXPECT_EQ(wholeNumberSetting("3000000000", kLongMin, kLongMax), kLongMax);
}

TEST(StartSettingReads, SixtyFpsOptionOnlyForExactlyOne)
{
    // The text itself must be "1": "01" and " 1" would also read as the number 1, yet they leave
    // the option off.
    const std::pair<const char*, bool> cases[] = {
        {"1", true}, {"01", false}, {" 1", false}, {"true", false}, {"", false},
    };
    for (const auto& [text, shown] : cases) {
        writeSetting("60FPSINSTALLED", text);
        EXPECT_EQ(readStartSettings().show60fps, shown) << text;
    }
    // The last case stored an empty text; clearing the store covers the other case, a key that is
    // not there at all.
    test::clearSettings();
    EXPECT_FALSE(readStartSettings().show60fps);
}

TEST_F(Startup, StoredSettingsAreAppliedWithTheirConversions)
{
    writeSetting("AutoSeek", "7.5");
    // Text that is no number counts as 0 and does not bring back the default, which is 2 when
    // nothing is stored.
    writeSetting("PostTriggerTime", "abc");
    writeSetting("LessonFPS", "6.5");
    // Switches are stored in more than one spelling: "TRUE" here and "1" on the next line both
    // turn their menu item on.
    writeSetting("AutoSeekOnOff", "TRUE");
    writeSetting("AutoRecord", "1");
    writeSetting("useBrowser", "0");
    writeSetting("vendorProduct", "Acme Golf");
    writeSetting("preferredCodec", "Motion JPEG");
    writeSetting("last1", "/videos/a&b.avi");
    writeSetting("60FPSINSTALLED", "1");
    writeSetting("firstRun", "0");
    form1& w = start();
    EXPECT_EQ(w.AutoSeekTime, 8);
    EXPECT_EQ(w.PostTriggerTime, 0);
    EXPECT_EQ(w.LessonFPS, 6);
    EXPECT_TRUE(w.AutoSeekMenu->isChecked());
    EXPECT_TRUE(w.AutoRecord->isChecked());
    EXPECT_TRUE(w.GoRecorder->isEnabled());
    EXPECT_TRUE(w.AutoCoachTimer->isActive());
    EXPECT_FALSE(w.BrowseOrNot->isChecked());
    EXPECT_EQ(w.About->text(), "About Acme Golf");
    EXPECT_EQ(w.UserCodec, "Motion JPEG");
    // The path is compared through data() because an "&" in an action's text marks a shortcut
    // letter. Only last1 was stored, and it appears at both index 0 and index 4.
    EXPECT_EQ(w.LastFile[0]->data().toString(), "/videos/a&b.avi");
    EXPECT_EQ(w.LastFile[4]->data().toString(), "/videos/a&b.avi");
    EXPECT_FALSE(bmporjpg::instance()->do60FPS->isHidden());
}

TEST_F(Startup, VisitVendorShownOnlyWithCaptionAndLink)
{
    const struct { const char* caption; const char* link; bool shown; } cases[] = {
        {"Visit Pro Shop", "shop.example", true},
        {"Visit Pro Shop", "", false},
        {"", "shop.example", false},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty store, so a caption or link from the case before cannot
        // make the item visible.
        test::clearSettings();
        writeSetting("vendorCaption", c.caption);
        writeSetting("vendorLink", c.link);
        form1& w = start();
        EXPECT_EQ(w.visitVendor->isVisible(), c.shown) << c.caption << "|" << c.link;
        // The caption is set even when the item stays hidden, as in the second case, which has no
        // link.
        EXPECT_EQ(w.visitVendor->text(), c.caption);
        form.reset();
    }
}

TEST_F(Startup, SecondInstanceGetsOnlyTheVideoAnalysisPanelAndALaterStartGetsTheLock)
{
    QDir().mkpath(dataFolder());
    QProcess holder;
    // The lock is held by a real second process, so the form meets it as it would meet another
    // running analyzer.
    ASSERT_TRUE(test::startLockHolder(holder, dataFolder() + "/lockfile.txt"));
    expectSecondInstance(start(), *hooks);

    form.reset();
    // Closing the child's input tells it to end. The wait that follows is needed because the lock
    // is free only once the child has let go of it.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(2 * kestrova::test::kPatienceMs));
    // The hooks outlive the first form and still hold its message, which would fail the check for
    // a start without messages.
    hooks->messages.clear();
    form1& later = start();
    EXPECT_TRUE(later.folderLocked);
    EXPECT_TRUE(hooks->messages.isEmpty());
}

TEST_F(Startup, DataFolderThatCannotBeMadeMakesASecondInstance)
{
    QDir(dataFolder()).removeRecursively();
    {
        // A plain file under the folder's name keeps the folder from being made. The inner scope
        // closes the file before the form starts.
        QFile blocker(dataFolder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    expectSecondInstance(start(), *hooks);
    form.reset();
    // The blocking file has to go, or later tests could not make their data folder.
    QFile::remove(dataFolder());
}

// The main window starts as it was closed: maximised or at its start size.
TEST_F(Startup, MainWindowStartsMaximisedWhenItWasClosedMaximised)
{
    bool closedMaximised = false;   // a first start knows of no close
    // The order covers both changes: the three starts expect normal, maximised and normal, and the
    // start after the loop expects maximised.
    for (const bool maximise : {true, false, true}) {
        SCOPED_TRACE(maximise);
        form1& w = start();
        EXPECT_EQ(w.isMaximized(), closedMaximised);
        w.show();
        maximise ? w.showMaximized() : w.showNormal();
        w.close();
        form.reset();
        // Updated only after this round's form is gone, so the next start is compared with how
        // this one was closed.
        closedMaximised = maximise;
    }
    EXPECT_EQ(start().isMaximized(), closedMaximised);
}
