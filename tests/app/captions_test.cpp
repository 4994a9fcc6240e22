// Every caption of every window shows whole in the font the screen gives it.
#include "app/about.h"
#include "app/captionfit.h"
#include "app/msgform.h"
#include "app/panelholder.h"
#include "app/splash.h"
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
#include "sports/tagtime.h"
#include "app/formfixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace kestrova {
namespace {

using test::StartedForm;

// The controls of a shown window whose caption is cut, each as "name 'text' needs WxH in WxH".
QStringList cutCaptions(const QWidget* window)
{
    QStringList cut;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !hasCaption(w))
            continue;
        const CaptionRoom room = captionRoom(w);
        if (!room.fits())
            cut << QString("%1 '%2' needs %3x%4 in %5x%6")
                       .arg(w->objectName(), w->property("text").toString())
                       .arg(room.text.width()).arg(room.text.height())
                       .arg(room.contents.width()).arg(room.contents.height());
    }
    return cut;
}

struct WindowCase {
    const char* name;
    std::function<QWidget*(form1&)> open;   // shows the window in the state looked at
};

// Each window the program opens, in a state where its longest captions show.
const std::vector<WindowCase>& windowCases()
{
    static const std::vector<WindowCase> cases{
        {"Video Analysis", [](form1& w) -> QWidget* { w.Option1[1]->setChecked(true); return &w; }},
        {"Capture New Video", [](form1& w) -> QWidget* { w.Option1[2]->setChecked(true); return &w; }},
        {"Film Canister", [](form1& w) -> QWidget* { w.SStab->setTab(0); return &w; }},
        {"lesson strip", [](form1& w) -> QWidget* {
             w.frameGen[3]->show();
             w.LabelGen[3]->setText("RECORDING");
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
        {"export preview", [](form1&) -> QWidget* { return Export::instance(); }},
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
        {"bowling", [](form1& w) -> QWidget* { return bowlingdash::instance(w); }},
        {"tag time", [](form1&) -> QWidget* { return tagtime::instance(); }},
    };
    return cases;
}

class Captions : public StartedForm {};

TEST_F(Captions, EveryWindowShowsEveryCaptionWhole)
{
    form1& w = start();
    w.show();
    QStringList cut;
    for (const WindowCase& c : windowCases()) {
        QWidget* window = c.open(w);
        window->show();
        QApplication::processEvents();
        for (const QString& control : cutCaptions(window))
            cut << QString("%1: %2").arg(c.name, control);
        if (window != &w)
            window->hide();
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
}

// A label with no room beside it wraps; a button grows about its middle; in a full row a
// neighbour with room to spare makes way, and no two controls come to overlap.
TEST(CaptionFit, GrowsWrapsOrLeavesToTheLayout)
{
    QWidget window;
    window.resize(400, 200);
    auto* narrowFrame = new QWidget(&window);
    narrowFrame->setGeometry(0, 0, 120, 150);
    auto* tight = new QLabel("a caption much wider than its place", narrowFrame);
    tight->setGeometry(10, 10, 40, 16);
    auto* button = new QPushButton("Browse Digital Camera Memory Stick", &window);
    button->setGeometry(50, 100, 60, 30);
    auto* before = new QPushButton("A", &window);
    before->setGeometry(140, 150, 60, 30);
    auto* longer = new QPushButton("Delete Selected Files", &window);
    longer->setGeometry(200, 150, 60, 30);
    auto* after = new QPushButton("OK", &window);
    after->setGeometry(260, 150, 130, 30);
    fitCaptionsEverywhere(qApp);
    window.show();
    QApplication::processEvents();

    EXPECT_TRUE(captionRoom(tight).fits());
    EXPECT_TRUE(tight->wordWrap());
    EXPECT_TRUE(narrowFrame->rect().contains(tight->geometry()));
    EXPECT_TRUE(captionRoom(button).fits());
    EXPECT_GE(button->x(), 0);
    EXPECT_LE(button->geometry().right(), window.width() - 1);
    for (const QPushButton* b : {before, longer, after})
        EXPECT_TRUE(captionRoom(b).fits()) << b->text().toStdString();
    EXPECT_FALSE(longer->geometry().intersects(before->geometry()));
    EXPECT_FALSE(longer->geometry().intersects(after->geometry()));

    // Text set later grows the control too.
    tight->setText("a caption much wider than its place, and longer still than before it was set");
    QApplication::processEvents();
    EXPECT_TRUE(captionRoom(tight).fits());
}

} // namespace
} // namespace kestrova
