/*
 * Supplies a table of named functions, each of which takes the started main form and returns one
 * window for a test to show and inspect. The first four entries return the main form itself in
 * different states, and what one sets stays set for those after it, so the order of the table
 * matters. Some of the others create a new window at each call, while the rest ask a shared
 * accessor for theirs. A test loops over the table, shows what it gets, lets events run, and then
 * looks at the controls.
 */
#pragma once
// Every window the program opens, each in a state where its longest captions show, for tests
// that look at all of them.
#include "app/about.h"
#include "app/msgform.h"
#include "app/panelholder.h"
#include "app/splash.h"
#include "app/twips.h"
#include "capture/audioform.h"
#include "capture/codecs.h"
#include "capture/setaudiooutput.h"
#include "capture/setautoseekform.h"
#include "drawing/calibrationform.h"
#include "drawing/speedform.h"
#include "drawing/textform.h"
#include "export/bmporjpg.h"
#include "export/burnerform.h"
#include "export/exportform.h"
#include "export/librarydialogs.h"
#include "export/mergedwindow.h"
#include "export/uploadconversion.h"
#include "export/videoexplorer.h"
#include "lessons/moviemaker.h"
#include "lessons/saveclips.h"
#include "lessons/videocllpping.h"
#include "player/cliplistwindow.h"
#include "player/overlayplayer.h"
#include "sports/bowlingdash.h"
#include "sports/bowlingspeed.h"
#include "sports/tagtime.h"
#include "app/formfixture.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <utility>
#include <vector>

namespace kestrova::test {

// The window returned can be the very form passed in, so a caller that hides each window after use
// has to compare the two pointers first, or it would hide the main form along with the rest.
struct WindowCase {
    // Identifies the window in a failure message; the caption test puts it before the control's
    // name.
    const char* name;
    std::function<QWidget*(form1&)> open;   // shows the window in the state looked at
};

inline const std::vector<WindowCase>& windowCases()
{
    // Built once, on the first call, and kept for the whole test run. That works across tests that
    // each start their own form because the functions capture nothing: the form comes in as an
    // argument at every call.
    static const std::vector<WindowCase> cases{
        {"Video Analysis", [](form1& w) -> QWidget* { w.Option1[1]->setChecked(true); return &w; }},
        {"Capture New Video", [](form1& w) -> QWidget* { w.Option1[2]->setChecked(true); return &w; }},
        {"Film Canister", [](form1& w) -> QWidget* { w.SStab->setTab(0); return &w; }},
        {"lesson strip", [](form1& w) -> QWidget* {
             // Laid out as a lesson's start lays it out for a 640x480 video: the picture at a
             // quarter of its size, the two buttons under it and the state above them.
             QFrame* strip = w.frameGen[3];
             w.LessonImage->setGeometry(toPixels(50), toPixels(50), 160, 120);
             w.LessonImage->show();
             // The strip is the 160x120 picture plus a margin of toPixels(50) on every side, up to
             // rounding. It has to be resized before the next line, which reads its height.
             strip->resize(160 + toPixels(100), 120 + toPixels(100));
             // Places the buttons' lower edge one margin above the strip's. With margin m and
             // button height h, the strip is about 120 + 2m high, so the top is at about 120 + m -
             // h: the buttons take up the lowest h pixels of the picture's area.
             const int buttonTop = strip->height() - w.PauseLesson->height() - toPixels(50);
             // The two buttons share the picture's width: the first runs from the margin to margin
             // + 80, the second from there to margin + 160, so they touch without overlapping and
             // end level with the picture.
             w.PauseLesson->setGeometry(toPixels(50), buttonTop, 80, w.PauseLesson->height());
             w.StopLesson->setGeometry(toPixels(50) + 80, buttonTop, 80, w.StopLesson->height());
             // Subtracting the label's own height puts its lower edge on the buttons' upper one,
             // so its text stays clear of them.
             w.LabelGen[3]->setGeometry(toPixels(50), buttonTop - w.LabelGen[3]->height(), 160, w.LabelGen[3]->height());
             w.LabelGen[3]->setText("RECORDING");
             strip->show();
             // Raised above its siblings, so that another panel of the main window does not cover
             // its captions.
             strip->raise();
             return &w;
         }},
        {"About", [](form1& w) -> QWidget* { return w.aboutForm(); }},
        {"message", [](form1& w) -> QWidget* { return w.msgForm(); }},
        {"splash", [](form1& w) -> QWidget* { return new frmSplash(&w); }},
        {"text", [](form1& w) -> QWidget* { return w.textForm(); }},
        {"calibration", [](form1& w) -> QWidget* { return w.calibrationForm(); }},
        {"speed", [](form1& w) -> QWidget* { return w.speedmsgForm(); }},
        {"clip list", [](form1& w) -> QWidget* { return w.ClipList; }},
        {"overlay", [](form1& w) -> QWidget* { return new overlayplayer(w); }},
        {"export options", [](form1&) -> QWidget* { return bmporjpg::instance(); }},
        {"export preview", [](form1& w) -> QWidget* {
             w.showSnapshotViewer(QImage(1920, 1080, QImage::Format_RGB32), QSize(1920, 1097));
             return Export::instance();
         }},
        {"blended view", [](form1& w) -> QWidget* { Merged::setOwner(&w); return Merged::instance(); }},
        {"library", [](form1& w) -> QWidget* { return VideoExplorer::instance().window(&w); }},
        {"folder name", [](form1& w) -> QWidget* { return Dialog::instance(&w); }},
        {"library root", [](form1& w) -> QWidget* { return new RootNav(driveRoot(), &w); }},
        {"disc burning", [](form1& w) -> QWidget* { return BurnerForm::instance().window(w); }},
        {"upload progress", [](form1& w) -> QWidget* { return new UploadProgressForm(&w); }},
        {"clip cutter", [](form1&) -> QWidget* { return &videocllpping::instance(); }},
        {"clip name", [](form1& w) -> QWidget* { return new ClipName(&w); }},
        {"Create Movie", [](form1&) -> QWidget* { return &saveclips::instance(); }},
        {"lesson review", [](form1& w) -> QWidget* { MovieMaker::setOwner(&w); return MovieMaker::instance(); }},
        {"codecs", [](form1& w) -> QWidget* { return Codecs::instance(w); }},
        {"audio output", [](form1& w) -> QWidget* { return new setaudiooutput(w); }},
        {"timer", [](form1&) -> QWidget* { return &SetAutoSeekForm::instance(); }},
        {"audio trigger", [](form1&) -> QWidget* { return &AudioForm::instance(); }},
        {"bowling", [](form1& w) -> QWidget* {
             bowlingdash* dash = bowlingdash::instance(w);
             // Loading comes before the results are filled in, so whatever it writes to these
             // labels is replaced by the long texts below.
             dash->Form_Load();
             // The three results at their longest, bold as the dashboard shows them.
             const std::pair<QLabel*, QString> results[] = {{dash->Label4, rpmCaption(1234.5)},
                                                            {dash->Label5, releaseSpeedCaption(30.7)},
                                                            {dash->Label3, ballSpeedCaption(30.7)}};
             for (const auto& [label, text] : results) {
                 // font() gives a reference to a font that cannot be changed in place, so a copy
                 // is made bold and set back. Bold text is usually wider, which makes this the
                 // harder case for the caption to fit.
                 QFont bold = label->font();
                 bold.setBold(true);
                 label->setFont(bold);
                 label->setText(text);
             }
             return dash;
         }},
        {"tag time", [](form1&) -> QWidget* { return tagtime::instance(); }},
    };
    // Callers share this one list by constant reference, so they can run its entries but not add
    // or reorder any.
    return cases;
}

} // namespace kestrova::test
