// The comparison on the main window with stand-in players: opening the right video, closing
// the comparison, the dual lock through the engine, ReSync, swap, the nudge bar, zoom and
// AutoZoom, raw mode and flip.
#include "app/formfixture.h"
#include "app/panelholder.h"
#include "app/twips.h"
#include "controls/fakevideocapx.h"
#include "export/bmporjpg.h"
#include "export/mergedwindow.h"
#include "player/positionslider.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTest>

namespace kestrova::test {
namespace {

// A stand-in player that reports what each file holds.
class FilePlayer : public FakeVideoCapX {
public:
    using FakeVideoCapX::FakeVideoCapX;
    // What each path holds: frames, milliseconds, width, height. Both players share the map, and
    // SetUp refills it, so a test can change an entry before it opens the file without touching
    // later tests.
    static inline QMap<QString, Script> files;
    long OpenFile(const QString& fileName) override
    {
        // The script has to be in place before the base class opens the file. A path without an
        // entry keeps the script of the file opened before.
        if (files.contains(fileName))
            script = files[fileName];
        return FakeVideoCapX::OpenFile(fileName);
    }
};

const QString kLeft = "/clips/left.avi";    // 300 frames at 29.97 fps
const QString kRight = "/clips/right.avi";  // 250 frames at 25 fps

// Starts the main window with FilePlayers in place of real players and drives it through its own
// handlers. A test opens one or both videos, moves sliders or clicks, then reads the form's fields
// and the calls the players recorded.
class Comparison : public StartedForm {
protected:
    void SetUp() override
    {
        FilePlayer::files = {{kLeft, {300, 10010, 320, 240}}, {kRight, {250, 10000, 320, 240}}};
        // Set ahead of the base SetUp and start(), so that the form's players are FilePlayers; the
        // casts in left() and right() depend on it.
        form1::playerFactory = [](QWidget* parent) -> VideoCapX* { return new FilePlayer(parent); };
        StartedForm::SetUp();
        start();
        form->BrowseOrNot->setChecked(false);
        // With automatic zoom off a video opens at its own size, so the sizes and twips expected
        // below start from 320 by 240.
        form->AutoZoomMenu->setChecked(false);
    }
    void TearDown() override
    {
        StartedForm::TearDown();
        // The factory is static and outlives the form, so it is cleared for the tests that follow,
        // after the base class has finished with the form.
        form1::playerFactory = nullptr;
    }

    // The cast is not checked at run time: it holds because the factory in SetUp makes nothing but
    // FilePlayers.
    FilePlayer& left() { return *static_cast<FilePlayer*>(form->VideoCapX1); }
    FilePlayer& right() { return *static_cast<FilePlayer*>(form->VideoCapX3); }
    void openLeft(const QString& name = kLeft)
    {
        form->dlg.FileName = name;
        form->loadNewFile();
    }
    // Both videos, the right one chosen in the dialog that ticking "compare" opens.
    void openBoth()
    {
        openLeft();
        // The answer is queued first because ticking the box opens the dialog within setChecked;
        // with no answer waiting the dialog counts as cancelled.
        hooks->fileAnswers << kRight;
        form->compare->setChecked(true);
    }
    bool comparisonShown() { return form->VideoCapX3->Visible(); }
    // Puts the two sliders at unrelated places even while the dual lock is on. The right one is
    // moved first, and Slider1's Tag is set to its new value before its scroll handler runs, so
    // the handler sees no movement to pass on: setSliders(150, 40) ends at 150 and 40. Without the
    // Tag the right slider would follow, as the dual lock test shows.
    void setSliders(int value1, int value3)
    {
        form->Slider3->setValue(value3);
        form->Slider3_Scroll();
        form->Slider1->setValue(value1);
        form->Slider1->Tag = numericText(value1);
        form->Slider1_Scroll();
    }
};

TEST_F(Comparison, TickingCompareOpensTheRightVideoWithItsSliderAndMarks)
{
    openBoth();
    form1& w = *form;
    ASSERT_TRUE(comparisonShown());
    EXPECT_EQ(w.lastVideoFile3, kRight);
    EXPECT_EQ(w.overlaysecondvideo, kRight);
    // 10000 ms over 250 frames is 40 ms a frame, and 1000 / 40 gives the rate of 25.
    EXPECT_DOUBLE_EQ(w.frameLenMS3, 40);
    EXPECT_DOUBLE_EQ(w.video3_framerate, 25);
    EXPECT_EQ(w.Slider3->maximum(), 250);
    EXPECT_EQ(w.markin3, 0);
    EXPECT_EQ(w.markout3, 250);
    EXPECT_TRUE(w.Slider3->selectRange());
    EXPECT_EQ(w.Slider3->selStart(), 0);
    EXPECT_EQ(w.Slider3->selLength(), 250);
    EXPECT_EQ(int(right().CurrentFrame()), 0);
    EXPECT_TRUE(w.compare->isChecked());
    EXPECT_FALSE(w.noPromptCompare);
    EXPECT_FALSE(w.loadingCompare);
    EXPECT_TRUE(w.dualLock->isChecked());
    EXPECT_TRUE(w.player2selected);
    EXPECT_EQ(w.LastFile[0]->data().toString(), kRight);
    EXPECT_EQ(w.foldername->text(), "left.avi    -    right.avi");
    for (QWidget* c : std::initializer_list<QWidget*>{w.Slider3, w.dualLock, w.ReSync, w.NudgeFrame, w.SwapCheck[0]})
        EXPECT_FALSE(c->isHidden()) << c->objectName().toStdString();
    // Side by side: the same size, the right player at the left one's right edge.
    EXPECT_EQ(w.VideoCapX3->size(), w.VideoCapX1->size());
    // Left() and Width() are both in twips, 15 to the pixel here, while the sliders' widths are in
    // pixels; origSliderLen is therefore converted before it is compared.
    EXPECT_EQ(w.VideoCapX3->Left(), w.VideoCapX1->Width());
    EXPECT_EQ(w.Slider3->width(), w.Slider1->width());
    EXPECT_LT(w.Slider1->width(), toPixels(w.origSliderLen));

    // The overlay canvas spans both players, however often the right video is replaced; the
    // blend window's composition of the pair before is emptied.
    EXPECT_EQ(w.drawing.Picture1.width(), 2 * w.VideoCapX1->width());
    Merged::setOwner(form.get());
    // The blend window is given a red picture first, so that finding it empty afterwards shows
    // that opening the right video emptied it.
    QImage composed(32, 24, QImage::Format_RGB32);
    composed.fill(Qt::red);
    Merged::instance()->setCanvas(composed);
    Merged::instance()->Picture1->setPixmap(QPixmap::fromImage(composed));
    w.openRightVideo(kRight);
    EXPECT_TRUE(Merged::instance()->canvas().isNull());
    EXPECT_TRUE(Merged::instance()->Picture1->pixmap().isNull());
    // Opened once more because a canvas widened from its own current width would grow with each
    // opening; it has to stay at twice the left player's width.
    w.openRightVideo(kRight);
    EXPECT_EQ(w.drawing.Picture1.width(), 2 * w.VideoCapX1->width());
    EXPECT_EQ(w.drawing.Picture2.width(), w.drawing.Picture1.width());

    // Clearing the box closes the comparison; the last right path stays.
    w.compare->setChecked(false);
    EXPECT_FALSE(comparisonShown());
    for (QWidget* c : std::initializer_list<QWidget*>{w.Slider3, w.dualLock, w.ReSync, w.NudgeFrame, w.SwapCheck[3]})
        EXPECT_TRUE(c->isHidden()) << c->objectName().toStdString();
    EXPECT_FALSE(w.dualLock->isChecked());
    EXPECT_FALSE(w.player2selected);
    EXPECT_EQ(w.Slider1->width(), toPixels(w.origSliderLen));
    // The two paths part here: lastVideoFile3 survives the closing, while overlaysecondvideo is
    // emptied.
    EXPECT_EQ(w.lastVideoFile3, kRight);
    EXPECT_EQ(w.overlaysecondvideo, "");
    w.Command4_Click();
    // A count of one also says that nothing earlier in this test put up a message.
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text, "To use this feature you need to have two video's side by side open");
}

// Closing the comparison by its box returns the arrow keys to the left video, and the status
// bar counts its frames again at once.
TEST_F(Comparison, ClosingTheComparisonReturnsTheArrowKeysAndTheFrameCount)
{
    openBoth();
    form1& w = *form;
    w.show();
    setSliders(12, 12);
    w.compare->setFocus();   // where a click on the box leaves it
    w.compare->setChecked(false);
    ASSERT_FALSE(comparisonShown());
    EXPECT_EQ(w.foldername->text(), "left.avi:  12 of 300 frames.");
    ASSERT_EQ(w.focusWidget(), w.Slider1);
    // The key goes to whichever widget holds the focus, so reaching frame 13 shows that the focus
    // moved from the box to Slider1 and that the player follows the slider.
    QTest::keyClick(w.focusWidget(), Qt::Key_Right);
    EXPECT_EQ(w.Slider1->value(), 13);
    EXPECT_EQ(int(left().CurrentFrame()), 13);
}

TEST_F(Comparison, CompareStopsPlaybackAndACancelledDialogClosesAgain)
{
    openLeft();
    // Pause_Click toggles: after opening, the first click starts playback.
    form->Pause_Click();
    ASSERT_TRUE(form->playing);
    form->compare->setChecked(true);   // no answer: the dialog is cancelled
    EXPECT_FALSE(form->playing);
    EXPECT_FALSE(form->compare->isChecked());
    EXPECT_FALSE(comparisonShown());
}

TEST_F(Comparison, ARightVideoThatCannotBeShownLeavesNoComparison)
{
    // The two files fail in different ways: broken.avi is refused by the player, while empty.avi
    // opens but reports no frames and no length. Both must end in the same state.
    FilePlayer::files["/clips/empty.avi"] = {0, 0, 0, 0};
    for (const QString& bad : {QString("/clips/broken.avi"), QString("/clips/empty.avi")}) {
        SCOPED_TRACE(bad.toStdString());
        openLeft();
        right().failingFiles << "/clips/broken.avi";
        // Cleared on each pass, so that the count below is about this file's message alone.
        hooks->messages.clear();
        hooks->fileAnswers << bad;
        form->compare->setChecked(true);
        ASSERT_EQ(hooks->messages.size(), 1);
        EXPECT_TRUE(hooks->messages[0].text.contains(bad));
        EXPECT_FALSE(form->compare->isChecked());
        EXPECT_FALSE(comparisonShown());
        EXPECT_TRUE(form->Slider3->isHidden());
        EXPECT_TRUE(form->dualLock->isHidden());
        EXPECT_FALSE(form->dualLock->isChecked());
        EXPECT_EQ(form->overlaysecondvideo, "");
        EXPECT_NE(form->LastFile[0]->data().toString(), bad);
        // With no comparison, the engine steps only the left player.
        form->Pause_Click();
        // The timer's handler is called by hand between starting and stopping, which gives one
        // engine step without waiting for real time.
        form->ex_timer_Timer();
        form->Pause_Click();
        EXPECT_FALSE(right().calls.contains("StepFrame"));
    }
}

TEST_F(Comparison, AFileShorterInMillisecondsThanFramesStepsAndMutesBoth)
{
    // 3000 frames in 100 ms cannot be real timing, so a frame counts as 33.362 ms and the slider
    // ends at 100 / 33.362, about 3. Playback then goes by steps, with trimming disabled and the
    // sound off.
    FilePlayer::files[kRight] = {3000, 100, 320, 240};
    openBoth();
    EXPECT_TRUE(form->HadToHack);
    EXPECT_TRUE(form->useStep3);
    EXPECT_DOUBLE_EQ(form->frameLenMS3, 33.362);
    EXPECT_EQ(form->Slider3->maximum(), 3);
    EXPECT_FALSE(form->trim->isEnabled());
    EXPECT_FALSE(form->Sound->isChecked());
    EXPECT_EQ(left().calls.filter("SetMute").last(), "SetMute(-1)");
    EXPECT_EQ(right().calls.filter("SetMute").last(), "SetMute(-1)");
}

TEST_F(Comparison, AutoSeekStartsTheRightVideoAtTheLeftMarkInLessTheGap)
{
    openLeft();
    form->AutoSeekMenu->setChecked(true);
    form->markin = 120;
    // The start is markin less dualGap: 120 - 20 = 100. With markin at 400 it would be 380, past
    // the right video's 250 frames, and the right video starts at 0 instead.
    form->dualGap = 20;
    form->openRightVideo(kRight);
    EXPECT_EQ(form->Slider3->value(), 100);
    EXPECT_EQ(form->markin3, 100);

    form->markin = 400;   // past the right video: it stays at its start
    form->openRightVideo(kRight);
    EXPECT_EQ(form->Slider3->value(), 0);
    EXPECT_EQ(form->markin3, 0);
}

TEST_F(Comparison, DualLockStepsBothPlayersTogetherAndKeepsTheGap)
{
    openBoth();
    // The gap of 20 set here is what the lock keeps: 50 gives 70, ten ticks later 60 gives 80, and
    // a single step gives 61 and 81.
    setSliders(0, 20);
    form->Slider1->setValue(50);
    form->Slider1_Scroll();
    EXPECT_EQ(form->Slider3->value(), 70);
    EXPECT_EQ(int(right().CurrentFrame()), 70);

    // Stepped play below native rate: each tick moves both by one frame.
    ASSERT_LT(form->vcxRate, 1.0);
    form->Pause_Click();
    for (int i = 0; i < 10; ++i) {
        form->ex_timer_Timer();
        EXPECT_EQ(form->Slider3->value() - form->Slider1->value(), 20);
    }
    form->Pause_Click();
    EXPECT_EQ(form->Slider1->value(), 60);
    EXPECT_EQ(int(left().CurrentFrame()), 60);
    EXPECT_EQ(int(right().CurrentFrame()), 80);

    // Single steps keep the gap too; unlocked, the right player keeps its place.
    form->stepVideoForward();
    EXPECT_EQ(form->Slider3->value(), 81);
    // With the lock off, Slider1 going back to 10 leaves the right slider at 81 instead of 30.
    form->dualLock->setChecked(false);
    form->Slider1->setValue(10);
    form->Slider1_Scroll();
    EXPECT_EQ(form->Slider3->value(), 81);
}

// Played at the normal rate, each player that loops on its own is told the range between its
// marks, so that its sound goes on into the next pass with no gap; under the dual lock the right
// one waits for the left one at its Mark Out and is started again with it.
TEST_F(Comparison, EachPlayerLoopingOnItsOwnIsToldTheRangeBetweenItsMarks)
{
    openBoth();
    // The rate is a floating-point value raised in steps, so it may end a hair below 1; the
    // tolerance keeps the loop from asking for one step more.
    while (form->vcxRate < 1.0 - 1e-9)
        form->increasePlaybackRate();
    if (form->playing)   // the last step up the rates plays
        form->Pause_Click();
    form->markin = 30;
    form->markout = 240;
    form->markin3 = 20;
    form->markout3 = 200;
    // A pair of zeros means that the player has been told no range and does not loop on its own.
    const QPair<double, double> none{0, 0};
    const QPair<double, double> leftRange{30 * form->frameLenMS, 240 * form->frameLenMS};
    // Marks are in frames, the players' ranges in milliseconds: 20 to 200 at 40 ms a frame is 800
    // to 8000.
    const QPair<double, double> rightRange{20 * 40.0, 200 * 40.0};
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "dual lock" : "each on its own");
        form->dualLock->setChecked(locked);
        form->Pause_Click();
        ASSERT_TRUE(form->playing);
        form->ex_timer_Timer();
        EXPECT_EQ(left().loopRangeMs, leftRange);
        EXPECT_EQ(right().loopRangeMs, locked ? none : rightRange);
        form->Pause_Click();
        // Stopping withdraws both ranges; the second pass relies on that, since the right player
        // must not still hold the one from the unlocked pass.
        EXPECT_EQ(left().loopRangeMs, none);
        EXPECT_EQ(right().loopRangeMs, none);
    }
}

// From 150 and 40 the ranges can reach back 40 frames, the smaller position, and forward 150, what
// the left video has left of its 300. That makes 190 frames: 110 to 300 on the left, 0 to 190 on
// the right, 110 apart like the positions, which do not move.
TEST_F(Comparison, ReSyncGivesBothRangesTheLengthAndTheGapOfThePositions)
{
    openBoth();
    setSliders(150, 40);
    // Set to something other than zero so that the check for 0 shows ReSync resetting it.
    form->dualGap = 5;
    form->ReSync_Click();
    form1& w = *form;
    EXPECT_EQ(w.dualGap, 0);
    EXPECT_EQ(w.Slider1->selStart(), 110);
    EXPECT_EQ(w.Slider1->selLength(), 190);
    EXPECT_EQ(w.Slider3->selStart(), 0);
    EXPECT_EQ(w.Slider3->selLength(), 190);
    EXPECT_EQ(w.markin, 110);
    EXPECT_EQ(w.markout, 300);
    EXPECT_EQ(w.markin3, 0);
    EXPECT_EQ(w.markout3, 190);
    EXPECT_EQ(w.Slider1->value(), 150);
    EXPECT_EQ(w.Slider3->value(), 40);
    EXPECT_EQ(w.rangeImage, RangeButtonImage::MarkOutImage);
}

TEST_F(Comparison, SwapExchangesTheVideosAndTwiceRestoresThem)
{
    openBoth();
    form1& w = *form;
    setSliders(150, 40);
    // ReSync gives the sides different marks and selections, 110 to 300 against 0 to 190, so a
    // value left on its old side shows up in the comparison.
    w.ReSync_Click();
    struct Side {
        QString file;
        double markin, markout;
        int max, value, selStart, selLength;
        // Compares every member, so one check covers the file, marks, slider and selection of a
        // side together.
        bool operator==(const Side&) const = default;
    };
    auto leftSide = [&] { return Side{w.lastVideoFile, w.markin, w.markout, w.Slider1->maximum(), w.Slider1->value(), w.Slider1->selStart(), w.Slider1->selLength()}; };
    auto rightSide = [&] { return Side{w.lastVideoFile3, w.markin3, w.markout3, w.Slider3->maximum(), w.Slider3->value(), w.Slider3->selStart(), w.Slider3->selLength()}; };
    const Side before1 = leftSide(), before3 = rightSide();

    w.SwapCompare_Click();
    EXPECT_EQ(leftSide(), before3);
    EXPECT_EQ(rightSide(), before1);
    EXPECT_DOUBLE_EQ(w.frameLenMS, 40);   // frame lengths go with their videos
    // 10010 ms over 300 frames is 33.3667 ms, now on the right side.
    EXPECT_NEAR(w.frameLenMS3, 33.3667, 1e-4);
    EXPECT_EQ(int(left().CurrentFrame()), 40);
    EXPECT_EQ(int(right().CurrentFrame()), 150);
    EXPECT_TRUE(w.dualLock->isChecked());

    // While playing: stops, swaps and plays on.
    w.Pause_Click();
    // This second swap runs during playback and must also bring back both sides as they were
    // before the first.
    w.SwapCompare_Click();
    EXPECT_TRUE(w.playing);
    w.Pause_Click();
    EXPECT_EQ(leftSide(), before1);
    EXPECT_EQ(rightSide(), before3);

    w.compare->setChecked(false);
    w.SwapCompare_Click();   // no comparison: nothing
    EXPECT_EQ(w.lastVideoFile, kLeft);
}

// A lesson option starts the composition from a blank canvas in the export background.
TEST_F(Comparison, LessonOptionsClearTheCompositionToTheExportBackground)
{
    openBoth();
    bmporjpg* options = bmporjpg::instance();
    const struct { QPushButton* background; long colour; } cases[] = {{options->WhiteBG, 0xFFFFFF}, {options->BlackBG, 0}};
    for (const auto& c : cases) {
        // A green canvas stands for an earlier composition; it is set anew for each background so
        // that both passes have something to clear.
        QImage earlier(320, 240, QImage::Format_RGB32);
        earlier.fill(Qt::green);
        Merged::instance()->setCanvas(earlier);
        c.background->click();
        form->SwapCheck[2]->click();
        EXPECT_TRUE(Merged::instance()->canvas().isNull());
        EXPECT_EQ(Merged::instance()->backColor(), c.colour);
        EXPECT_EQ(form->lastslider1, -1);
    }
    // The blend window is reached through a static instance, so it is unloaded here to keep its
    // background from reaching another test.
    Merged::unload();
}

TEST_F(Comparison, NudgeBarPlacesTheRightPlayerWithinItsBounds)
{
    openBoth();
    form1& w = *form;
    const long edge = w.VideoCapX1->Width();
    // Moving the mouse takes just the knob along. Positions are in twips: 1500 is 100 pixels, and
    // the left player's edge is 320 * 15 = 4800.
    w.NudgeFrame_MouseMove(1, 0, 1500, 0);
    EXPECT_EQ(leftTwips(w.NudgePicture), 1500);
    EXPECT_EQ(w.VideoCapX3->Left(), edge);   // the player waits for the release

    struct Case {
        int button;
        float x;
        long placed;
    };
    // The cases run in order on one form. A release at 7800 is held to the edge at 4800 and one at
    // -600 to 0; button 2 does nothing, so its expected 0 is the place left by the case before.
    for (const Case c : {Case{1, float(edge + 3000), edge}, Case{1, 1500, 1500}, Case{1, -600, 0}, Case{2, 900, 0}}) {
        SCOPED_TRACE(c.x);
        w.NudgeFrame_MouseUp(c.button, 0, c.x, 0);
        EXPECT_EQ(w.VideoCapX3->Left(), c.placed);
        // The bar reaches from the panel's left edge to the right player's right edge, so it
        // shrinks as the players overlap.
        EXPECT_EQ(widthTwips(w.NudgeFrame), c.placed + w.VideoCapX3->Width());
    }
    // 320-pixel players, the right one at 100 pixels: the offset in video pixels.
    w.NudgeFrame_MouseUp(1, 0, 1500, 0);
    EXPECT_EQ(w.offsetX3, 100);
    w.imagereset_Click();
    EXPECT_EQ(w.VideoCapX3->Left(), edge);
    EXPECT_EQ(w.offsetX3, 320);
}

TEST_F(Comparison, FilesDroppedOnTheNudgeBarGoToTheSideOfTheKnob)
{
    openBoth();
    FilePlayer::files["/clips/other.avi"] = {100, 4000, 320, 240};
    const float knob = float(leftTwips(form->NudgePicture));
    form->NudgeFrame_OLEDragDrop({"/clips/other.avi"}, knob + 100);
    EXPECT_EQ(form->lastVideoFile3, "/clips/other.avi");
    EXPECT_EQ(form->lastVideoFile, kLeft);
    form->NudgeFrame_OLEDragDrop({"/clips/other.avi"}, knob - 100);
    EXPECT_EQ(form->lastVideoFile, "/clips/other.avi");
    // Two files at once are not taken: the right side keeps the file from the first drop.
    form->NudgeFrame_OLEDragDrop({kLeft, kRight}, knob + 100);
    EXPECT_EQ(form->lastVideoFile3, "/clips/other.avi");
}

TEST_F(Comparison, ZoomStepsLevelsAndLabel)
{
    openLeft();
    form1& w = *form;
    w.ZoomIn_Click();
    // There is no level 0: levels go 1, 2 upwards and 1, -1 downwards. One step in divides the
    // size by 0.9: 320 becomes 356 and 240 becomes 267.
    EXPECT_EQ(w.zoomLevel, 2);
    EXPECT_EQ(w.playerVideoWidth, 356);
    EXPECT_EQ(w.playerVideoHeight, 267);
    EXPECT_EQ(w.VideoCapX1->Width(), 356 * 15);
    EXPECT_EQ(left().calls.last(), "SeekToMs(0)");   // stopped: the frame is shown again
    EXPECT_TRUE(left().calls.contains("SetDisplaySize(356,267)"));
    EXPECT_EQ(w.ZoomText->text(), "Zoom =  2");
    w.zoomout_Click();
    EXPECT_EQ(w.zoomLevel, 1);
    w.zoomout_Click();
    EXPECT_EQ(w.zoomLevel, -1);
    EXPECT_EQ(w.ZoomText->text(), "Zoom = -1");
    // Twelve steps are more than needed: ten lead from -1 to -11, and the other two must change
    // neither level nor size while the picture is not cut.
    for (int i = 0; i < 12; ++i)
        w.zoomout_Click();
    EXPECT_EQ(w.zoomLevel, -11);
    const long lowest = w.playerVideoHeight;
    w.zoomout_Click();
    EXPECT_EQ(w.zoomLevel, -11);
    EXPECT_EQ(w.playerVideoHeight, lowest);

    // Zoom in stops at the largest display size, and the level with it.
    int many = 40;
    // Forty steps from about 100 pixels would lead far past 4096, so the size limit ends the
    // climb, not the count.
    w.zoomIn(many);
    EXPECT_LE(w.playerVideoWidth, 4096);
    const int top = w.zoomLevel;
    w.ZoomIn_Click();
    EXPECT_EQ(w.zoomLevel, top);

    w.imagereset_Click();
    EXPECT_EQ(w.zoomLevel, 1);
    EXPECT_EQ(w.playerVideoWidth, 320);
    EXPECT_EQ(w.VideoCapX1->Height(), 240 * 15);
    EXPECT_EQ(w.ZoomText->text(), "Zoom =  1");
}

TEST_F(Comparison, AutoZoomFitsThePlayerOrThePairIntoThePanel)
{
    struct Case {
        QString label;
        QSize video, right, panel;   // pixels
        bool pair;
        long width, height;   // the left player after AutoZoom, pixels
        int level;
    };
    // Worked sizes: alone in 800 by 480, 320 by 240 grows in six steps to 603 by 453, as the next
    // step would be 503 high. The pair in 1600 stops at 744 each, since two of 827 need 1654. In
    // 1000 across, two players of 525 overhang by 50; that is accepted while the narrow 270 by 480
    // picture stays inside, but a full-width picture would be cut, so those go down to 472.
    const Case cases[] = {
        {"grows while a step still fits", {320, 240}, {}, {800, 480}, false, 603, 453, 7},
        {"within one step: unchanged", {320, 240}, {}, {800, 260}, false, 320, 240, 1},
        {"shrinks until it fits", {720, 480}, {}, {800, 300}, false, 425, 284, -5},
        {"a pair grows across", {320, 240}, {320, 240}, {1600, 700}, true, 744, 559, 9},
        {"the players may overhang 11 per cent, their pictures whole", {720, 480}, {270, 480}, {1000, 480}, true,
         525, 350, -3},
        {"a picture cut by the overhang: one step more", {720, 480}, {720, 480}, {1000, 480}, true, 472, 315, -4},
        {"below the lowest level where no higher one fits", {1920, 1080}, {1920, 1080}, {800, 480}, true, 396, 222,
         -15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        // The size is written before the file opens, because the player takes its script at that
        // moment. In the cases without a pair the right entry gets an empty size, but that file is
        // not opened.
        FilePlayer::files[kLeft].width = c.video.width();
        FilePlayer::files[kLeft].height = c.video.height();
        FilePlayer::files[kRight].width = c.right.width();
        FilePlayer::files[kRight].height = c.right.height();
        if (c.pair)
            openBoth();
        else
            openLeft();
        form->resize(2000, 1200);   // the panel lies inside the window
        form->videoFrame->resize(c.panel);
        form->autoZoomVideo();
        EXPECT_EQ(form->playerVideoWidth, c.width);
        EXPECT_EQ(form->playerVideoHeight, c.height);
        EXPECT_EQ(form->zoomLevel, c.level);
        EXPECT_EQ(form->ZoomText->text(), QString("Zoom = %1").arg(c.level, 2));
        EXPECT_EQ(form->VideoCapX3->Visible(), c.pair);
        if (c.pair) {
            EXPECT_EQ(form->VideoCapX3->size(), form->VideoCapX1->size());
        }
        // Closes the pair so that the next case starts with the left player alone; where the box
        // is already clear this changes nothing.
        form->compare->setChecked(false);
    }
}

TEST_F(Comparison, RawModeReopensBothVideosKeepingMarksSelectionsAndAlignment)
{
    openBoth();
    form1& w = *form;
    setSliders(150, 40);
    w.ReSync_Click();
    // Moved after ReSync, so the sides are now 90 frames apart instead of 110: reopening has to
    // keep this alignment, not the one ReSync made.
    w.Slider3->setValue(60);
    w.Slider3_Scroll();
    w.StopWatch->setChecked(true);
    const auto state = [&] {
        return QList<double>{w.markin, w.markout, double(w.Slider1->value()), double(w.Slider1->selStart()),
                             double(w.Slider1->selLength()), w.markin3, w.markout3, double(w.Slider3->value()),
                             double(w.Slider3->selStart()), double(w.Slider3->selLength())};
    };
    const QList<double> before = state();
    // Forgets the calls of the first opening, so that the order checked below is the order of the
    // reopening.
    left().calls.clear();
    w.dontusefilter->setChecked(true);
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text, "Drawing tools will not work in this mode.");
    EXPECT_FALSE(w.dtoolsframe->isEnabled());
    EXPECT_FALSE(w.StopWatch->isChecked());
    // Both players reopen on the raw path; the right one chooses it before its file opens.
    EXPECT_EQ(left().calls.filter("ProcessingMode").last(), "ProcessingMode(0)");
    EXPECT_GT(left().calls.lastIndexOf("ProcessingMode(0)"), left().calls.lastIndexOf("OpenFile(" + kLeft + ")"));
    EXPECT_LT(right().calls.lastIndexOf("ProcessingMode(0)"), right().calls.lastIndexOf("OpenFile(" + kRight + ")"));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(int(left().CurrentFrame()), 150);
    EXPECT_EQ(int(right().CurrentFrame()), 60);

    w.dontusefilter->setChecked(false);
    EXPECT_TRUE(w.dtoolsframe->isEnabled());
    // Leaving raw mode enables the drawing tools again but does not tick the stopwatch that
    // entering it cleared.
    EXPECT_FALSE(w.StopWatch->isChecked());
    EXPECT_EQ(state(), before);
    // The lock measures from the restored place: a step keeps the new alignment.
    w.stepVideoForward();
    // One step from 60. Had the lock kept measuring from a place before the reopening, the right
    // slider would land elsewhere.
    EXPECT_EQ(w.Slider3->value(), 61);
}

TEST_F(Comparison, FlipCyclesTheLeftPlayerAndCameraOneOnly)
{
    openBoth();
    form1& w = *form;
    QStringList modes;
    // Four clicks make a full round: the mode counts down from 0 to -3 and returns to 0, with the
    // current mode kept as text in the button's Tag.
    for (int i = 0; i < 4; ++i) {
        w.Flip_Click();
        modes << left().calls.filter("FlipMode").last();
    }
    EXPECT_EQ(modes, (QStringList{"FlipMode(-1)", "FlipMode(-2)", "FlipMode(-3)", "FlipMode(0)"}));
    EXPECT_EQ(w.Flip->property("Tag").toString(), "0");
    EXPECT_TRUE(right().calls.filter("FlipMode").isEmpty());
    // A Tag outside the four modes does not get stuck: the next flip goes back to 0.
    w.Flip->setProperty("Tag", "7");
    w.FlipMenu_Click();
    EXPECT_EQ(w.Flip->property("Tag").toString(), "0");
}

TEST_F(Comparison, FullScreenGoesToTheSelectedPlayerAndStartsPlayback)
{
    openBoth();
    // The selection decides which player fills the screen; it is set here explicitly, so the test
    // does not lean on what opening the right video selects.
    form->player2selected = true;
    form->FullScreenVideo_Click();
    EXPECT_TRUE(form->playing);
    EXPECT_TRUE(right().calls.contains("FullScreen(1)"));
    EXPECT_FALSE(left().calls.contains("FullScreen(1)"));
}

} // namespace
} // namespace kestrova::test
