// Which tool buttons, menus and frames each panel enables and shows, as one table.
#include "app/form1.h"

#include "app/namedwidgets.h"
#include "app/panelholder.h"
#include "app/pictureform.h"
#include "app/vbcompat.h"
#include "capture/audioform.h"
#include "controls/videocapx.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <array>
#include <optional>

namespace kestrova {

namespace {
// Whether a row switches a control's usability or its visibility; a row sets one of the two and
// leaves the other alone.
enum class Aspect { Enabled, Shown };

// A control's state on one panel.
enum class Rule {
    // On, Off and Keep are fixed answers. The rules below them are worked out from the program's
    // state each time form1::setupControlsForTab runs, so a later change of that state reaches the
    // controls only when it runs again.
    On,
    Off,
    Keep,                 // left as it is
    // Differs from the next rule only without a right player. Coming from panel 0 to panel 1 then,
    // dualLock keeps the hidden state panel 0 gave it, while Slider3 is hidden outright.
    RightPlayer,          // on while the right player is shown, else left as it is
    RightPlayerElseOff,   // on while the right player is shown, else off
    MagicMirror,          // on while "Magic Mirror Mode" is ticked
    Lesson,               // on while a lesson records
    CameraControls,       // on while "Show Camera Controls" is ticked
    NotFilmStrip,         // on unless the canister shows a film strip
};

// One row of the table. `name` must equal the control's Qt object name, since the control is
// looked up by it at run time and the compiler can't catch a misspelling.
struct PanelControl {
    const char* name;
    Aspect aspect;
    // Indexed by the tab number, so the order is fixed: {On, Off, Off} for LoadPics enables it on
    // tab 0 and disables it on tabs 1 and 2.
    std::array<Rule, 3> rule;   // Film Canister, Video Analysis, Capture New Video
};

using A = Aspect;
using R = Rule;
const PanelControl kPanelControls[] = {
    {"LoadPics", A::Enabled, {R::On, R::Off, R::Off}},
    {"dualLock", A::Shown, {R::Off, R::RightPlayer, R::Off}},
    {"Slider3", A::Shown, {R::Off, R::RightPlayerElseOff, R::Off}},
    {"trim", A::Shown, {R::Off, R::On, R::Off}},
    {"FullScreen1", A::Enabled, {R::Off, R::On, R::On}},
    {"PanOpt", A::Enabled, {R::NotFilmStrip, R::Off, R::Off}},
    {"dontusefilter", A::Enabled, {R::Off, R::On, R::Off}},
    {"frameGen(3)", A::Shown, {R::Off, R::Lesson, R::Off}},
    {"RecorderControlsFrame", A::Shown, {R::Off, R::Off, R::CameraControls}},
    {"ShowCamControls", A::Shown, {R::Off, R::Off, R::On}},
    {"Slider1", A::Shown, {R::Keep, R::Keep, R::Off}},
    {"HScroll1", A::Shown, {R::Keep, R::Keep, R::Off}},   // the canister slider belongs to panel 0 only
    {"ZoomIn", A::Enabled, {R::On, R::On, R::On}},
    {"ZoomOut", A::Enabled, {R::On, R::On, R::On}},
    {"LoadCan", A::Enabled, {R::On, R::On, R::Off}},
    {"MnuOpen", A::Enabled, {R::On, R::On, R::Off}},
    {"ExportLibrary", A::Enabled, {R::On, R::On, R::Off}},
    {"SaveVideo", A::Enabled, {R::On, R::On, R::Off}},
    {"StatusFrame", A::Shown, {R::On, R::On, R::Off}},
    {"compare", A::Enabled, {R::On, R::On, R::Off}},
    {"StopWatch", A::Enabled, {R::On, R::On, R::Off}},
    {"deinterlace", A::Enabled, {R::On, R::On, R::Off}},
    {"FilmSkipScroll", A::Enabled, {R::On, R::On, R::Off}},
    {"FilmSkip", A::Enabled, {R::On, R::On, R::Off}},
    {"FilmCanFrame", A::Shown, {R::On, R::On, R::On}},
    {"frameGen(0)", A::Shown, {R::On, R::On, R::On}},
    {"foldername", A::Shown, {R::On, R::On, R::Off}},
    {"caplabel", A::Shown, {R::Off, R::Off, R::On}},
    {"StepOpt", A::Enabled, {R::On, R::On, R::Keep}},
    {"OpenText", A::Enabled, {R::On, R::On, R::MagicMirror}},
    {"AngleOpt", A::Enabled, {R::On, R::On, R::MagicMirror}},
    {"LineWidthText", A::Enabled, {R::On, R::On, R::MagicMirror}},
    {"LineWidth", A::Enabled, {R::On, R::On, R::MagicMirror}},
    {"ClearOpt", A::Enabled, {R::On, R::On, R::MagicMirror}},
    {"UndoOpt", A::Enabled, {R::On, R::On, R::MagicMirror}},
    {"CircleOpt", A::Enabled, {R::On, R::On, R::MagicMirror}},
    {"SquareOpt", A::Enabled, {R::On, R::On, R::MagicMirror}},
    {"LineOpt", A::Enabled, {R::On, R::On, R::MagicMirror}},
    {"LineButton", A::Enabled, {R::On, R::On, R::MagicMirror}},
    {"ToolsMenu", A::Enabled, {R::On, R::On, R::MagicMirror}},
    {"ImageMenu", A::Enabled, {R::On, R::On, R::MagicMirror}},
    {"Flip", A::Enabled, {R::On, R::On, R::MagicMirror}},
    {"RecLines", A::Enabled, {R::Keep, R::Keep, R::MagicMirror}},
    {"ColorPalette", A::Enabled, {R::Off, R::Off, R::Off}},
    {"KiteTailScrollBar", A::Enabled, {R::On, R::On, R::Off}},
    {"KiteTailLengthText", A::Enabled, {R::On, R::On, R::Off}},
    {"MotionMenu", A::Enabled, {R::On, R::On, R::Off}},
    {"kiteTailOpt", A::Enabled, {R::Keep, R::Keep, R::Off}},
    {"FilmstripButton", A::Enabled, {R::Keep, R::Keep, R::Off}},
    {"videoOpenFile", A::Enabled, {R::On, R::On, R::Off}},
};

// The status bar's colour on each panel (0xBBGGRR); the capture panel keeps the last one.
const std::array<std::optional<unsigned int>, 3> kStatusColour{0x4000, 0x400000, std::nullopt};

// Sets one aspect of a menu, action or widget. A null `control` fails every cast, so a name that
// finds nothing is passed over silently.
void apply(QObject* control, Aspect aspect, bool on)
{
    // Must come before the widget test: a QMenu is itself a QWidget, and setVisible on it would
    // open or close the popup instead of showing or hiding its entry. The entry is the menu's
    // action.
    if (auto* menu = qobject_cast<QMenu*>(control))
        control = menu->menuAction();
    if (auto* action = qobject_cast<QAction*>(control))
        aspect == Aspect::Enabled ? action->setEnabled(on) : action->setVisible(on);
    else if (auto* widget = qobject_cast<QWidget*>(control))
        aspect == Aspect::Enabled ? widget->setEnabled(on) : widget->setVisible(on);
}
} // namespace

// Brings the controls in line with the current tab: common resets first, then the table, then the
// few settings that don't fit it. The table runs after enableAdvancedControls, so its value stands
// for a control both set.
void form1::setupControlsForTab()
{
    lineInProgress = false;
    StepMenu_Click();
    enableAdvancedControls();
    AudTrigFrame->hide();

    // The tab number indexes three-element arrays below, so any other value leaves here, with only
    // the resets above done.
    const int panel = SStab->Tab();
    if (panel < 0 || panel > 2)
        return;
    // isHidden tells whether the player itself was hidden; isVisible would also be false while a
    // parent isn't shown yet.
    const bool rightPlayer = !VideoCapX3->isHidden();
    auto resolve = [&](Rule rule) -> std::optional<bool> {
        switch (rule) {
        case Rule::On: return true;
        case Rule::Off: return false;
        case Rule::Keep: return std::nullopt;
        case Rule::RightPlayer: return rightPlayer ? std::optional<bool>(true) : std::nullopt;
        case Rule::RightPlayerElseOff: return rightPlayer;
        case Rule::MagicMirror: return MagicMirrorMenu->isChecked();
        case Rule::Lesson: return lessonActive;
        case Rule::CameraControls: return ShowCamControls->isChecked();
        case Rule::NotFilmStrip: return !filmStripMode;
        }
        return std::nullopt;
    };
    for (const PanelControl& row : kPanelControls) {
        // Tests whether there is an answer, not whether it is true: Off yields a present `false`
        // and is applied, while Keep yields nothing and skips the control.
        if (const std::optional<bool> on = resolve(row.rule[panel]))
            apply(findChild<QObject*>(row.name), row.aspect, *on);
    }

    // The table disables PanOpt on panels 1 and 2, so its tick is taken off too; otherwise it
    // would stay chosen while greyed out.
    if (panel != 0)
        PanOpt->setChecked(false);
    // Blue is the high byte: 0x4000 on panel 0 is a dark green, 0x400000 on panel 1 a dark blue.
    if (kStatusColour[panel])
        setBackColor(StatusFrame, colorFromBgr(*kStatusColour[panel]));
    if (panel != 2) {
        AudioForm::instance().stopMonitor();
        SaveVideo->setIcon(pictureForm()->createLibraryImage);
    }
    const bool capture = panel == 2;
    // One button serves two purposes, so picture and tip change together. Both pictures come from
    // the shared store, which keeps them comparable with samePicture.
    Direction->setIcon(capture ? pictureForm()->RecordImage : pictureForm()->ReverseImage);
    Direction->setToolTip(capture ? "Start/Stop Recording" : "Reverse Direction");
    // Has to follow the table, which may just have changed dualLock; ReSync is shown exactly when
    // dualLock isn't hidden.
    ReSync->setVisible(!dualLock->isHidden());
}

} // namespace kestrova
