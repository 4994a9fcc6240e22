/*
 * Drives the main window's menus through a test fixture and checks what they contain and what they
 * do. One test flattens the whole menu bar into text rows and compares them with a written list.
 * The others trigger items by object name and compare the player, the messages, the stored
 * settings or the window that opens with what was there before. Where an item opens a modal
 * window, a zero-delay timer is queued before the trigger, because the trigger returns only after
 * that window has closed.
 */
#include "app/settings.h"
#include "export/exportform.h"

#include "formfixture.h"
#include "lessons/videocllpping.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

using namespace kestrova;

namespace {
// One line per entry: depth, name, caption and its state: "tick"/"TICKED", "off" (disabled)
// or "hidden".
QStringList menuTree(const QList<QAction*>& actions, int depth = 0)
{
    // Rows come out depth first, an entry ahead of its own submenu, so the list reads in the order
    // the menus unfold.
    QStringList rows;
    for (QAction* a : actions) {
        // An entry that opens a submenu is an action belonging to that QMenu, so the name is read
        // from the menu, as with nada; plain items carry their own name.
        const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
        // The depth fills %1 first, then name and caption fill %2 and %3 in a single pass, so a
        // percent sign inside a caption is not taken for a marker. Depth 2, LastFile1 and an empty
        // caption give: 2 LastFile1 "".
        QString row = QString("%1 %2 \"%3\"").arg(depth).arg(name, a->text());
        if (a->isCheckable())
            row += a->isChecked() ? " TICKED" : " tick";
        // Qt reports a hidden item as disabled too.
        if (!a->isVisible())
            row += " hidden";
        else if (!a->isEnabled())
            row += " off";
        // The row goes in before the recursion below; the other way round, submenu items would
        // precede the entry that opens them.
        rows << row;
        if (a->menu())
            rows << menuTree(a->menu()->actions(), depth + 1);
    }
    return rows;
}
} // namespace

using Menus = test::FormWithVideo;

// Compares names, captions, nesting, order and states in one go, so adding, moving or renaming a
// menu item means editing the list here too.
TEST_F(Menus, TreeAfterStartUp)
{
    // No video is opened first, so the states are those of a bare start: LoadPics and OpenRight
    // are off and the recent-file captions are empty.
    form1& w = start();
    // The r delimiter is needed because captions such as Zoom Out (-) contain a parenthesis
    // followed by a quote, which would end a plain raw string. Captions are compared exactly,
    // including trailing spaces and the doubled ampersand that Qt displays as one.
    const QStringList expected = {
        R"r(0 FileMenu "File")r",
        R"r(1 MnuOpen "Open Video or Picture File")r",
        R"r(1 BrowseMemoryStick "Browse Digital Camera Memory Stick")r",
        R"r(1 CaptureMenu "Capture New Video File")r",
        R"r(1 ExportLibrary "Save Current Video Selection")r",
        R"r(1 PLAYDVD(1) "Set Audio Device")r",
        R"r(1 PLAYDVD(2) "Quick Snapshot [Ctrl-C]")r",
        R"r(1 LoadPics "Load Pictures Into Film Canister (BETA)" off)r",
        R"r(1 nada "Open Recent File on Left Side")r",
        R"r(2 LastFile1 "")r", R"r(2 LastFile2 "")r", R"r(2 LastFile3 "")r", R"r(2 LastFile4 "")r",
        R"r(1 OpenRight "Open Recent File on Right Side" off)r",
        R"r(2 LastFile5 "")r", R"r(2 LastFile6 "")r", R"r(2 LastFile7 "")r", R"r(2 LastFile8 "")r",
        R"r(1 ExitMenu "Exit")r",
        R"r(0 ViewMenu "View")r",
        R"r(1 PlayerMenu "Video Analysis Panel")r",
        R"r(1 ImageAnalysisPanelMenu "Film Canister Panel")r",
        R"r(2 VideoMenu "Image Sequencer")r",
        R"r(2 FilmStripMenu "Film Strip Display")r",
        R"r(2 LoadCanMnu "Load/Reload Film Canister")r",
        R"r(1 NinePoints "Nine Points (Golf)")r",
        R"r(1 SwapCompare "Swap Comparison Videos [Ctrl-W]")r",
        R"r(1 ShowMenu "Hide/Show Console [Ctrl-T]")r",
        R"r(1 ShowCamCon "Show Camera Controls (works on capture screen only)" tick)r",
        R"r(0 MotionMenu "Motion")r",
        R"r(1 StartMenu(0) "Play/Stop [Ctrl-P]")r",
        R"r(1 StartMenu(1) "Slower/Previous Frame [Ctrl-S]")r",
        R"r(1 StartMenu(2) "Faster/Next Frame [Ctrl-F]")r",
        R"r(1 reverseMenu "Reverse Direction [Ctrl-R]")r",
        R"r(0 ToolsMenu "Tools")r",
        R"r(1 StepMenu "Video Step Tool (drag mouse over video)")r",
        R"r(1 LineMenu "Line")r",
        R"r(1 SquareMenu "Rectangle")r",
        R"r(1 CircleMenu "Circle")r",
        R"r(1 GridMenu "Grid" tick)r",
        R"r(1 anglemenu "Angle Measurement")r",
        R"r(1 toggleClockMenu "Toggle Stopwatch Display")r",
        R"r(1 textEditMenu "Onscreen Text Editor")r",
        R"r(1 SportsSensor "Sports Sensor Radar App")r",
        R"r(0 ImageMenu "Image")r",
        R"r(1 ClearLastMenu "Erase Last Line or Shape")r",
        R"r(1 Redo "Redraw Erased Lines or Shapes")r",
        R"r(1 ClearMenu "Erase All Lines and Shapes [Ctrl-E]")r",
        R"r(1 ZoomMenu "Zoom")r",
        R"r(2 ZoomOutMenu "Zoom Out (-)")r",
        R"r(2 ZoomInMenu "Zoom In (+)")r",
        R"r(1 FullScreenVideo "Full Screen")r",
        R"r(1 PanMenu "Pan")r",
        R"r(1 FlipMenu "Flip Video Horizontally")r",
        R"r(1 imagereset "Reset")r",
        R"r(0 AdvancedMenu1 "Advanced")r",
        R"r(1 StudentManager "Select Default Student/Pro")r",
        R"r(1 AdvancedMenu(0) "Automation")r",
        R"r(2 AutoRecord "AutoRecord Mode" tick)r",
        R"r(2 AutoCoach "AutoCoach Mode (Hands Off)" tick)r",
        R"r(2 AudioTrigger "Audio Trigger Mode" tick)r",
        R"r(2 AutoZoomMenu "AutoZoom Mode" TICKED)r",
        R"r(2 AutoSeekMenu "AutoSeek Mode" tick)r",
        R"r(1 AdvancedMenu(1) "Camera Options")r",
        R"r(2 MagicMirrorMenu "Magic Mirror Mode" tick)r",
        R"r(2 DualCam "Dual Camera Mode" tick)r",
        R"r(1 AdvancedMenu(2) "Create Multiple Clips ")r",
        R"r(1 AdvancedMenu(3) "BaseBall Pitcher Speed")r",
        R"r(2 calculatespeed "Calculate Pitcher Speed")r",
        R"r(2 setdistance "Set Distance")r",
        R"r(1 AdvancedMenu(4) "Tennis Speed")r",
        R"r(2 TennisSpeed1(1) "Tennis Initial Serve Speed")r",
        R"r(2 TennisSpeed1(2) "Ball Speed At Opponents Contact")r",
        R"r(2 TennisSpeed1(3) "Set Opponent Distance")r",
        R"r(1 AdvancedMenu(5) "Bowling Ball Speed and RPM")r",
        R"r(2 speed(0) "Just Bowling Ball Speed")r",
        R"r(2 speed(1) "Bowling Ball Speed and RPM")r",
        R"r(1 AdvancedMenu(6) "Swing Speed")r",
        R"r(2 kitetailspeed "Show Speed" tick)r",
        R"r(2 Calibrate(0) "Set Calibration")r",
        R"r(2 Calibrate(1) "Set Font ")r",
        R"r(1 AdvancedMenu(7) "Golf Ball Speed And Distance")r",
        R"r(2 showBallSpeed "Show Golf Ball Speed And Distance" tick)r",
        R"r(2 BallSpeed(0) "Set Initial Ball Distance Line ")r",
        R"r(2 BallSpeed(1) "Set Calibration")r",
        R"r(2 BallSpeed(2) "Set Font")r",
        R"r(1 AdvancedMenu(8) "Settings")r",
        R"r(2 FullScreenAuto "Use Full Screen During AutoCoach Sessions" tick)r",
        R"r(2 SetAutoSeek(0) "Capture && AutoSeek Timers")r",
        R"r(2 SetAutoSeek(1) "Audio Input")r",
        R"r(2 SetAutoSeek(2) "Set Tag Replay Start")r",
        R"r(2 BrowseOrNot "Use Video Explorer" TICKED)r",
        R"r(0 LessonRecorderMenu "Instructor")r",
        R"r(1 LessonRecorder "Create a Video Lesson")r",
        R"r(1 emailrequest "Send Client Video Email Request (Beta)")r",
        R"r(1 BurnCD(0) "Launch the CD Burner and Email Feature(Beta)")r",
        R"r(1 BurnCD(1) "Reset the File List")r",
        R"r(1 tagmode "Capture Tag Mode" tick)r",
        R"r(1 Bowlingballtracker "Bowling Ball Tracker")r",
        R"r(1 axisrotation "Bowling Axis Rotation")r",
        R"r(0 HelpMenu "Help")r",
        R"r(1 visit "Help")r",
        R"r(1 visitwebsite "Visit www.tallisk-sports.example Online")r",
        R"r(1 visitVendor "" hidden)r",
        R"r(1 About "About Kestrova!")r",
    };
    // The menu bar's own actions are the top-level menus, at depth 0.
    const QStringList actual = menuTree(w.menuBar()->actions());
    // Runs to the longer list's end; value() gives an empty string past the shorter one, so a
    // missing or surplus entry fails without an out-of-range read. One inserted entry shifts the
    // rest, so the first mismatch is the one to look at.
    for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i)
        EXPECT_EQ(actual.value(i), expected.value(i)) << "entry " << i;
}

TEST_F(Menus, ItemsReachTheirHandlersAndTicksMoveOnlyFromCode)
{
    form1& w = startWithVideo();
    // File > Open asks through the open dialog, not the video library.
    w.BrowseOrNot->trigger();
    // Use Video Explorer is ticked after start-up, so one trigger unticks it. The test stops if
    // that fails, since the MnuOpen row depends on it.
    ASSERT_FALSE(w.BrowseOrNot->isChecked());
    using test::PlayerEffect;
    // A row without an effect keeps PlayerEffect::None, so PLAYDVD(2) and speed(1) are expected to
    // leave the player alone.
    const struct {
        const char* item;
        const char* reached;   // the stand-in operation the item runs; empty: none
        PlayerEffect effect = PlayerEffect::None;
    } cases[] = {
        {"MnuOpen", "", PlayerEffect::OpenDialog}, {"PLAYDVD(2)", ""},
        {"StartMenu(0)", "", PlayerEffect::StartPlay}, {"StartMenu(1)", "", PlayerEffect::StepBack},
        {"StartMenu(2)", "", PlayerEffect::StepForward}, {"reverseMenu", "", PlayerEffect::Reverse},
        {"ZoomInMenu", "", PlayerEffect::ZoomIn},
        {"speed(1)", ""},   // refused without Mark In: the player stays as it was
    };
    for (const auto& c : cases) {
        // Array items are found by an object name that includes the index, as in StartMenu(0).
        QAction* a = w.findChild<QAction*>(c.item);
        ASSERT_NE(a, nullptr) << c.item;
        const bool ticked = a->isChecked();
        // Runs for each row and before the baseline is taken, so that the comparison covers this
        // trigger and not the row before it.
        readyAtFrameTen();
        const test::PlayerState before = playerState();
        a->trigger();
        // An empty name must become an empty list; a list holding one empty string would not equal
        // it.
        const QStringList expected = *c.reached ? QStringList{c.reached} : QStringList{};
        EXPECT_EQ(takeCalls(), expected) << c.item;
        EXPECT_EQ(playerState(), after(before, c.effect)) << c.item;
        // Until its handler says otherwise, a click leaves the tick as it was.
        EXPECT_EQ(a->isChecked(), ticked) << c.item;
    }
    // "Create Multiple Clips " opens the clip cutter modally.
    bool cutterShown = false;
    // Runs inside the dialog's own event loop. Visibility has to be noted there, before reject()
    // closes the cutter; without the reject the trigger below would not return.
    QTimer::singleShot(0, [&cutterShown] {
        cutterShown = videocllpping::instance().isVisible();
        videocllpping::instance().reject();
    });
    w.findChild<QAction*>("AdvancedMenu(2)")->trigger();
    EXPECT_TRUE(cutterShown);
    // "Quick Snapshot [Ctrl-C]" is the only item above that opens the picture viewer.
    ASSERT_TRUE(Export::loaded());
    // The viewer opened by the PLAYDVD(2) row is still up after the later rows and the clip
    // cutter.
    EXPECT_TRUE(Export::instance()->isVisible());
    // The handlers of AutoZoom Mode and Capture Tag Mode are the ones that move their ticks.
    for (const char* name : {"AutoZoomMenu", "tagmode"}) {
        QAction* mode = w.findChild<QAction*>(name);
        // Compared with its own starting state, so the check holds for an item that begins ticked
        // as well as for one that does not.
        const bool ticked = mode->isChecked();
        mode->trigger();
        EXPECT_NE(mode->isChecked(), ticked) << name;
    }
    // "AutoRecord Mode" ticks, stores and announces itself, and leaves the player alone.
    readyAtFrameTen();
    const test::PlayerState before = playerState();
    // Messages left by the items above would otherwise be counted in the size check below.
    hooks->messages.clear();
    w.findChild<QAction*>("AutoRecord")->trigger();
    EXPECT_TRUE(w.AutoRecord->isChecked());
    EXPECT_EQ(readSetting("AutoRecord"), "True");
    // An assertion, because the next line indexes the first message.
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text, "Recording and Playback will begin automatically each time you switch panels.");
    EXPECT_EQ(playerState(), before);
}

TEST_F(Menus, SettingsItemsOfTheFrame)
{
    form1& w = start();
    // The item starts ticked, so the first trigger stores False and the second stores True.
    w.BrowseOrNot->trigger();
    EXPECT_FALSE(w.BrowseOrNot->isChecked());
    EXPECT_EQ(readSetting("useBrowser"), "False");
    w.BrowseOrNot->trigger();
    EXPECT_TRUE(w.BrowseOrNot->isChecked());
    // The key is spelled here with a small b, unlike the read above, so both spellings must reach
    // the stored value.
    EXPECT_EQ(readSetting("usebrowser"), "True");

    // "Audio Input" shows the trigger monitor modally.
    QString shown;
    QTimer::singleShot(0, &w, [&] {
        // With no modal window up, the title stays empty and the final comparison fails. The title
        // is read before close(), which also lets the trigger below return.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = modal->windowTitle();
            modal->close();
        }
    });
    w.findChild<QAction*>("SetAutoSeek(1)")->trigger();
    EXPECT_EQ(shown, "Audio Trigger Monitor");
}
