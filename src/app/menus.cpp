// The menu bar, built from one table: names, captions in order, the state at design, and the
// handler each item's click runs. Ticks change only from code: a click runs the handler, and
// the handler sets the tick.
#include "app/form1.h"

#include "app/product.h"
#include "app/settings.h"
#include "app/vbcompat.h"
#include "capture/audioform.h"
#include "capture/setautoseekform.h"
#include "lessons/videocllpping.h"
#include "sports/tagtime.h"

#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

namespace kestrova {

namespace {
// What a row becomes: Menu makes a title or submenu that later rows go into, Item a plain action,
// and Tick an action that can carry a check mark.
enum class Entry { Menu, Item, Tick };

// One row of the table. It holds no link to its parent: its depth and its place after the Menu
// rows above it decide where it lands, so moving a row can move it to another menu.
struct MenuRow {
    // A row at depth 1 goes into the nearest depth 0 menu above it, a row at depth 2 into the
    // nearest depth 1 menu. A Menu row can be at most 2 deep, since buildMenus keeps three open
    // menus.
    int depth;                          // 0: the menu bar's titles
    Entry entry;
    const char* name;                   // object name
    const char* caption;
    // A lambda that captures nothing converts to this plain function pointer, so a row holds no
    // state and gets the window as its argument. Null leaves the action without a handler.
    void (*click)(form1&) = nullptr;
    // A pointer to a member of form1, not to an action: the table exists apart from any window,
    // and buildMenus applies it to the window being built. When null, the item can still be found
    // by its object name.
    QAction* form1::*item = nullptr;    // member that holds the item, if any
    QMenu* form1::*menu = nullptr;      // member that holds the (sub)menu, if any
    // The last value of a row, so a row that starts disabled must write out the ones before it,
    // with nullptr for a member it does not have.
    bool enabled = true;                // at design; start-up enables the optional features
};

using E = Entry;
// Row order is the order on screen. A number in brackets in a name, as in "BurnCD(1)", is only
// part of the object name: the handler gets its index from the lambda, so the two have to be kept
// alike by hand. Keys in square brackets are caption text too; no shortcut is set from them. "&&"
// shows as one ampersand, because Qt reads a single one as the mark of a mnemonic letter.
const MenuRow kMenuTree[] = {
    {0, E::Menu, "FileMenu", "File", nullptr, nullptr, &form1::FileMenu},
    {1, E::Item, "MnuOpen", "Open Video or Picture File", [](form1& f) { f.MnuOpen_Click(); }, &form1::MnuOpen},
    {1, E::Item, "BrowseMemoryStick", "Browse Digital Camera Memory Stick", [](form1& f) { f.BrowseMemoryStick_Click(); }, &form1::BrowseMemoryStick},
    {1, E::Item, "CaptureMenu", "Capture New Video File", [](form1& f) { f.CaptureMenu_Click(); }, &form1::CaptureMenu},
    {1, E::Item, "ExportLibrary", "Save Current Video Selection", [](form1& f) { f.ExportLibrary_Click(); }, &form1::ExportLibrary},
    {1, E::Item, "PLAYDVD(1)", "Set Audio Device", [](form1& f) { f.PLAYDVD_Click(1); }},
    {1, E::Item, "PLAYDVD(2)", "Quick Snapshot [Ctrl-C]", [](form1& f) { f.PLAYDVD_Click(2); }},
    {1, E::Item, "LoadPics", "Load Pictures Into Film Canister (BETA)", [](form1& f) { f.LoadPics_Click(); }, &form1::LoadPics},
    {1, E::Menu, "nada", "Open Recent File on Left Side", nullptr, nullptr, &form1::nada},
    {2, E::Item, "LastFile1", "", [](form1& f) { f.LastFile1_Click(); }},
    {2, E::Item, "LastFile2", "", [](form1& f) { f.LastFile2_Click(); }},
    {2, E::Item, "LastFile3", "", [](form1& f) { f.LastFile3_Click(); }},
    {2, E::Item, "LastFile4", "", [](form1& f) { f.LastFile4_Click(); }},
    {1, E::Menu, "OpenRight", "Open Recent File on Right Side", nullptr, nullptr, &form1::OpenRight, false},
    {2, E::Item, "LastFile5", "", [](form1& f) { f.LastFile5_Click(); }},
    {2, E::Item, "LastFile6", "", [](form1& f) { f.LastFile6_Click(); }},
    {2, E::Item, "LastFile7", "", [](form1& f) { f.LastFile7_Click(); }},
    {2, E::Item, "LastFile8", "", [](form1& f) { f.LastFile8_Click(); }},
    {1, E::Item, "ExitMenu", "Exit", [](form1& f) { f.ExitMenu_Click(); }, &form1::ExitMenu},

    {0, E::Menu, "ViewMenu", "View", nullptr, nullptr, &form1::ViewMenu},
    {1, E::Item, "PlayerMenu", "Video Analysis Panel", [](form1& f) { f.PlayerMenu_Click(); }, &form1::PlayerMenu},
    {1, E::Menu, "ImageAnalysisPanelMenu", "Film Canister Panel", nullptr, nullptr, &form1::ImageAnalysisPanelMenu},
    {2, E::Item, "VideoMenu", "Image Sequencer", [](form1& f) { f.VideoMenu_Click(); }, &form1::VideoMenu},
    {2, E::Item, "FilmStripMenu", "Film Strip Display", [](form1& f) { f.FilmStripMenu_Click(); }, &form1::FilmStripMenu, nullptr, false},
    {2, E::Item, "LoadCanMnu", "Load/Reload Film Canister", [](form1& f) { f.LoadCanMnu_Click(); }, &form1::LoadCanMnu},
    {1, E::Item, "NinePoints", "Nine Points (Golf)", [](form1& f) { f.NinePoints_Click(); }},
    {1, E::Item, "SwapCompare", "Swap Comparison Videos [Ctrl-W]", [](form1& f) { f.SwapCompare_Click(); }, &form1::SwapCompare},
    {1, E::Item, "ShowMenu", "Hide/Show Console [Ctrl-T]", [](form1& f) { f.ShowMenu_Click(); }, &form1::ShowMenu},
    {1, E::Tick, "ShowCamCon", "Show Camera Controls (works on capture screen only)", [](form1& f) { f.ShowCamCon_Click(); }, &form1::ShowCamCon},

    {0, E::Menu, "MotionMenu", "Motion", nullptr, nullptr, &form1::MotionMenu},
    {1, E::Item, "StartMenu(0)", "Play/Stop [Ctrl-P]", [](form1& f) { f.StartMenu_Click(0); }},
    {1, E::Item, "StartMenu(1)", "Slower/Previous Frame [Ctrl-S]", [](form1& f) { f.StartMenu_Click(1); }},
    {1, E::Item, "StartMenu(2)", "Faster/Next Frame [Ctrl-F]", [](form1& f) { f.StartMenu_Click(2); }},
    {1, E::Item, "reverseMenu", "Reverse Direction [Ctrl-R]", [](form1& f) { f.reverseMenu_Click(); }, &form1::reverseMenu},

    {0, E::Menu, "ToolsMenu", "Tools", nullptr, nullptr, &form1::ToolsMenu},
    {1, E::Item, "StepMenu", "Video Step Tool (drag mouse over video)", [](form1& f) { f.StepMenu_Click(); }, &form1::StepMenu},
    {1, E::Item, "LineMenu", "Line", [](form1& f) { f.LineMenu_Click(); }},
    {1, E::Item, "SquareMenu", "Rectangle", [](form1& f) { f.SquareMenu_Click(); }},
    {1, E::Item, "CircleMenu", "Circle", [](form1& f) { f.CircleMenu_Click(); }},
    {1, E::Tick, "GridMenu", "Grid", [](form1& f) { f.GridMenu_Click(); }, &form1::GridMenu},
    {1, E::Item, "anglemenu", "Angle Measurement", [](form1& f) { f.anglemenu_Click(); }},
    {1, E::Item, "toggleClockMenu", "Toggle Stopwatch Display", [](form1& f) { f.toggleClockMenu_Click(); }},
    {1, E::Item, "textEditMenu", "Onscreen Text Editor", [](form1& f) { f.textEditMenu_Click(); }},
    {1, E::Item, "SportsSensor", "Sports Sensor Radar App", [](form1& f) { f.SportsSensor_Click(); }},

    {0, E::Menu, "ImageMenu", "Image", nullptr, nullptr, &form1::ImageMenu},
    {1, E::Item, "ClearLastMenu", "Erase Last Line or Shape", [](form1& f) { f.ClearLastMenu_Click(); }},
    {1, E::Item, "Redo", "Redraw Erased Lines or Shapes", [](form1& f) { f.Redo_Click(); }},
    {1, E::Item, "ClearMenu", "Erase All Lines and Shapes [Ctrl-E]", [](form1& f) { f.ClearMenu_Click(); }},
    {1, E::Menu, "ZoomMenu", "Zoom", nullptr, nullptr, &form1::ZoomMenu},
    {2, E::Item, "ZoomOutMenu", "Zoom Out (-)", [](form1& f) { f.ZoomOutMenu_Click(); }},
    {2, E::Item, "ZoomInMenu", "Zoom In (+)", [](form1& f) { f.ZoomInMenu_Click(); }},
    {1, E::Item, "FullScreenVideo", "Full Screen", [](form1& f) { f.FullScreenVideo_Click(); }},
    {1, E::Item, "PanMenu", "Pan", [](form1& f) { f.PanMenu_Click(); }, &form1::PanMenu},
    {1, E::Item, "FlipMenu", "Flip Video Horizontally", [](form1& f) { f.FlipMenu_Click(); }, &form1::FlipMenu},
    {1, E::Item, "imagereset", "Reset", [](form1& f) { f.imagereset_Click(); }},

    {0, E::Menu, "AdvancedMenu1", "Advanced", nullptr, nullptr, &form1::AdvancedMenu1},
    {1, E::Item, "StudentManager", "Select Default Student/Pro", [](form1& f) { f.StudentManager_Click(); }, &form1::StudentManager},
    {1, E::Menu, "AdvancedMenu(0)", "Automation"},
    {2, E::Tick, "AutoRecord", "AutoRecord Mode", [](form1& f) { f.AutoRecord_Click(); }, &form1::AutoRecord, nullptr, false},
    {2, E::Tick, "AutoCoach", "AutoCoach Mode (Hands Off)", [](form1& f) { f.AutoCoach_Click(); }, &form1::AutoCoach, nullptr, false},
    {2, E::Tick, "AudioTrigger", "Audio Trigger Mode", [](form1& f) { f.AudioTrigger_Click(); }, &form1::AudioTrigger, nullptr, false},
    {2, E::Tick, "AutoZoomMenu", "AutoZoom Mode", [](form1& f) { f.AutoZoomMenu_Click(); }, &form1::AutoZoomMenu, nullptr, false},
    {2, E::Tick, "AutoSeekMenu", "AutoSeek Mode", [](form1& f) { f.AutoSeekMenu_Click(); }, &form1::AutoSeekMenu, nullptr, false},
    {1, E::Menu, "AdvancedMenu(1)", "Camera Options"},
    {2, E::Tick, "MagicMirrorMenu", "Magic Mirror Mode", [](form1& f) { f.MagicMirrorMenu_Click(); }, &form1::MagicMirrorMenu, nullptr, false},
    {2, E::Tick, "DualCam", "Dual Camera Mode", [](form1& f) { f.DualCam_Click(); }, &form1::DualCam, nullptr, false},
    {1, E::Item, "AdvancedMenu(2)", "Create Multiple Clips ", [](form1& f) { f.AdvancedMenu_Click(2); }},
    {1, E::Menu, "AdvancedMenu(3)", "BaseBall Pitcher Speed"},
    {2, E::Item, "calculatespeed", "Calculate Pitcher Speed", [](form1& f) { f.calculatespeed_Click(); }},
    {2, E::Item, "setdistance", "Set Distance", [](form1& f) { f.setdistance_Click(); }},
    {1, E::Menu, "AdvancedMenu(4)", "Tennis Speed"},
    {2, E::Item, "TennisSpeed1(1)", "Tennis Initial Serve Speed", [](form1& f) { f.TennisSpeed1_Click(1); }},
    {2, E::Item, "TennisSpeed1(2)", "Ball Speed At Opponents Contact", [](form1& f) { f.TennisSpeed1_Click(2); }},
    {2, E::Item, "TennisSpeed1(3)", "Set Opponent Distance", [](form1& f) { f.TennisSpeed1_Click(3); }},
    {1, E::Menu, "AdvancedMenu(5)", "Bowling Ball Speed and RPM"},
    {2, E::Item, "speed(0)", "Just Bowling Ball Speed", [](form1& f) { f.Speed_Click(0); }},
    {2, E::Item, "speed(1)", "Bowling Ball Speed and RPM", [](form1& f) { f.Speed_Click(1); }},
    {1, E::Menu, "AdvancedMenu(6)", "Swing Speed"},
    {2, E::Tick, "kitetailspeed", "Show Speed", [](form1& f) { f.kitetailspeed_Click(); }, &form1::kitetailspeed},
    {2, E::Item, "Calibrate(0)", "Set Calibration", [](form1& f) { f.Calibrate_Click(0); }},
    {2, E::Item, "Calibrate(1)", "Set Font ", [](form1& f) { f.Calibrate_Click(1); }},
    {1, E::Menu, "AdvancedMenu(7)", "Golf Ball Speed And Distance"},
    {2, E::Tick, "showBallSpeed", "Show Golf Ball Speed And Distance", [](form1& f) { f.showBallSpeed_Click(); }, &form1::showBallSpeed},
    {2, E::Item, "BallSpeed(0)", "Set Initial Ball Distance Line ", [](form1& f) { f.BallSpeed_Click(0); }},
    {2, E::Item, "BallSpeed(1)", "Set Calibration", [](form1& f) { f.BallSpeed_Click(1); }},
    {2, E::Item, "BallSpeed(2)", "Set Font", [](form1& f) { f.BallSpeed_Click(2); }},
    {1, E::Menu, "AdvancedMenu(8)", "Settings"},
    {2, E::Tick, "FullScreenAuto", "Use Full Screen During AutoCoach Sessions", [](form1& f) { f.FullScreenAuto_Click(); }, &form1::FullScreenAuto, nullptr, false},
    {2, E::Item, "SetAutoSeek(0)", "Capture && AutoSeek Timers", [](form1& f) { f.SetAutoSeek_Click(0); }},
    {2, E::Item, "SetAutoSeek(1)", "Audio Input", [](form1& f) { f.SetAutoSeek_Click(1); }},
    {2, E::Item, "SetAutoSeek(2)", "Set Tag Replay Start", [](form1& f) { f.SetAutoSeek_Click(2); }},
    {2, E::Tick, "BrowseOrNot", "Use Video Explorer", [](form1& f) { f.BrowseOrNot_Click(); }, &form1::BrowseOrNot},

    {0, E::Menu, "LessonRecorderMenu", "Instructor", nullptr, nullptr, &form1::LessonRecorderMenu},
    {1, E::Item, "LessonRecorder", "Create a Video Lesson", [](form1& f) { f.LessonRecorder_Click(); }, &form1::LessonRecorder},
    {1, E::Item, "emailrequest", "Send Client Video Email Request (Beta)", [](form1& f) { f.emailrequest_Click(); }},
    {1, E::Item, "BurnCD(0)", "Launch the CD Burner and Email Feature(Beta)", [](form1& f) { f.BurnCD_Click(0); }},
    {1, E::Item, "BurnCD(1)", "Reset the File List", [](form1& f) { f.BurnCD_Click(1); }},
    {1, E::Tick, "tagmode", "Capture Tag Mode", [](form1& f) { f.tagmode_Click(); }, &form1::tagmode},
    {1, E::Item, "Bowlingballtracker", "Bowling Ball Tracker", [](form1& f) { f.Bowlingballtracker_Click(); }},
    {1, E::Item, "axisrotation", "Bowling Axis Rotation", [](form1& f) { f.axisrotation_Click(); }},

    {0, E::Menu, "HelpMenu", "Help", nullptr, nullptr, &form1::HelpMenu},
    {1, E::Item, "visit", "Help", [](form1& f) { f.visit_Click(); }, &form1::visit},
    {1, E::Item, "visitwebsite", "", [](form1& f) { f.visitwebsite_Click(); }, &form1::visitwebsite},
    {1, E::Item, "visitVendor", "Visit Vendor", [](form1& f) { f.visitVendor_Click(); }, &form1::visitVendor},
    {1, E::Item, "About", "About Kestrova!", [](form1& f) { f.About_Click(); }, &form1::About},
};
} // namespace

// Makes one pass over kMenuTree, creating, naming and connecting an action for each row, then
// fills in what the table cannot express. The members the rows point to and the LastFile array are
// set here, so code that uses them must run later. A second call would add a second set of menus
// to the bar.
void form1::buildMenus()
{
    // The open menu at each depth; a row goes into the menu one level up.
    std::array<QMenu*, 3> open{};
    // For example, "FileMenu" fills open[0], and "nada" is added to it and fills open[1], so
    // "LastFile1" at depth 2 goes into "nada". "OpenRight" then replaces open[1], and "LastFile5"
    // goes there instead.
    for (const MenuRow& row : kMenuTree) {
        QAction* a = nullptr;
        if (row.entry == Entry::Menu) {
            // Only depth 0 goes on the menu bar. Any other row uses the slot one below its own
            // depth without a check for null, so a Menu row must have filled that slot earlier in
            // the table.
            QMenu* m = row.depth == 0 ? menuBar()->addMenu(row.caption) : open[row.depth - 1]->addMenu(row.caption);
            m->setObjectName(row.name);
            a = m->menuAction();
            // The menu and the action that stands for it are two objects, so they get two names:
            // "FileMenu" is the QMenu and "FileMenuItem" its action.
            a->setObjectName(QString(row.name) + "Item");
            // Deeper slots keep their older menus. A depth 2 row placed straight after a new
            // title, with no depth 1 Menu row between, would therefore land in a submenu of the
            // previous title.
            open[row.depth] = m;
            if (row.menu)
                this->*row.menu = m;
        } else {
            a = open[row.depth - 1]->addAction(row.caption);
            a->setObjectName(row.name);
            // The click lambda below tests this flag to know whether Qt has flipped a tick that
            // must be put back.
            a->setCheckable(row.entry == Entry::Tick);
            if (row.item)
                this->*row.item = a;
        }
        // For a Menu row this is the action that opens it, so the false on "OpenRight" closes off
        // the whole submenu while the four items inside keep their own enabled state.
        a->setEnabled(row.enabled);
        if (row.click) {
            // The signal is triggered and not toggled because setChecked does not raise triggered:
            // putting a tick back here, or setting one in a handler, cannot run the handler again.
            // The action and the function pointer are captured by value, as the locals are gone
            // when a click comes.
            connect(a, &QAction::triggered, this, [this, a, click = row.click] {
                // Qt flips a checkable item on a click; only the handler may change a tick.
                if (a->isCheckable())
                    a->setChecked(!a->isChecked());
                // The handler sees the tick as it stood before the click. With BrowseOrNot off, a
                // click makes it on, the line above turns it off again, and BrowseOrNot_Click then
                // turns it on.
                click(*this);
            });
        }
    }
    // The table gives these rows no member, so they are looked up by object name, counted from 1
    // there and from 0 here: LastFile[0] is "LastFile1" on the left side's list, LastFile[4] is
    // "LastFile5" on the right side's. Renaming a row would leave a null pointer in the array.
    for (int i = 0; i < 8; ++i)
        LastFile[i] = findChild<QAction*>(QString("LastFile%1").arg(i + 1));
    // The row's caption is empty because the host name comes from a constant and the table holds
    // only literal text.
    visitwebsite->setText("Visit " + kPublisherWebHost + " Online");
    // The action is created and then hidden, so the member still points to a real object.
    visitVendor->setVisible(false);
}

// Serves three rows of the Settings submenu, with the index each row's lambda passes; any other
// index does nothing.
void form1::SetAutoSeek_Click(int index)
{
    switch (index) {
    case 0:
        SetAutoSeekForm::instance().showModal();
        break;
    case 1:
        AudioForm::instance().monitorSound();
        AudioForm::instance().showModal();
        break;
    case 2:
        // Filled from the current value at each opening, which replaces text left in the box from
        // an earlier one.
        tagtime::instance()->TagTimeNum->setText(QString::number(videocllpping::instance().tagtime));
        tagtime::instance()->showModal();
        break;
    default:
        break;
    }
}

// Has to flip the tick itself, since the lambda in buildMenus has already undone Qt's own flip;
// without this line a click would change nothing. A direct call from code toggles it in the same
// way.
void form1::BrowseOrNot_Click()
{
    BrowseOrNot->setChecked(!BrowseOrNot->isChecked());
    // Comes after the flip so that the new state is stored: an item that was off when clicked is
    // saved as "True".
    writeSetting("usebrowser", BrowseOrNot->isChecked() ? "True" : "False");
}

} // namespace kestrova
