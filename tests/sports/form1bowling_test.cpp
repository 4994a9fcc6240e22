// The bowling tools on the main window with a real player: ball speed, the RPM dashboard and its
// texts over the video, the outside tools, and the tracker hand-off's picture sequence.
#include "app/formfixture.h"

#include "app/msgform.h"
#include "app/panelholder.h"
#include "controls/videocapx.h"
#include "drawing/speedform.h"
#include "export/bmporjpg.h"
#include "sports/bowlingdash.h"
#include "sports/bowlingspeed.h"
#include "sports/bowlingtools.h"
#include "support/testvideo.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace kestrova;

namespace {

// Pixels of the readouts' exact orange, RGB(255, 170, 0), in the rows top .. bottom - 1 that the
// plain picture does not have.
int textPixels(const QImage& shown, const QImage& plain, int top, int bottom)
{
    int found = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < shown.width(); ++x)
            found += shown.pixel(x, y) == qRgb(255, 170, 0) && plain.pixel(x, y) != shown.pixel(x, y) ? 1 : 0;
    return found;
}

class Bowling : public test::StartedForm {
protected:
    void SetUp() override
    {
        test::StartedForm::SetUp();
        startFolder = QDir::currentPath();
        savedPath = qgetenv("PATH");
        ASSERT_TRUE(tools.isValid());
        qputenv("PATH", tools.path().toUtf8() + ":" + savedPath);
        QDir(trackerWorkingFolder()).removeRecursively();
    }
    void TearDown() override
    {
        test::StartedForm::TearDown();
        qputenv("PATH", savedPath);
        QDir::setCurrent(startFolder);
    }
    // A started window with a 100-frame 29.97 fps bar-code clip in the left player.
    form1& startWithClip()
    {
        form1& w = start();
        clip = test::makeTestClip({"bowling_640x480", "avi", 640, 480, "30000/1001", 100,
                                   {"-c:v", "mjpeg", "-q:v", "3"}});
        w.dlg.FileName = clip;
        w.loadNewFile();
        EXPECT_EQ(w.numframes, 100);
        return w;
    }
    // An outside tool that exists on PATH.
    QString installTool(const QString& name)
    {
        const QString path = tools.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    void toFrame(int frame)
    {
        form->Slider1->setValue(frame);
        form->Slider1_Scroll();
    }
    void menu(const char* item) { form->findChild<QAction*>(item)->trigger(); }
    // Runs `inside` while the dashboard is shown by its menu item.
    void withDashboard(std::function<void(bowlingdash&)> inside)
    {
        QTimer::singleShot(0, form.get(), [this, inside] {
            bowlingdash* dash = bowlingdash::instance(*form);
            inside(*dash);
            if (dash->isVisible())
                dash->Command4->click();
        });
        menu("speed(1)");
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& m : hooks->messages)
            texts << m.text;
        return texts;
    }

    QString clip;
    QString startFolder;
    QByteArray savedPath;
    QTemporaryDir tools;
};

} // namespace

TEST_F(Bowling, JustBallSpeedInTheSpeedWindow)
{
    startWithClip();
    form->markin = 10;
    form->markout = 100;
    form->MarkedOut = true;
    QString caption;
    QTimer::singleShot(0, form.get(), [&] {
        caption = form->speedmsgForm()->pitchspeed->text();
        form->speedmsgForm()->Exit->click();
    });
    menu("speed(0)");
    EXPECT_EQ(caption, "10.2");

    form->MarkedOut = false;
    menu("speed(0)");
    form->MarkedIn = false;
    menu("speed(1)");
    EXPECT_EQ(messageTexts(), (QStringList{kBowlingSpeedNeedsMarks, kBowlingRpmNeedsMarkIn}));
}

// In the screen's font the buttons need more room than the design gives: they stand clear of the
// texts beside them, and both hands keep the dashboard's font.
TEST_F(Bowling, DashboardButtonsStandClearOfItsTexts)
{
    startWithClip();
    form->MarkedIn = true;
    QStringList overlaps;
    QFont right, left, window;
    withDashboard([&](bowlingdash& d) {
        const auto placeOf = [&](const QWidget* w) { return QRect(w->mapTo(&d, QPoint(0, 0)), w->size()); };
        for (const QPushButton* b : {d.Command3, d.Command2, d.reset, d.SaveRpmVideo, d.Command4})
            for (const QWidget* text : std::initializer_list<const QWidget*>{d.label2, d.Label4, d.Label5, d.Label3,
                                                                              d.righthanded, d.lefthanded})
                if (placeOf(b).intersects(placeOf(text)))
                    overlaps << b->objectName() + " on " + text->objectName();
        right = d.righthanded->font();
        left = d.lefthanded->font();
        window = d.font();
    });
    EXPECT_TRUE(overlaps.isEmpty()) << overlaps.join(", ").toStdString();
    EXPECT_EQ(right, left);
    EXPECT_EQ(right.pointSizeF(), window.pointSizeF());
}

// The whole measuring sequence, then the results burnt into the video under the player's height.
TEST_F(Bowling, DashboardMeasuresAndWritesItsTextsOverTheVideo)
{
    startWithClip();
    form->MarkedIn = true;
    // The 640x480 video shown at half size: the texts start at the player's height (240) in
    // video pixels, twice as large and twice as far apart as on the screen.
    form->VideoCapX1->setWidth(320 * 15);
    form->VideoCapX1->setHeight(240 * 15);
    struct Seen { double opacity; long release; int sliderAfterStart; QString rpm, release2, ball; QColor dot5, dot4; };
    Seen seen{};
    withDashboard([&](bowlingdash& d) {
        seen.opacity = d.windowOpacity();
        toFrame(10);
        QTest::mouseClick(d.Label1[5], Qt::LeftButton);
        seen.release = d.markinrelease;
        seen.sliderAfterStart = form->Slider1->value();
        QTest::mouseClick(d.Label1[3], Qt::LeftButton);
        QTest::mouseClick(d.Label1[8], Qt::LeftButton);   // a third dot changes nothing
        toFrame(20);
        d.Command3->click();
        toFrame(80);
        d.Command2->click();
        seen.rpm = d.Label4->text();
        seen.release2 = d.Label5->text();
        seen.ball = d.Label3->text();
        seen.dot5 = d.dotColour(5);
        seen.dot4 = d.dotColour(4);
        d.SaveRpmVideo->click();
    });
    EXPECT_NEAR(seen.opacity, 100 / 255.0, 0.01);
    EXPECT_EQ(seen.release, 10);
    EXPECT_EQ(seen.sliderAfterStart, 11);
    EXPECT_EQ(seen.rpm, "RPM = 150.0");
    EXPECT_EQ(seen.release2, "ReleaseSpeed = 30.7");
    EXPECT_EQ(seen.ball, "BallSpeed Mph = 15.3");
    EXPECT_EQ(seen.dot5, QColor(Qt::red));
    EXPECT_EQ(seen.dot4, QColor(Qt::black));
    EXPECT_EQ(messageTexts(), QStringList{kDashboardEndChosen});
    EXPECT_FALSE(form->SaveSpeedInfo);
    EXPECT_EQ(form->SStab->Tab(), 0) << "a saved result is shown on the canister";

    // The three readouts, 50 video pixels apart from row 240, in orange; nothing above them.
    const QImage shown = form->VideoCapX1->CurrentPicture();
    writeTextSlots(form->VideoCapX1, clearedTextSlots(kRpmSlot, kBallSpeedSlot));
    const QImage plain = form->VideoCapX1->CurrentPicture();
    EXPECT_EQ(textPixels(shown, plain, 0, 240), 0);
    EXPECT_GT(textPixels(shown, plain, 240, 290), 50);
    EXPECT_GT(textPixels(shown, plain, 290, 340), 50);
    EXPECT_GT(textPixels(shown, plain, 340, 390), 50);
    EXPECT_EQ(textPixels(shown, plain, 410, 480), 0);   // below the last line's descenders
}

// The speed buttons need their steps first; a new opening clears the dots, not the frames.
TEST_F(Bowling, DashboardRefusesMissingStepsAndKeepsFramesAcrossOpenings)
{
    startWithClip();
    form->MarkedIn = true;
    withDashboard([&](bowlingdash& d) {
        d.reset->click();
        d.Command3->click();
        d.Command2->click();
        QTest::mouseClick(d.Label1[0], Qt::LeftButton);
        d.Command2->click();                 // no fourth arrow yet
        toFrame(30);
        d.Command3->click();
        d.Command2->click();                 // the head pin on the arrow's frame
        toFrame(40);
        d.Command2->click();
    });
    EXPECT_EQ(messageTexts(), (QStringList{kReleaseNeedsDots, kBallSpeedNeedsDots, kBallSpeedNeedsArrow,
                                           kBallSpeedNeedsHeadPin}));
    hooks->messages.clear();
    withDashboard([&](bowlingdash& d) {
        EXPECT_FALSE(d.rpmstartclicked);
        EXPECT_EQ(d.dotColour(0), QColor(Qt::black));
        EXPECT_TRUE(d.Label3->text().isEmpty());
        EXPECT_EQ(d.markatarrow, 30);
        EXPECT_EQ(d.markheadpin, 40);
        QTest::mouseClick(d.Label1[1], Qt::LeftButton);
        toFrame(50);
        d.Command2->click();                 // the arrow frame of the earlier opening counts
        EXPECT_EQ(d.Label3->text(), "BallSpeed Mph = 46.0");
    });
    EXPECT_TRUE(hooks->messages.isEmpty());
}

TEST_F(Bowling, AxisRotationToolStartsOrIsReportedMissing)
{
    start();
    form->axisrotation_Click();
    EXPECT_TRUE(hooks->starts.isEmpty());
    EXPECT_EQ(messageTexts(), QStringList{kAxisToolMissing});

    hooks->messages.clear();
    const QString program = installTool("gyrolt");
    form->axisrotation_Click();
    ASSERT_EQ(hooks->starts.size(), 1);
    EXPECT_EQ(hooks->starts[0].program, program);
    EXPECT_TRUE(hooks->starts[0].arguments.isEmpty());
    EXPECT_TRUE(hooks->messages.isEmpty());
}

TEST_F(Bowling, TrackerNeedsMarkOutAndTouchesNothingWithout)
{
    startWithClip();
    installTool("lanetrace");
    form->MarkedOut = false;
    form->Bowlingballtracker_Click();
    EXPECT_EQ(messageTexts(), QStringList{kTrackerNeedsMarks});
    EXPECT_TRUE(hooks->starts.isEmpty());
    EXPECT_FALSE(QDir(trackerWorkingFolder()).exists());
}

// The marked range as 720x480 JPG pictures in the working folder, every fifth frame while the
// canister skip rate is 1; the forced choices are gone afterwards and the tracker starts.
TEST_F(Bowling, TrackerWritesTheRangeAndStartsTheTool)
{
    startWithClip();
    const QString program = installTool("lanetrace");
    const QDir work(trackerWorkingFolder());
    work.mkpath(".");
    QFile(work.filePath("old1.txt")).open(QIODevice::WriteOnly);
    QFile(work.filePath("old2.txt")).open(QIODevice::WriteOnly);   // two files: the folder is emptied
    bmporjpg::instance()->AVI->setChecked(true);
    form->markin = 10;
    form->markout = 30;
    form->MarkedOut = true;
    form->Bowlingballtracker_Click();

    const QString root = QFileInfo(clip).completeBaseName();
    QStringList expected;
    for (int i = 0; i < 4; ++i)   // frames 10, 15, 20 and 25: one more step would pass Mark Out
        expected << QString("%1-%2.jpg").arg(root).arg(i, 3, 10, QChar('0'));
    EXPECT_EQ(work.entryList(QDir::Files, QDir::Name), expected);
    const QImage first(work.filePath(expected[0]));
    EXPECT_EQ(first.size(), QSize(720, 480));
    // The 4:3 frames are centred in the 3:2 pictures, never stretched.
    EXPECT_EQ(test::readFrameIndex(first.copy(40, 0, 640, 480)), 10);
    EXPECT_EQ(test::readFrameIndex(QImage(work.filePath(expected[1])).copy(40, 0, 640, 480)), 15);

    bmporjpg* options = bmporjpg::instance();
    for (QRadioButton* choice : {options->AVI, options->JustCopy, options->do60FPS, options->SNAP,
                                 options->PictureSequence, options->BMP, options->JPG})
        EXPECT_FALSE(choice->isChecked()) << choice->objectName().toStdString();
    EXPECT_TRUE(options->ExportWithSkip->isChecked());
    EXPECT_EQ(form->FilmSkip->text(), "1");
    EXPECT_EQ(form->destination, work.path() + "/");
    EXPECT_EQ(form->lastImageLibrary, work.path() + "/");
    EXPECT_EQ(QDir::currentPath(), QDir(form->execpath).absolutePath());
    ASSERT_EQ(hooks->starts.size(), 1);
    EXPECT_EQ(hooks->starts[0].program, program);
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(" | ").toStdString();
}

// A single leftover "swing" file leads to the erase question; Cancel starts the tool on the
// folder as it was. A skip rate other than 1 stays; without the tool there is its message.
TEST_F(Bowling, TrackerEraseQuestionCancelledStillRestoresAndStarts)
{
    startWithClip();
    const QDir work(trackerWorkingFolder());
    work.mkpath(".");
    QFile(work.filePath("swing-old.jpg")).open(QIODevice::WriteOnly);
    form->FilmSkip->setText("3");
    form->markin = 10;
    form->markout = 30;
    form->MarkedOut = true;
    hooks->messageAnswers = {vbCancel};
    form->Bowlingballtracker_Click();
    EXPECT_EQ(messageTexts(), (QStringList{"Erase the images currently in this folder? (swing*)", kTrackerToolMissing}));
    EXPECT_EQ(hooks->messages[0].title, "Caution!");
    EXPECT_EQ(work.entryList(QDir::Files), QStringList{"swing-old.jpg"});
    EXPECT_FALSE(bmporjpg::instance()->PictureSequence->isChecked() || bmporjpg::instance()->JPG->isChecked());
    EXPECT_EQ(form->FilmSkip->text(), "3");
    EXPECT_EQ(QDir::currentPath(), QDir(form->execpath).absolutePath());
}

// Cancel in the progress window: the delete question, then the same ending.
TEST_F(Bowling, TrackerCancelledRestoresTheOptionsAndStartsTheTool)
{
    startWithClip();
    installTool("lanetrace");
    form->markin = 0;
    form->markout = 99;
    form->MarkedOut = true;
    auto* poll = new QTimer(form.get());
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll] {
        MsgForm* msg = form->msgForm();
        if (form->nextim >= 2 && msg->isVisible()) {
            msg->Command1_Click();
            poll->deleteLater();
        }
    });
    poll->start(1);
    hooks->messageAnswers = {vbNo};
    form->Bowlingballtracker_Click();
    EXPECT_EQ(messageTexts(), QStringList{"Delete the file that was being created?"});
    EXPECT_LT(form->nextim, 19);
    EXPECT_FALSE(bmporjpg::instance()->PictureSequence->isChecked() || bmporjpg::instance()->JPG->isChecked());
    EXPECT_EQ(form->FilmSkip->text(), "1");
    EXPECT_EQ(hooks->starts.size(), 1);
    EXPECT_FALSE(form->ex_timer->isActive());
}
