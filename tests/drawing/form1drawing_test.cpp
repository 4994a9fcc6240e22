// The main window's drawing handlers wired to the core: mouse input on the left player draws
// into the overlay that the player composes over its frame; the menus undo, redo and erase;
// drawings survive a panel change; the angle readout and the stopwatch reach the text window.
#include "app/formfixture.h"

#include "app/panelholder.h"
#include "controls/videocapx.h"
#include "drawing/textform.h"
#include "support/testvideo.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

using namespace kestrova;

namespace {

constexpr QRgb kGreen = 0xFF00FF00;   // the start drawing colour
constexpr QRgb kRed = 0xFFFF0000;

// A started window with a real clip in the left player, opened and sized as opening a video does.
class DrawingForm : public test::StartedForm {
protected:
    form1& startWithClip()
    {
        form1& w = start();
        const QString clip = test::makeTestClip({"drawing_320x240", "avi", 320, 240, "25", 10, {"-c:v", "mjpeg"}});
        EXPECT_EQ(w.VideoCapX1->OpenFile(clip), 0);
        w.VideoCapX1->SeekToMs(0);
        w.VideoCapX1->GetVideoSize(w.origVidWidth, w.origVidHeight);
        w.VideoCapX1->setWidth(w.origVidWidth * 15);
        w.VideoCapX1->setHeight(w.origVidHeight * 15);
        w.lastVideoFile = clip;
        w.sizeOverlayCanvas();
        takeCalls();
        return w;
    }

    // A drag on the left player in its own pixels, as its mouse signals report it (twips).
    static void drag(form1& w, QPoint from, QPoint to)
    {
        emit w.VideoCapX1->MouseDown(1, 0, from.x() * 15.f, from.y() * 15.f);
        emit w.VideoCapX1->MouseMove(1, 0, to.x() * 15.f, to.y() * 15.f);
        emit w.VideoCapX1->MouseUp(1, 0, to.x() * 15.f, to.y() * 15.f);
    }

    static QRgb shown(form1& w, QPoint at) { return w.VideoCapX1->CurrentPicture().pixel(at); }
    static QRgb canvas(form1& w, QPoint at) { return w.drawing.Picture1.pixel(at); }
    static void menu(form1& w, const char* item) { w.findChild<QAction*>(item)->trigger(); }
};

} // namespace

TEST_F(DrawingForm, CanvasIsTheLeftPlayersSizeTwiceAsWideWithTheRightPlayer)
{
    form1& w = startWithClip();
    EXPECT_EQ(w.drawing.Picture1.size(), QSize(320, 240));
    w.VideoCapX3->show();
    w.sizeOverlayCanvas();
    EXPECT_EQ(w.drawing.Picture1.size(), QSize(640, 240));
    EXPECT_EQ(w.drawing.Picture2.size(), QSize(640, 240));
}

// Real mouse events on the player widget: a line from the press to the release, in green,
// composed over the frame the player shows.
TEST_F(DrawingForm, LineDrawnWithTheMouseReachesTheLeftPlayersPicture)
{
    form1& w = startWithClip();
    const QRgb before = shown(w, {160, 100});
    w.LineOpt->click();
    EXPECT_EQ(w.toolSelection, "line");
    QTest::mousePress(w.VideoCapX1, Qt::LeftButton, {}, QPoint(40, 100));
    QTest::mouseMove(w.VideoCapX1, QPoint(160, 100));
    QTest::mouseRelease(w.VideoCapX1, Qt::LeftButton, {}, QPoint(280, 100));

    const LineItem& line = w.drawing.Lines[0];
    EXPECT_TRUE(line.Visible);
    EXPECT_EQ(QLineF(line.X1, line.Y1, line.X2, line.Y2), QLineF(600, 1500, 2400, 1500));
    EXPECT_EQ(w.currentLine, 1);
    EXPECT_EQ(shown(w, {100, 100}), kGreen);
    EXPECT_NE(shown(w, {260, 100}), kGreen);   // beyond the last move
    EXPECT_NE(shown(w, {100, 140}), kGreen);
    EXPECT_NE(before, kGreen);
}

// Each tool by its own button or menu, one drag, and a pixel that only that item colours.
TEST_F(DrawingForm, ToolsDrawTheirItemsInTheChosenColour)
{
    struct Case {
        const char* name;
        void (*choose)(form1&);
        QPoint from, to, on, off;
    };
    const Case cases[] = {
        {"rectangle", [](form1& w) { w.SquareOpt->click(); }, {100, 60}, {40, 120}, {40, 90}, {70, 90}},
        {"circle", [](form1& w) { w.findChild<QAction*>("CircleMenu")->trigger(); }, {40, 40}, {100, 100}, {100, 70}, {70, 70}},
        {"free hand", [](form1& w) { w.DrawGridOrBox_Click(2); }, {40, 200}, {140, 200}, {90, 200}, {90, 180}},
        {"arrow", [](form1& w) { w.DrawGridOrBox_Click(3); }, {200, 150}, {200, 150}, {210, 150}, {190, 150}},
    };
    for (const Case& c : cases) {
        form1& w = startWithClip();
        w.LineWidthText_Click();
        w.findChild<QPushButton*>("RedOpt")->click();
        EXPECT_TRUE(w.ColorPalette->isHidden()) << c.name;
        c.choose(w);
        drag(w, c.from, c.to);
        EXPECT_EQ(canvas(w, c.on), kRed) << c.name;
        EXPECT_EQ(shown(w, c.on), kRed) << c.name;
        EXPECT_NE(shown(w, c.off), kRed) << c.name;
    }
}

TEST_F(DrawingForm, MenusUndoRedoAndEraseInOrder)
{
    form1& w = startWithClip();
    const QPoint first{60, 50}, box{60, 130}, second{60, 200};
    const QRgb frame = shown(w, first);
    w.LineMenu_Click();
    drag(w, {20, 50}, {100, 50});
    w.SquareMenu_Click();
    drag(w, {20, 100}, {100, 130});
    w.LineMenu_Click();
    drag(w, {20, 200}, {100, 200});
    const QPoint items[] = {first, box, second};

    for (int undone = 1; undone <= 3; ++undone) {
        menu(w, "ClearLastMenu");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(shown(w, items[i]) == kGreen, i < 3 - undone) << "after undo " << undone << ", item " << i;
    }
    EXPECT_EQ(shown(w, first), frame);   // nothing drawn: the overlay is cleared
    for (int redone = 1; redone <= 4; ++redone) {   // the fourth has nothing left to show
        menu(w, "Redo");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(shown(w, items[i]) == kGreen, i < redone) << "after redo " << redone << ", item " << i;
    }

    menu(w, "ClearMenu");
    for (const QPoint& at : items)
        EXPECT_NE(shown(w, at), kGreen);
    EXPECT_EQ(w.currentLine, 0);

    // Ctrl-E erases too, typed wherever the focus is.
    drag(w, {20, 50}, {100, 50});
    ASSERT_EQ(shown(w, first), kGreen);
    QTest::keyClick(w.FilmSkip, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(shown(w, first), frame);
}

TEST_F(DrawingForm, DrawingsLeaveWithTheCanisterAndComeBack)
{
    form1& w = startWithClip();
    w.SStab->setTabEnabled(0, true);
    w.LineMenu_Click();
    drag(w, {20, 50}, {100, 50});
    w.Option1[0]->click();
    ASSERT_EQ(w.SStab->Tab(), 0);
    EXPECT_FALSE(w.drawing.Lines[0].Visible);
    w.Option1[1]->click();
    ASSERT_EQ(w.SStab->Tab(), 1);
    EXPECT_TRUE(w.drawing.Lines[0].Visible);
    EXPECT_EQ(shown(w, {60, 50}), kGreen);
}

// Press at the far end of the first arm, release at the vertex, then drag the second arm.
TEST_F(DrawingForm, AngleReadoutReachesTheLabelAndTheTextWindow)
{
    form1& w = startWithClip();
    w.AngleOpt->click();
    EXPECT_EQ(w.toolSelection, "angle1");
    drag(w, {200, 120}, {100, 120});
    EXPECT_EQ(w.toolSelection, "angle2");
    emit w.VideoCapX1->MouseDown(1, 0, 1500, 1800);
    emit w.VideoCapX1->MouseMove(1, 0, 750, 1050);
    EXPECT_EQ(w.drawing.AngleText, "135");
    EXPECT_EQ(w.textForm()->AngleText->text(), " 135 degrees");
    emit w.VideoCapX1->MouseMove(1, 0, 1500, 300);
    emit w.VideoCapX1->MouseUp(1, 0, 1500, 300);
    EXPECT_EQ(w.drawing.AngleText, "90");
    EXPECT_EQ(w.textForm()->AngleText->text(), " 90 degrees");
    EXPECT_EQ(w.toolSelection, "step");
    EXPECT_TRUE(w.StepOpt->isChecked());
    EXPECT_EQ(shown(w, {150, 120}), kGreen);   // the first arm
    EXPECT_EQ(shown(w, {100, 60}), kGreen);    // the second arm
}

TEST_F(DrawingForm, StopwatchShowsTimeFromMarkInAndTheMenuRunsItsClickOnce)
{
    form1& w = startWithClip();
    w.frameLenMS = 40;
    w.markin = 5;
    w.vcxRate = 1.0;
    w.Slider1->setMaximum(100);
    w.Slider1->setValue(15);
    w.Pause_Click(); // plays at the full rate
    ASSERT_TRUE(w.playing);
    menu(w, "toggleClockMenu");
    EXPECT_TRUE(w.StopWatch->isChecked());
    EXPECT_EQ(w.textForm()->TimerText->text(), "0.400s");
    EXPECT_DOUBLE_EQ(w.vcxRate, 0.9) << "slowed one step, once";
    w.stopPlayback();
    w.Slider1->setValue(0);   // before Mark In reads the same as after it
    w.updateStopwatchText();
    EXPECT_EQ(w.textForm()->TimerText->text(), "0.200s");
    menu(w, "toggleClockMenu");
    EXPECT_EQ(w.textForm()->TimerText->text(), "");
}

// Every change in the text window shows at once, in the drawing colour.
TEST_F(DrawingForm, TextWindowChangesRedrawAtOnce)
{
    form1& w = startWithClip();
    auto greenIn = [&w](QRect area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += canvas(w, {x, y}) == kGreen;
        return n;
    };
    const QRect topLeft(0, 0, 160, 60);
    ASSERT_EQ(greenIn(topLeft), 0);
    w.textForm()->PictureText->setPlainText("HI");
    const int small = greenIn(topLeft);
    EXPECT_GT(small, 0);
    w.textForm()->fontsz->setValue(24);
    EXPECT_EQ(w.textForm()->fontsizetext->text(), " 24");
    EXPECT_GT(greenIn(topLeft), small);
}
