#include "app/panelholder.h"
#include "app/settings.h"
#include "capture/audioform.h"
#include "support/devicenames.h"
#include "support/scriptedsound.h"

#include "formfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

#include "controls/videocapx.h"
#include "player/positionslider.h"

using namespace kestrova;

namespace {
enum Aspect { Enabled, Shown };

// A control's own state, as the program reads Enabled and Visible (a hidden parent does not count).
bool state(form1& w, const char* name, Aspect aspect)
{
    QObject* o = w.findChild<QObject*>(name);
    if (auto* menu = qobject_cast<QMenu*>(o))
        o = menu->menuAction();
    if (auto* a = qobject_cast<QAction*>(o))
        return aspect == Enabled ? a->isEnabled() : a->isVisible();
    auto* widget = qobject_cast<QWidget*>(o);
    if (!widget)
        ADD_FAILURE() << "no control " << name;
    return widget && (aspect == Enabled ? widget->isEnabled() : !widget->isHidden());
}

// Each panel's controls with the modes off: no right player, Magic Mirror off, no lesson.
const struct { const char* name; Aspect aspect; bool canister, analysis, capture; } kPanelStates[] = {
    {"LoadPics", Enabled, true, false, false},
    {"dualLock", Shown, false, false, false},
    {"ReSync", Shown, false, false, false},
    {"Slider3", Shown, false, false, false},
    {"trim", Shown, false, true, false},
    {"FullScreen1", Enabled, false, true, true},
    {"PanOpt", Enabled, true, false, false},
    {"dontusefilter", Enabled, false, true, false},
    {"frameGen(3)", Shown, false, false, false},
    {"RecorderControlsFrame", Shown, false, false, false},
    {"ShowCamControls", Shown, false, false, true},
    {"Slider1", Shown, false, true, false},
    {"HScroll1", Shown, true, false, false},
    {"ZoomIn", Enabled, true, true, true},
    {"ZoomOut", Enabled, true, true, true},
    {"LoadCan", Enabled, true, true, false},
    {"MnuOpen", Enabled, true, true, false},
    {"ExportLibrary", Enabled, true, true, false},
    {"SaveVideo", Enabled, true, true, false},
    {"StatusFrame", Shown, true, true, false},
    {"compare", Enabled, true, true, false},
    {"StopWatch", Enabled, true, true, false},
    {"deinterlace", Enabled, true, true, false},
    {"FilmSkipScroll", Enabled, true, true, false},
    {"FilmSkip", Enabled, true, true, false},
    {"FilmCanFrame", Shown, true, true, true},
    {"frameGen(0)", Shown, true, true, true},
    {"foldername", Shown, true, true, false},
    {"caplabel", Shown, false, false, true},
    {"StepOpt", Enabled, true, true, true},
    {"OpenText", Enabled, true, true, false},
    {"AngleOpt", Enabled, true, true, false},
    {"LineWidthText", Enabled, true, true, false},
    {"LineWidth", Enabled, true, true, false},
    {"ClearOpt", Enabled, true, true, false},
    {"UndoOpt", Enabled, true, true, false},
    {"CircleOpt", Enabled, true, true, false},
    {"SquareOpt", Enabled, true, true, false},
    {"LineOpt", Enabled, true, true, false},
    {"LineButton", Enabled, true, true, false},
    {"ToolsMenu", Enabled, true, true, false},
    {"ImageMenu", Enabled, true, true, false},
    {"Flip", Enabled, true, true, false},
    {"ColorPalette", Enabled, false, false, false},
    {"KiteTailScrollBar", Enabled, true, true, false},
    {"KiteTailLengthText", Enabled, true, true, false},
    {"MotionMenu", Enabled, true, true, false},
    {"kiteTailOpt", Enabled, true, true, false},
    {"FilmstripButton", Enabled, true, true, false},
    {"videoOpenFile", Enabled, true, true, false},
    {"Option1(0)", Enabled, true, true, false},
    {"AudTrigFrame", Shown, false, false, false},
    {"videoFrame", Shown, false, true, false},
    {"ImageContentFrame", Shown, true, false, false},
    {"RecorderBox", Shown, false, false, true},
};

// A video is open in every test that starts with one, so every panel sets its controls up.
class Panels : public test::FormWithVideo {
protected:
    void expectPanel(form1& w, int panel)
    {
        ASSERT_EQ(w.SStab->Tab(), panel);
        EXPECT_TRUE(w.Option1[panel]->isChecked());
        for (const auto& c : kPanelStates) {
            const bool expected = panel == 0 ? c.canister : panel == 1 ? c.analysis : c.capture;
            EXPECT_EQ(state(w, c.name, c.aspect), expected) << c.name << " on panel " << panel;
        }
    }
};
} // namespace

TEST_F(Panels, EachPanelSetsItsControlsWhenItsButtonOrMenuItemIsClicked)
{
    form1& w = startWithVideo();
    expectPanel(w, 1);
    w.Option1[0]->click();
    expectPanel(w, 0);
    // The canister takes the marked range's first 100 frames as the left player shows them.
    EXPECT_EQ(w.foldername->text(), "Film Canister:  100 frames.");
    w.CaptureMenu->trigger();
    expectPanel(w, 2);
    EXPECT_EQ(w.Direction->toolTip(), "Start/Stop Recording");
    w.PlayerMenu->trigger();
    expectPanel(w, 1);
    EXPECT_EQ(w.Direction->toolTip(), "Reverse Direction");
    w.Option1[2]->click();
    expectPanel(w, 2);
    w.Option1[1]->click();
    expectPanel(w, 1);
}

TEST_F(Panels, ModesWidenWhatAPanelOffers)
{
    form1& w = startWithVideo();
    // The right player brings its slider, the dual lock and ReSync.
    w.VideoCapX3->show();
    w.Option1[2]->click();
    w.Option1[1]->click();
    for (const char* name : {"Slider3", "dualLock", "ReSync"})
        EXPECT_TRUE(state(w, name, Shown)) << name;

    // Magic Mirror Mode gives the capture panel the drawing tools; the camera controls follow their box.
    w.MagicMirrorMenu->setChecked(true);
    w.ShowCamControls->setChecked(true);
    w.Option1[2]->click();
    for (const char* name : {"OpenText", "LineOpt", "LineWidth", "ToolsMenu", "ImageMenu", "Flip", "RecLines"})
        EXPECT_TRUE(state(w, name, Enabled)) << name;
    EXPECT_TRUE(state(w, "RecorderControlsFrame", Shown));

    // On the canister the pan tool is off in film-strip mode.
    w.Option1[1]->click();
    w.filmStripMode = true;
    w.Option1[0]->click();
    EXPECT_FALSE(w.PanOpt->isEnabled());
    EXPECT_FALSE(w.AutoReverse->isEnabled());
}

TEST_F(Panels, EnteringTheCanisterWithNoVideoEndsOnVideoAnalysisWithItsControls)
{
    form1& w = start();
    ASSERT_TRUE(w.somethingchanged);
    w.Option1[0]->click();
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text, "You must open or record a video file first");
    expectPanel(w, 1);

    // A canister that is not stale is shown, with the controls the previous panel left.
    w.somethingchanged = false;
    w.Option1[0]->click();
    EXPECT_EQ(w.SStab->Tab(), 0);
    EXPECT_FALSE(state(w, "LoadPics", Enabled));
    EXPECT_TRUE(state(w, "HScroll1", Shown));
}

TEST_F(Panels, SwitchStepsReachTheirOperations)
{
    form1& w = startWithVideo();
    // Entering the canister stops playback there, which selects the step tool before the
    // switch looks for a kite-tail entry to end.
    w.toolSelection = "kitetail";
    w.markin = 10;
    w.returnToCan = true;   // so that restoring the canister shows in the canister's scroll
    left().calls.clear();
    w.Option1[0]->click();
    EXPECT_EQ(hooks->beeps, 0) << "no kite-tail entry to end";
    EXPECT_EQ(w.toolSelection, "step");
    EXPECT_TRUE(w.drawingsSaved);   // the drawings were saved and hidden
    // The stale canister is reloaded, which first puts the left player on Mark In.
    EXPECT_TRUE(left().calls.contains(QString("SeekToMs(%1)").arg(10 * w.frameLenMS)));

    // Back to Video Analysis: a kite-tail entry on the canister ends; the left player goes to
    // the canister frame plus Mark In, then to Mark In.
    w.toolSelection = "kitetail";
    w.HScroll1->setMaximum(50);
    w.HScroll1->setValue(5);
    left().calls.clear();
    w.fsnumframes = 5;
    w.Option1[1]->click();
    EXPECT_EQ(hooks->beeps, 1) << "the kite-tail entry ends with a beep";
    EXPECT_EQ(w.toolSelection, "step");
    EXPECT_EQ(w.fsnumframes, 0) << "leaving the canister empties it";
    const QStringList& seeks = left().calls;
    const auto seekTo = [&w](int frame) { return QString("SeekToMs(%1)").arg(frame * w.frameLenMS); };
    ASSERT_TRUE(seeks.contains(seekTo(15)));
    EXPECT_LT(seeks.indexOf(seekTo(15)), seeks.lastIndexOf(seekTo(10)));
    EXPECT_EQ(w.Slider1->value(), 10);
    EXPECT_EQ(int(left().CurrentFrame()), 10);
}

TEST_F(Panels, BackFromADualCameraRecordingOpensBothAndLocksThem)
{
    form1& w = startWithVideo();
    w.lastVideoFile3 = driveRoot() + "/swing-CAM2.avi";
    w.DualCam->setChecked(true);
    w.dualGap = 7;
    w.Option1[2]->click();
    takeCalls();
    left().calls.clear();
    w.Option1[1]->click();
    const QStringList calls = takeCalls();
    // The recording opens afresh in the left player.
    const QStringList& player = left().calls;
    EXPECT_LT(player.indexOf("CloseFile"), player.indexOf("OpenFile(" + w.lastVideoFile + ")"));
    EXPECT_EQ(left().fileName(), driveRoot() + "/swing.avi");
    EXPECT_EQ(w.lastVideoFile, driveRoot() + "/swing.avi");
    EXPECT_TRUE(right().calls.contains("OpenFile(" + w.lastVideoFile3 + ")"));
    EXPECT_TRUE(w.compare->isChecked());
    EXPECT_TRUE(w.dualLock->isChecked());
    EXPECT_EQ(w.Slider1->value(), 7);
    // The reopened recording keeps its range and shows Mark All; the range button pressed
    // twice at the gap gives the whole range from the gap, then Mark In there, and offers Mark Out.
    EXPECT_TRUE(w.MarkedIn);
    EXPECT_FALSE(w.MarkedOut);
    EXPECT_EQ(w.markin, 7);
    EXPECT_EQ(w.markout, w.Slider1->maximum());
    EXPECT_EQ(w.rangeImage, RangeButtonImage::MarkOutImage);
    EXPECT_EQ(w.Slider1->selStart(), 7);
    EXPECT_EQ(w.Slider1->selLength(), w.Slider1->maximum() - 7);
    EXPECT_FALSE(w.loadingCompare);
}

TEST_F(Panels, CapturePanelStartsTheModesThatAreTicked)
{
    test::ScriptedMicrophone microphone("Trigger Microphone");
    writeSetting("audiodevice", QString::number(test::microphoneNumber("Trigger Microphone")));
    form1& w = startWithVideo();
    w.AudioTrigger->setChecked(true);
    w.AutoRecord->setChecked(true);
    w.Option1[2]->click();
    const QStringList calls = takeCalls();
    // The trigger monitor listens on the stored microphone.
    ASSERT_TRUE(AudioForm::loaded());
    EXPECT_TRUE(w.isMonitoring);
    EXPECT_TRUE(AudioForm::instance().Timer1->isActive());
    EXPECT_GT(microphone.opened(), 0);
    // On this panel the direction button records, with the camera connected.
    EXPECT_TRUE(camera(0).Connected());
    EXPECT_TRUE(camera(0).Capturing());
}

TEST_F(Panels, AutoRecordWithNoCameraRecordsNothing)
{
    form1& w = startWithVideo();
    setCameras({});
    w.AutoRecord->setChecked(true);
    w.Option1[2]->click();
    EXPECT_EQ(hooks->messages.size(), 1);
    EXPECT_FALSE(camera(0).Capturing());
    EXPECT_FALSE(camera(0).calls.join(" ").contains("StartCapture"));
    EXPECT_FALSE(w.SStab->TabEnabled(2));
    // The empty capture panel is still shown.
    EXPECT_EQ(w.SStab->Tab(), 2);
}

TEST_F(Panels, TheLockHoldsTheSessionOnItsPanel)
{
    form1& w = startWithVideo();   // on Video Analysis, as a recording lesson
    w.lockSessionControls(true);
    for (QMenu* m : {w.FileMenu, w.ViewMenu, w.MotionMenu, w.ImageMenu, w.AdvancedMenu1, w.LessonRecorderMenu, w.HelpMenu})
        EXPECT_FALSE(m->menuAction()->isEnabled()) << m->title().toStdString();
    for (QWidget* c : std::initializer_list<QWidget*>{w.compare, w.FullScreen1, w.LoadCan, w.SaveVideo, w.videoOpenFile,
                                                      w.FilmstripButton, w.kiteTailOpt, w.dontusefilter})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(w.ExportLibrary->isEnabled());
    EXPECT_TRUE(w.StepOpt->isEnabled());
    EXPECT_TRUE(w.MnuOpen->isEnabled());
    EXPECT_FALSE(w.SStab->TabEnabled(0));
    EXPECT_TRUE(w.SStab->TabEnabled(1));
    EXPECT_FALSE(w.SStab->TabEnabled(2));

    // The panel buttons stay enabled, but the other two panels are refused and the pressed
    // button stays on Video Analysis.
    for (int refused : {0, 2}) {
        EXPECT_TRUE(w.Option1[size_t(refused)]->isEnabled()) << refused;
        w.Option1[size_t(refused)]->click();
        EXPECT_EQ(w.SStab->Tab(), 1) << refused;
        EXPECT_TRUE(w.Option1[1]->isChecked()) << refused;
    }
    w.lockSessionControls(false);
    EXPECT_TRUE(w.SStab->TabEnabled(0));
    EXPECT_TRUE(w.SStab->TabEnabled(2));
    EXPECT_TRUE(w.FileMenu->menuAction()->isEnabled());
    EXPECT_TRUE(w.compare->isEnabled());

    // Locked on the capture panel, the Film Canister button keeps that panel's state, and the
    // session can still move to Video Analysis.
    w.Option1[2]->click();
    w.lockSessionControls(true);
    EXPECT_FALSE(w.Option1[0]->isEnabled());
    EXPECT_TRUE(w.Option1[1]->isEnabled());
    w.Option1[1]->click();
    EXPECT_EQ(w.SStab->Tab(), 1);
    w.lockSessionControls(false);
    w.Option1[0]->click();
    EXPECT_EQ(w.SStab->Tab(), 0);
}

TEST_F(Panels, ConsoleControlsShownTogetherDoNotOverlap)
{
    form1& w = startWithVideo();
    const struct { int panel; bool tagMode; } cases[] = {
        {0, false}, {1, false}, {2, false}, {1, true}, {2, true},
    };
    for (const auto& c : cases) {
        w.tagmode->setChecked(c.tagMode);
        w.Option1[c.panel == 1 ? 0 : 1]->click();
        w.Option1[c.panel]->click();
        ASSERT_EQ(w.SStab->Tab(), c.panel);
        QList<QWidget*> shown;
        for (QObject* o : w.Frame11->children()) {
            auto* control = qobject_cast<QWidget*>(o);
            if (control && !control->isHidden())
                shown << control;
        }
        for (qsizetype i = 0; i < shown.size(); ++i) {
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << shown[i]->objectName().toStdString() << " and " << shown[j]->objectName().toStdString()
                    << " on panel " << c.panel << (c.tagMode ? " in tag mode" : "");
            }
            EXPECT_LE(shown[i]->geometry().right(), w.Frame11->width())
                << shown[i]->objectName().toStdString() << " on panel " << c.panel;
        }
    }
}
