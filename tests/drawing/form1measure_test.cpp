// The measurement tools on the main window: a kite tail entered with the mouse on the canister
// picture and replayed with the canister, a calibration from a drawn line and the swing speeds
// it burns into the left player, the pitch speed window, the menus' refusals, Nine Points and
// the sports radar start.
#include "app/formfixture.h"
#include "app/settings.h"

#include "app/about.h"
#include "app/panelholder.h"
#include "controls/fakevideocapx.h"
#include "drawing/calibration.h"
#include "drawing/calibrationform.h"
#include "drawing/kitetail.h"
#include "drawing/kitetaillayer.h"
#include "drawing/ninepoints.h"
#include "drawing/radarlaunch.h"
#include "drawing/speedform.h"
#include "drawing/speedtools.h"
#include "support/testvideo.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace kestrova::test {
namespace {

constexpr QRgb kGreen = 0xFF00FF00;   // the start drawing colour

// Where the object is clicked on canister frames 0 to 4 (pixels of the canister picture): the
// gaps grow, so each segment has its own speed.
const std::array<QPoint, 5> kTrack{{{20, 120}, {60, 120}, {120, 120}, {200, 120}, {300, 120}}};

// Turning Show Speed off after the tail on kTrack: the ball speed slots and the four swing speeds.
const QStringList kSpeedsCleared{"SetTextOverlay(17, ,0,0)", "SetTextOverlay(18, ,0,0)", "SetTextOverlay(19, ,0,0)",
                                 "SetTextOverlay(20, ,0,0)", "SetTextOverlay(21, ,0,0)", "SetTextOverlay(22, ,0,0)",
                                 "SetTextOverlay(23, ,0,0)", "SetTextOverlay(24, ,0,0)"};

class MeasureWindow : public test::FormWithVideo {
protected:
    void SetUp() override
    {
        FormWithVideo::SetUp();
        start();
    form->BrowseOrNot->setChecked(false);
    }
    void menu(const char* item) { form->findChild<QAction*>(item)->trigger(); }

    // A real clip of 60 frames at 25 fps whose frames carry their index; the canister reads the
    // file, the fake left player reports the same length.
    void openClip()
    {
        const QString clip = makeTestClip({"canister_index", "avi", 320, 240, "25", 60, {"-c:v", "mjpeg", "-q:v", "2"}});
        ASSERT_FALSE(clip.isEmpty());
        left().script = {60, 2400, 320, 240};
        // Lengths below are measured in the video's own pixels: keep the players at that size.
        if (form->AutoZoomMenu->isChecked())
            form->AutoZoomMenu_Click();
        form->dlg.FileName = clip;
        form->loadNewFile();
    }

    // The canister holds frames 0 to 9 of the clip; the kite tail is entered on frames 0 to 4
    // and ended with a right click.
    void enterTail()
    {
        openClip();
        form->markin = 0;
        form->markout = 9;
        form->Option1[0]->click();
        ASSERT_EQ(form->fsnumframes, 10);
        form->kiteTailOpt->click();
        for (const QPoint& at : kTrack)
            QTest::mouseClick(form->Image1, Qt::LeftButton, {}, at);
        QTest::mouseClick(form->Image1, Qt::RightButton, {}, kTrack[2]);
    }

    // A reference line 100 pixels long (1500 twips) drawn on the left player, 12 inches long.
    void calibrateOnDrawnLine()
    {
        form->Option1[1]->click();
        form->LineOpt->click();
        emit form->VideoCapX1->MouseDown(1, 0, 1500, 1500);
        emit form->VideoCapX1->MouseMove(1, 0, 3000, 1500);
        emit form->VideoCapX1->MouseUp(1, 0, 3000, 1500);
        QTimer::singleShot(0, form.get(), [this] {
            calibration* window = form->calibrationForm();
            window->distanceobject->setText("12");
            window->setcalibrate->click();
        });
        menu("Calibrate(0)");
    }

    void showCanisterFrame(int frame)
    {
        form->HScroll1->setValue(frame);
        form->HScroll1_scroll();
    }

    std::vector<int> shownSegments() const
    {
        std::vector<int> shown;
        const auto& items = form->KiteTailLines->items();
        for (int i = 0; i < int(items.size()); ++i)
            if (items[size_t(i)].visible)
                shown.push_back(i);
        return shown;
    }
};

// The middle of segment k, from the point on frame k - 1 to the point on frame k.
QPoint middleOf(int k) { return (kTrack[size_t(k - 1)] + kTrack[size_t(k)]) / 2; }

} // namespace

TEST_F(MeasureWindow, KiteTailEnteredFrameByFrameIsReplayedWithTheCanister)
{
    openClip();
    form->markin = 0;
    form->markout = 9;
    form->Option1[0]->click();
    form->kiteTailOpt->click();
    EXPECT_EQ(hooks->messages.last().text, kKiteEntryMessage);
    EXPECT_EQ(form->windowTitle(), kKiteEntryCaption);
    EXPECT_EQ(form->kiteTailOpt->toolTip(), kKiteEraseTip);
    EXPECT_EQ(form->KiteTailLengthText->text(), " 9");
    for (size_t i = 0; i < kTrack.size(); ++i) {
        QTest::mouseClick(form->Image1, Qt::LeftButton, {}, kTrack[i]);
        EXPECT_EQ(readFrameIndex(form->Image1->pixmap().toImage()), int(i) + 1) << "each click shows the next frame";
    }
    // Between clicks the open segment follows the pointer.
    QMouseEvent move(QEvent::MouseMove, QPointF(310, 60), form->Image1->mapToGlobal(QPointF(310, 60)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form->Image1, &move);
    EXPECT_EQ(form->kiteTail.segments[5].x2, 310 * 15);
    QTest::mouseClick(form->Image1, Qt::RightButton, {}, {310, 60});
    EXPECT_EQ(hooks->beeps, 1);
    EXPECT_EQ(form->toolSelection, "step") << "a later click adds no point";
    EXPECT_EQ(form->windowTitle(), form->aboutForm()->lblTitle->text() + " : " + form->currentStudent);
    EXPECT_TRUE(form->KiteTailExists);

    // A tail of two frames: stepping through the canister, frame k shows the segments ending
    // on frames k - 1 and k.
    form->KiteTailScrollBar->setValue(98);
    EXPECT_EQ(form->KiteTailLengthText->text(), " 2");
    showCanisterFrame(0);
    EXPECT_EQ(shownSegments(), std::vector<int>{});
    const std::vector<std::vector<int>> replay{{1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5}, {}};
    for (size_t k = 1; k <= replay.size(); ++k) {
        form->Faster_Click();
        ASSERT_EQ(form->HScroll1->value(), int(k));
        EXPECT_EQ(shownSegments(), replay[k - 1]) << "frame " << k;
    }
    // The segments are drawn over the canister picture.
    showCanisterFrame(2);
    form->Faster_Click();
    const QImage shown = form->Image1->grab().toImage();
    const QImage frame = form->canister.picture(3);
    EXPECT_EQ(shown.pixel(middleOf(3)), kGreen);
    EXPECT_EQ(shown.pixel(middleOf(2)), kGreen);
    EXPECT_EQ(shown.pixel(middleOf(1)), frame.pixel(middleOf(1)));
    EXPECT_EQ(shown.pixel(middleOf(4)), frame.pixel(middleOf(4)));

    // The button erases the tail after asking.
    hooks->messageAnswers = {vbCancel};
    form->kiteTailOpt->click();
    EXPECT_TRUE(form->KiteTailExists);
    form->kiteTailOpt->click();
    EXPECT_EQ(hooks->messages.last().text, kKiteEraseQuestion);
    EXPECT_FALSE(form->KiteTailExists);
    EXPECT_EQ(shownSegments(), std::vector<int>{});
    EXPECT_EQ(form->kiteTailOpt->toolTip(), kKiteEnterTip);
}

TEST_F(MeasureWindow, FilmStripHidesTheKiteTail)
{
    enterTail();
    showCanisterFrame(3);
    ASSERT_NE(shownSegments(), std::vector<int>{});
    form->FilmstripButton_Click();
    ASSERT_TRUE(form->filmStripMode);
    EXPECT_EQ(shownSegments(), std::vector<int>{});
}

// Zooming stretches the canister picture; the tail is stretched with it and stays on the clicked
// points through steps in and out, down to below the video's own size.
TEST_F(MeasureWindow, KiteTailFollowsTheCanisterPictureThroughZoom)
{
    enterTail();
    showCanisterFrame(4);   // the tail of nine frames shows segments 1 to 4
    ASSERT_EQ(shownSegments(), (std::vector<int>{1, 2, 3, 4}));
    using Zoom = void (form1::*)();
    const struct { Zoom step; int level; } steps[] = {
        {&form1::ZoomIn_Click, 2}, {&form1::ZoomIn_Click, 3}, {&form1::zoomout_Click, 2},
        {&form1::zoomout_Click, 1}, {&form1::zoomout_Click, -1}, {&form1::zoomout_Click, -2},
    };
    for (const auto& s : steps) {
        (form.get()->*s.step)();
        ASSERT_EQ(form->zoomLevel, s.level);
        EXPECT_EQ(form->ImageZoomLevel, s.level);
        const QImage shown = form->Image1->grab().toImage();
        const double scale = shown.width() / 320.0;
        for (int k = 1; k <= 4; ++k) {
            const QPoint at = (QPointF(middleOf(k)) * scale).toPoint();
            EXPECT_EQ(shown.pixel(at), kGreen) << "segment " << k << " at zoom " << s.level;
        }
    }
    // Reset brings the picture back to its own size and erases the tail.
    form->imagereset_Click();
    EXPECT_FALSE(form->KiteTailExists);
    EXPECT_EQ(shownSegments(), std::vector<int>{});
}

TEST_F(MeasureWindow, CalibrationFromADrawnLineThenSwingSpeedsInTheLeftPlayersTextSlots)
{
    enterTail();
    calibrateOnDrawnLine();
    const CalibrationState& cal = form->calibrationForm()->cal;
    EXPECT_EQ(cal.PixelsPerUnit, 125);
    EXPECT_EQ(cal.frameLenMS, 40);
    EXPECT_EQ(hooks->messages.last().text, kCalibrationDone);
    EXPECT_FALSE(form->drawing.Lines[0].Visible) << "the reference line is taken back";

    left().calls.clear();
    menu("kitetailspeed");
    EXPECT_TRUE(form->kitetailspeed->isChecked());
    // Each segment's speed at 0.81 of its length, next to its middle; the open segment is not measured.
    EXPECT_EQ(left().calls.filter("SetTextOverlay"),
              (QStringList{"SetTextOverlay(21,6,100,150)", "SetTextOverlay(22,8,150,150)",
                           "SetTextOverlay(23,11,220,150)", "SetTextOverlay(24,14,310,150)"}));
    EXPECT_EQ(form->SStab->Tab(), 0) << "the tail replays on the canister";
    EXPECT_TRUE(form->Timer1->isActive());

    left().calls.clear();
    menu("kitetailspeed");
    EXPECT_FALSE(form->kitetailspeed->isChecked());
    EXPECT_EQ(form->SStab->Tab(), 1);
    EXPECT_EQ(left().calls.filter("SetTextOverlay"), kSpeedsCleared);
}

// Speeds and calibration belong to the video they were measured on: File > Open of another
// video clears the speed texts, unticks Show Speed and asks for a new calibration.
TEST_F(MeasureWindow, OpeningAnotherVideoEndsTheSpeedDisplay)
{
    enterTail();
    calibrateOnDrawnLine();
    menu("kitetailspeed");
    ASSERT_TRUE(form->kitetailspeed->isChecked());

    left().calls.clear();
    writeSetting("useBrowser", "False");   // the plain open dialog, not the library
    form->BrowseOrNot->setChecked(false);
    hooks->fileAnswers = {form->lastVideoFile};
    menu("MnuOpen");
    EXPECT_FALSE(form->kitetailspeed->isChecked());
    EXPECT_EQ(left().calls.filter("SetTextOverlay"), kSpeedsCleared);
    EXPECT_FALSE(form->calibrationForm()->cal.calibrationSet);
    EXPECT_EQ(form->SStab->Tab(), 1);

    hooks->messages.clear();
    menu("kitetailspeed");
    EXPECT_FALSE(form->kitetailspeed->isChecked());
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text, kSwingSpeedNeedsCalibration);
}

// The pitch over 10 frames at 25 fps: 60.5 feet in 0.4 s.
TEST_F(MeasureWindow, PitchSpeedShownAndSavedInTheVideo)
{
    openClip();
    form->markin = 10;
    form->markout = 20;
    form->MarkedOut = true;
    long width = 0, height = 0;
    form->VideoCapX1->GetVideoSize(width, height);
    const long row = readoutRows(height, form->SpeedFont, form->VideoCapX1->videoPixelsPerScreenPixel())[2];
    const QString saved = QString("SetTextOverlay(17,SPEED IN MPH = 103.1,10,%1)").arg(row);
    const struct { const char* button; QStringList texts; int panel; } cases[] = {
        {"Exit", {}, 1},
        {"SaveTextVideo", {saved}, 0},
    };
    for (const auto& c : cases) {
        form->Option1[1]->click();
        left().calls.clear();
        QString caption;
        QTimer::singleShot(0, form.get(), [&] {
            caption = form->speedmsgForm()->pitchspeed->text();
            form->speedmsgForm()->findChild<QPushButton*>(c.button)->click();
        });
        menu("calculatespeed");
        EXPECT_EQ(caption, "103.1") << c.button;
        EXPECT_EQ(left().calls.filter("SetTextOverlay"), c.texts) << c.button;
        EXPECT_EQ(form->SStab->Tab(), c.panel) << "a saved speed is shown on the canister";
        EXPECT_FALSE(form->SaveSpeedInfo);
    }
}

// Each measurement item reaches its tool, which says what is missing and changes nothing.
TEST_F(MeasureWindow, MenuItemsRefuseWithoutWhatTheyNeed)
{
    const struct { const char* item; QString message; } cases[] = {
        {"calculatespeed", kPitchNeedsMarks},
        {"TennisSpeed1(1)", kServeNeedsMarks},
        {"TennisSpeed1(2)", kOpponentNeedsMarks},
        {"Calibrate(0)", kCalibrationNeedsLine},
        {"BallSpeed(1)", kCalibrationNeedsLine},
        {"kitetailspeed", kSwingSpeedNeedsCalibration},
        {"BallSpeed(0)", kGolfNeedsCalibration},
        {"showBallSpeed", kGolfNeedsInitialLine},
    };
    for (const auto& c : cases) {
        hooks->messages.clear();
        menu(c.item);
        ASSERT_EQ(hooks->messages.size(), 1) << c.item;
        EXPECT_EQ(hooks->messages[0].text, c.message) << c.item;
        EXPECT_FALSE(form->kitetailspeed->isChecked() || form->showBallSpeed->isChecked()) << c.item;
    }
}

TEST_F(MeasureWindow, NinePointsTakesTheSwingsPicturesIntoAFilmStrip)
{
    const struct { double frames; std::array<int, 9> expected; } cases[] = {
        {300, {100, 115, 125, 140, 145, 150, 155, 160, 165}},
        {159, {100, 115, 125, 140, 145, 150, 155, 158, 158}},   // held at the slider's maximum
    };
    for (const auto& c : cases) {
        left().script = {c.frames, long(c.frames * 40), 320, 240};
        form->dlg.FileName = driveRoot() + "/swing.avi";
        form->loadNewFile();
        form->markin = 100;
        form->markout = 150;
        menu("NinePoints");
        EXPECT_EQ(hooks->messages.last().text, kNinePointsQuestion);
        ASSERT_EQ(form->fsnumframes, 9);
        for (size_t i = 0; i < 9; ++i) {
            EXPECT_EQ(readFrameIndex(form->canister.picture(int(i))), c.expected[i]) << i;
            EXPECT_FALSE(form->FilmStrip[i]->isHidden());
        }
        EXPECT_EQ(form->SStab->Tab(), 0);
        EXPECT_TRUE(form->filmStripMode);
        EXPECT_EQ(form->HScroll1->maximum(), 8);
        EXPECT_EQ(form->HScroll1->value(), 0);
        EXPECT_TRUE(form->somethingchanged) << "the next visit reloads from the marks";
    }
    // Cancel on the question takes no picture; reversed marks are refused before anything changes.
    hooks->messageAnswers = {vbCancel};
    form->markin = 10;
    form->markout = 20;
    menu("NinePoints");
    EXPECT_EQ(form->SStab->Tab(), 1);
    EXPECT_EQ(form->fsnumframes, 0);
    form->markout = 5;
    menu("NinePoints");
    EXPECT_EQ(hooks->messages.last().text, kNinePointsMarksRefused);
    EXPECT_EQ(form->SStab->Tab(), 1);
}

TEST_F(MeasureWindow, SportsRadarStartsWhenPresentElseSaysSo)
{
    QTemporaryDir folder;
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", folder.path().toUtf8());
    const QString radar = folder.path() + "/radvane";
    for (const bool present : {false, true}) {
        if (present) {
            QFile file(radar);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\nexit 0\n");
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        hooks->messages.clear();
        hooks->starts.clear();
        menu("SportsSensor");
        EXPECT_EQ(hooks->starts.size(), present ? 1 : 0);
        EXPECT_EQ(hooks->messages.size(), present ? 0 : 1);
        if (present)
            EXPECT_EQ(hooks->starts[0].program, radar);
        else
            EXPECT_EQ(hooks->messages[0].text, kSportsRadarMissing);
    }
    qputenv("PATH", savedPath);
}

} // namespace kestrova::test
