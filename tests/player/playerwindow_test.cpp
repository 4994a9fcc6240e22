// The analysis player on the main window, driven through its handlers with stand-in players:
// opening, the labels, the engine's loop, the rate ladder, the marks, clip lists and drops.
#include "app/formfixture.h"
#include "app/pictureform.h"
#include "controls/fakevideocapx.h"
#include "lessons/moviemaker.h"
#include "export/exportform.h"
#include "drawing/textform.h"
#include "player/cliplistwindow.h"
#include "player/playrate.h"
#include "player/positionslider.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace kestrova::test {
namespace {

// A stand-in player that can run code in the middle of a seek, as a busy player lets other
// events run.
class HookedPlayer : public FakeVideoCapX {
public:
    using FakeVideoCapX::FakeVideoCapX;
    std::function<void()> onSeek;
    void SeekToMs(double ms) override
    {
        FakeVideoCapX::SeekToMs(ms);
        if (onSeek)
            std::exchange(onSeek, nullptr)();
    }
};

// 300 frames at 29.97 fps.
const FakeVideoCapX::Script kClip{300, 10010, 320, 240};

class PlayerWindow : public StartedForm {
protected:
    void SetUp() override
    {
        form1::playerFactory = [](QWidget* parent) -> VideoCapX* { return new HookedPlayer(parent); };
        StartedForm::SetUp();
        start();
        BrowseOrNot().setChecked(false);
    }
    void TearDown() override
    {
        StartedForm::TearDown();
        form1::playerFactory = nullptr;
    }

    HookedPlayer& left() { return *static_cast<HookedPlayer*>(form->VideoCapX1); }
    QAction& BrowseOrNot() { return *form->BrowseOrNot; }

    void open(const QString& name, const FakeVideoCapX::Script& script = kClip)
    {
        left().script = script;
        form->dlg.FileName = name;
        form->loadNewFile();
    }
    int slider() const { return form->Slider1->value(); }
    int shown() { return int(left().CurrentFrame()); }

    // One engine tick, as the timer runs it.
    void tick() { form->ex_timer_Timer(); }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(PlayerWindow, OpeningSetsLabelsRangeAndFirstFrame)
{
    open("/clips/clip.avi");
    EXPECT_EQ(form->lastVideoFile, "/clips/clip.avi");
    EXPECT_EQ(form->foldername->text(), "clip.avi:  0 of 300 frames.");
    EXPECT_NEAR(form->frameLenMS, 33.3667, 1e-4);
    // The processing path starts one step slower, stepped by the engine.
    EXPECT_EQ(form->vcxRate, 0.9);
    EXPECT_EQ(form->PlayerSpeed->text(), "Speed = 26.97fps  .9x");
    EXPECT_EQ(form->ex_timer->interval(), 37);
    EXPECT_EQ(form->Slider1->maximum(), 300);
    EXPECT_EQ(form->markin, 0);
    EXPECT_EQ(form->markout, 300);
    EXPECT_TRUE(form->Slider1->selectRange());
    EXPECT_EQ(form->Slider1->selLength(), 300);
    EXPECT_EQ(form->rangeImage, RangeButtonImage::MarkInImage);
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(form->HadToHack);
    EXPECT_TRUE(form->trim->isEnabled());
    EXPECT_FALSE(form->ex_timer->isActive());

    // Raw player mode keeps the native rate.
    form->dontusefilter->setChecked(true);
    open("/clips/clip.avi");
    EXPECT_EQ(form->PlayerSpeed->text(), "Speed = 29.97fps  1x");
    EXPECT_EQ(form->ex_timer->interval(), 33);
}

TEST_F(PlayerWindow, FewerMillisecondsThanFramesFallsBackToStepMode)
{
    open("/clips/odd.avi", {3000, 100, 320, 240});
    EXPECT_TRUE(form->HadToHack);
    EXPECT_TRUE(form->useStep);
    EXPECT_DOUBLE_EQ(form->frameLenMS, 33.362);
    EXPECT_EQ(form->Slider1->maximum(), 3);
    EXPECT_FALSE(form->trim->isEnabled());
    EXPECT_FALSE(form->Sound->isChecked());
    EXPECT_TRUE(left().calls.contains("SetMute(-1)"));

    // Step mode has no mark bound but never passes the slider's end.
    for (int i = 0; i < 5; ++i)
        form->stepVideoForward();
    EXPECT_EQ(slider(), 3);
}

TEST_F(PlayerWindow, UndecodableFileShowsTheCodecMessage)
{
    open("/clips/clip.avi");
    open("/clips/broken.avi", {0, 0, 0, 0});
    EXPECT_EQ(hooks->beeps, 1);
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_TRUE(hooks->messages[0].text.startsWith("You are missing a Codec that is preventing Kestrova"));
    EXPECT_EQ(form->lastVideoFile, "");
    EXPECT_EQ(form->foldername->text(), "");
    // Play with no video beeps and does nothing.
    form->Pause_Click();
    EXPECT_FALSE(form->playing);
    EXPECT_EQ(hooks->beeps, 2);
}

TEST_F(PlayerWindow, AutoSeekStartsBeforeTheEndAndMarksIn)
{
    form->AutoSeekMenu->setChecked(true);
    form->AutoSeekTime = 6;
    open("/clips/long.avi", {1000, 33362, 320, 240});
    EXPECT_EQ(slider(), 820);
    EXPECT_EQ(shown(), 820);
    EXPECT_EQ(form->markin, 820);
    EXPECT_EQ(form->rangeImage, RangeButtonImage::MarkOutImage);

    // Shorter than the AutoSeek time: stays at Mark In.
    open("/clips/short.avi", {100, 3336, 320, 240});
    EXPECT_EQ(slider(), 0);
}

TEST_F(PlayerWindow, RangeButtonCyclesMarkInMarkOutAndAll)
{
    open("/clips/clip.avi");
    form->Slider1->setValue(80);
    form->AutoReverse_Click();
    EXPECT_EQ(form->markin, 80);
    EXPECT_TRUE(form->MarkedIn);
    EXPECT_EQ(form->rangeImage, RangeButtonImage::MarkOutImage);

    // Mark Out before Mark In swaps the ends.
    form->Slider1->setValue(30);
    form->AutoReverse_Click();
    EXPECT_EQ(form->markin, 30);
    EXPECT_EQ(form->markout, 80);
    EXPECT_TRUE(form->MarkedOut);
    EXPECT_EQ(form->rangeImage, RangeButtonImage::MarkAllImage);
    EXPECT_EQ(form->Slider1->selStart(), 30);
    EXPECT_EQ(form->Slider1->selLength(), 50);

    form->AutoReverse_Click();
    EXPECT_EQ(form->markin, 0);
    EXPECT_EQ(form->markout, 300);
    EXPECT_FALSE(form->MarkedIn);
    EXPECT_FALSE(form->MarkedOut);
    EXPECT_EQ(form->rangeImage, RangeButtonImage::MarkInImage);

    // Jumps go to the marks and show them.
    form->markin = 12;
    form->markout = 40;
    form->JumpStop_Click();
    EXPECT_EQ(slider(), 40);
    EXPECT_EQ(shown(), 40);
    form->jumpstart_Click();
    EXPECT_EQ(slider(), 12);
    EXPECT_EQ(shown(), 12);
}

TEST_F(PlayerWindow, SingleStepsStayWithinTheMarks)
{
    open("/clips/clip.avi");
    form->markin = 10;
    form->markout = 12;
    form->jumpstart_Click();
    form->stepVideoBackward();
    EXPECT_EQ(slider(), 10);
    form->stepVideoForward();
    form->stepVideoForward();
    left().calls.clear();
    form->stepVideoForward();
    EXPECT_EQ(slider(), 12);
    EXPECT_EQ(shown(), 12);
    // At Mark Out the player is sought to the same frame again.
    EXPECT_EQ(left().calls, QStringList{"SeekToMs(400.4)"});
    EXPECT_EQ(form->foldername->text(), "clip.avi:  12 of 300 frames.");
}

TEST_F(PlayerWindow, EngineWrapsAtTheMarksAndShowsTheSliderFrame)
{
    open("/clips/clip.avi");
    form->markin = 5;
    form->markout = 8;
    form->jumpstart_Click();
    form->Pause_Click();
    ASSERT_TRUE(form->playing);
    EXPECT_TRUE(form->ex_timer->isActive());

    QList<int> forward;
    for (int i = 0; i < 5; ++i) {
        tick();
        EXPECT_EQ(shown(), slider());
        forward << slider();
    }
    EXPECT_EQ(forward, (QList<int>{6, 7, 8, 5, 6}));

    form->Direction_Click();
    QList<int> backward;
    for (int i = 0; i < 4; ++i) {
        tick();
        EXPECT_EQ(shown(), slider());
        backward << slider();
    }
    EXPECT_EQ(backward, (QList<int>{5, 8, 7, 6}));
    EXPECT_TRUE(form->ex_timer->isActive());

    // Native play at 1.0 forward: the slider follows the player and both restart at Mark In.
    form->Direction_Click();
    form->Faster_Click();
    ASSERT_EQ(form->vcxRate, 1.0);
    EXPECT_TRUE(left().playing());
    left().SeekToMs(8 * form->frameLenMS);
    tick();
    EXPECT_EQ(slider(), 5);
    EXPECT_EQ(shown(), 5);

    form->Pause_Click();
    EXPECT_FALSE(form->playing);
    EXPECT_FALSE(form->ex_timer->isActive());
    EXPECT_FALSE(left().playing());
}

// 240 fps at half speed is a tick every 8.33 ms, where a whole-ms timer steps 125 frames a
// second. However busy the machine, the engine never steps faster than the rate asked.
TEST_F(PlayerWindow, EngineNeverStepsFasterThanTheRateAsked)
{
    open("/clips/phone240.mp4", {480, 2000, 160, 120});
    while (form->vcxRate > 0.5)
        form->decreasePlaybackRate();
    ASSERT_EQ(form->vcxRate, 0.5);
    const double periodMs = form->frameLenMS / form->vcxRate;
    constexpr int kSteps = 120;
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        if (form->forwardMotion != forward)
            form->Direction_Click();
        form->Slider1->setValue(forward ? 0 : form->Slider1->maximum());
        std::vector<double> steppedAt;
        const QMetaObject::Connection watch = QObject::connect(
            form->Slider1, &QSlider::valueChanged, [&] { steppedAt.push_back(steadyClockMs()); });
        // Timed from before play starts, so that a late tick or a late reading of the clock can
        // only lengthen what is measured.
        const double startedAt = steadyClockMs();
        form->Pause_Click();
        ASSERT_TRUE(form->playing);
        const bool stepped = waitUntil([&] { return steppedAt.size() >= size_t(kSteps); });
        form->Pause_Click();
        QObject::disconnect(watch);
        ASSERT_TRUE(stepped);
        // A millisecond of slack for the timer's own clock.
        EXPECT_GE(steppedAt[kSteps - 1] - startedAt, kSteps * periodMs - 1.0);
    }
}

TEST_F(PlayerWindow, StopDuringATickLeavesTheTimerOff)
{
    open("/clips/clip.avi");
    form->Pause_Click();
    left().onSeek = [this] { form->stopPlayback(); };
    tick();
    EXPECT_FALSE(form->playing);
    EXPECT_FALSE(form->ex_timer->isActive());
}

TEST_F(PlayerWindow, RateLadderReachesExactlyOneAndNativePlay)
{
    open("/clips/clip.avi");
    form->Pause_Click();
    for (int i = 0; i < 12; ++i)
        form->Slower_Click();
    EXPECT_EQ(form->vcxRate, 0.1);
    EXPECT_EQ(form->ex_timer->interval(), 334);
    EXPECT_FALSE(left().playing());

    for (int i = 0; i < 8; ++i)
        form->Faster_Click();
    EXPECT_EQ(form->vcxRate, 0.9);
    EXPECT_FALSE(left().playing());
    form->Faster_Click();
    form->Faster_Click();
    EXPECT_EQ(form->vcxRate, 1.0);
    EXPECT_TRUE(left().playing());
    EXPECT_EQ(form->ex_timer->interval(), 33);
    EXPECT_EQ(form->PlayerSpeed->text(), "Speed = 29.97fps  1x");

    // Reversing pauses native play; turning forward again resumes it.
    form->Direction_Click();
    EXPECT_FALSE(form->forwardMotion);
    EXPECT_FALSE(left().playing());
    form->Direction_Click();
    EXPECT_TRUE(left().playing());
}

TEST_F(PlayerWindow, ShorterFileOpenedWithTheRangeOnKeepsMarksInside)
{
    open("/clips/clip.avi");
    form->markin = 100;
    form->markout = 250;
    left().script = {50, 1668, 320, 240};
    QString name = "/clips/short.avi";
    form->Start(name, form1::VideoOpening::NewVideo);
    EXPECT_EQ(form->Slider1->maximum(), 50);
    EXPECT_EQ(form->markin, 50);
    EXPECT_EQ(form->markout, 50);
    EXPECT_EQ(slider(), 50);
    EXPECT_EQ(shown(), 49);   // the player's last frame
}

TEST_F(PlayerWindow, ClipListsOfBothFormsSelectTheirFirstClip)
{
    struct Case {
        const char* name;
        QByteArray text;
        double markin, markout;
        double frameLen;
        QString firstItem;
    };
    const QByteArray v1 = "/clips/swing.avi\r\nx\r\nVersion:1\r\n0:Anna:grip:20:40\r\n0:Bob:stance:50:60\r\n";
    // The comma form's path ends at the first comma; outside marks are kept inside the video.
    const QByteArray comma = "/clips/swing.avi,more\r\n\r\n\r\n\r\n\r\nc,a,b,c,d,30,9999\r\n";
    const Case cases[] = {
        {"v1.csv", v1, 20, 40, 10010 / 300.0, "Clip 0:Anna:grip:20:40"},
        {"comma.csv", comma, 30, 300, 10010 / 300.0, "Clip c,a,b,c,d,30,9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(writeFile(c.name, c.text));
        EXPECT_EQ(form->lastVideoFile, "/clips/swing.avi");
        EXPECT_TRUE(form->logActive);
        EXPECT_EQ(form->currentLogClip, 0);
        EXPECT_EQ(form->markin, c.markin);
        EXPECT_EQ(form->markout, c.markout);
        EXPECT_EQ(slider(), int(c.markin));
        EXPECT_EQ(shown(), int(c.markin));
        EXPECT_DOUBLE_EQ(form->frameLenMS, c.frameLen);
        EXPECT_EQ(form->vcxRate, 1.0);   // a clip list keeps the native rate
        EXPECT_TRUE(form->ClipList->isVisible());
        EXPECT_EQ(form->ClipList->windowTitle(), "Clip List for /clips/swing.avi");
        EXPECT_EQ(form->ClipList->List1->item(0)->text(), c.firstItem);
    }

    // Opening applies the first clip without selecting it; the window's next button then
    // selects the first entry, and the one after it.
    open(writeFile("v1.csv", v1));
    EXPECT_EQ(form->ClipList->List1->currentRow(), -1);
    form->ClipList->nextClip->click();
    EXPECT_EQ(form->markin, 20);
    form->ClipList->nextClip->click();
    EXPECT_EQ(form->markin, 50);
    EXPECT_EQ(form->markout, 60);

    // Any other file ends the list.
    open("/clips/clip.avi");
    EXPECT_FALSE(form->logActive);
    EXPECT_FALSE(form->ClipList->isVisible());
    EXPECT_TRUE(hooks->messages.isEmpty());
}

// "Show Text on Video" shows the selected clip's text over the video and clears it when cleared
// or when nothing is selected; every opening starts with the box cleared. A mark field that is
// not a number keeps its mark, and a line short of text fields has no text.
TEST_F(PlayerWindow, ClipTextShowsOverTheVideoWhileTicked)
{
    const QByteArray v1 = "/clips/swing.avi\r\nx\r\nVersion:1\r\n0:Anna:grip:20:40\r\n0:Bob:stance:abc:60\r\n0:Cid\r\n";
    open(writeFile("v1.csv", v1));
    ClipListWindow& list = *form->ClipList;
    const auto angleText = [this] { return form->textForm()->AngleText->text(); };
    EXPECT_FALSE(list.ShowText->isChecked());
    EXPECT_EQ(angleText(), "");

    list.List1->setCurrentRow(1);
    list.ShowText->click();
    EXPECT_EQ(angleText(), "Bob Clip 2:stance");
    EXPECT_EQ(form->markin, 20);   // "abc" is no mark
    EXPECT_EQ(form->markout, 60);
    list.ShowText->click();
    EXPECT_EQ(angleText(), "");

    list.ShowText->click();
    list.nextClip->click();
    EXPECT_EQ(angleText(), "");    // the third line has no text fields
    list.List1->clearSelection();
    list.ShowText->click();
    list.ShowText->click();
    EXPECT_EQ(angleText(), "");
    EXPECT_EQ(form->markin, 20);
    EXPECT_EQ(form->markout, 60);

    open(writeFile("v1.csv", v1));
    EXPECT_FALSE(list.ShowText->isChecked());
}

// Any non-white pixel of the player's overlay bitmap (white is its transparent key).
bool anyInk(const QImage& overlay)
{
    const QImage rgb = overlay.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if ((rgb.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return true;
    return false;
}

// Closing the clip list by its title bar takes its text off the video, and stepping on does
// not bring it back. A readout the angle tool wrote there while the text was off stays.
TEST_F(PlayerWindow, ClipTextLeavesTheVideoWithItsClipList)
{
    const QByteArray v1 = "/clips/swing.avi\r\nx\r\nVersion:1\r\n0:Anna:grip:20:40\r\n";
    const auto angleText = [this] { return form->textForm()->AngleText->text(); };
    open(writeFile("v1.csv", v1));
    form->ClipList->List1->setCurrentRow(0);
    form->ClipList->ShowText->click();
    ASSERT_EQ(angleText(), "Anna Clip 1:grip");
    ASSERT_TRUE(anyInk(left().overlay()));

    form->ClipList->close();
    EXPECT_EQ(angleText(), "");
    QTest::keyClick(form->Slider1, Qt::Key_Right);
    EXPECT_EQ(slider(), 21);
    EXPECT_EQ(angleText(), "");
    EXPECT_FALSE(anyInk(left().overlay()));

    open(writeFile("v1.csv", v1));
    form->textForm()->AngleText->setText("45.0");
    form->ClipList->close();
    EXPECT_EQ(angleText(), "45.0");
}

// On the shown window the clip list opens beside the picture: over neither the menu bar, the
// tool row nor the picture's top left, where its text is written.
TEST_F(PlayerWindow, ClipListOpensBesideThePicture)
{
    form->AutoZoomMenu->setChecked(false);   // the picture at its own 320x240
    form->resize(790, 580);
    form->show();
    open(writeFile("v1.csv", "/clips/swing.avi\r\nx\r\nVersion:1\r\n0:Anna:grip:20:40\r\n"));
    ASSERT_TRUE(form->ClipList->isVisible());
    const QRect list = form->ClipList->frameGeometry();
    const auto onScreen = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    const QRect picture = onScreen(form->VideoCapX1);
    EXPECT_GT(list.left(), picture.right());
    EXPECT_FALSE(list.intersects(onScreen(form->menuBar())));
    for (const QWidget* row : std::initializer_list<const QWidget*>{form->Frame1, form->dtoolsframe, form->FilmCanFrame, form->Frame5})
        EXPECT_FALSE(list.intersects(onScreen(row))) << row->objectName().toStdString();
    EXPECT_FALSE(list.intersects(QRect(picture.topLeft(), picture.size() / 2)));
}

TEST_F(PlayerWindow, BrokenClipListsGetTheirOwnMessage)
{
    // A header cut short opens the video its first line names, with no clips.
    open(writeFile("short.csv", "/clips/swing.avi\r\nx\r\n"));
    EXPECT_TRUE(hooks->messages.isEmpty());
    EXPECT_EQ(form->lastVideoFile, "/clips/swing.avi");
    EXPECT_EQ(left().fileName(), "/clips/swing.avi");
    EXPECT_TRUE(form->logActive);
    EXPECT_TRUE(form->ClipList->isVisible());
    EXPECT_EQ(form->ClipList->List1->count(), 0);

    // A list naming no video closes the player, as a video that cannot be opened does.
    open(writeFile("empty.csv", ""));
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_TRUE(hooks->messages[0].text.startsWith("This clip list cannot be read:"));
    EXPECT_EQ(form->lastVideoFile, "");
    EXPECT_EQ(left().fileName(), "");
    hooks->messages.clear();

    left().failingFiles << "/clips/gone.avi";
    open(writeFile("gone.csv", "/clips/gone.avi\r\nx\r\nVersion:1\r\n0:a:b:1:2\r\n"));
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text, "The video named in this clip list cannot be opened:\n/clips/gone.avi");
    EXPECT_EQ(hooks->beeps, 0);
    EXPECT_FALSE(form->logActive);
    EXPECT_FALSE(form->ClipList->isVisible());
}

TEST_F(PlayerWindow, StepToolSelectsItsButton)
{
    form->LineOpt->click();
    ASSERT_FALSE(form->StepOpt->isChecked());
    form->StepMenu->trigger();
    EXPECT_TRUE(form->StepOpt->isChecked());
    EXPECT_EQ(form->toolSelection, "step");
}

// Stopping ends a movie being written, so the file is complete, and gives the Save button its
// picture back.
TEST_F(PlayerWindow, StopFinishesTheMovieBeingWritten)
{
    const QString target = dir.filePath("written.avi");
    MovieMaker::setOwner(form.get());
    VideoCapX* writer = MovieMaker::instance()->VideoCapX1;
    writer->setOutputFileName(target);
    writer->SetVideoSize(320, 240);
    writer->SetWriterFrameRate(25);
    QImage frame(320, 240, QImage::Format_RGB32);
    frame.fill(Qt::gray);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(writer->AddFrame(frame));
    const PictureForm* store = form->pictureForm();
    form->SaveVideo->setIcon(store->abortLibraryImage);

    form->stopPlayback();
    EXPECT_EQ(test::probeVideo(target).frames, 5);
    EXPECT_EQ(form->SaveVideo->icon().cacheKey(), store->createLibraryImage.cacheKey());
    MovieMaker::unload();
}

TEST_F(PlayerWindow, DroppingOneFileOpensItDroppingTwoDoesNothing)
{
    open("/clips/clip.avi");
    form->Pause_Click();
    const auto drop = [this](const QStringList& files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        data.setUrls(urls);
        // A drop reaches a widget only after it accepted the drag's entry.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->videoFrame, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->videoFrame, &event);
    };
    drop({"/clips/a.avi", "/clips/b.avi"});
    EXPECT_EQ(form->lastVideoFile, "/clips/clip.avi");
    EXPECT_TRUE(form->playing);

    drop({"/clips/one.avi"});
    EXPECT_EQ(form->lastVideoFile, "/clips/one.avi");
    EXPECT_FALSE(form->playing);
    EXPECT_FALSE(form->ex_timer->isActive());
}

TEST_F(PlayerWindow, FileOpenNamesTheStudentAndPicturesOpenAViewer)
{
    hooks->fileAnswers << "/clips/Jones Bob/swing.avi";
    form->MnuOpen_Click();
    ASSERT_EQ(hooks->dialogs.size(), 1);
    EXPECT_EQ(hooks->dialogs[0].title, "Open video file or picture file");
    EXPECT_TRUE(hooks->dialogs[0].filter.startsWith("Video files|*.avi;*.AVI;*.wmv;*.WMV*;"));
    EXPECT_EQ(form->currentStudentDir, "/clips/Jones Bob");
    EXPECT_EQ(form->currentStudent, "Jones_Bob");
    EXPECT_TRUE(form->windowTitle().endsWith(" : Jones_Bob"));
    EXPECT_EQ(form->lastVideoFile, "/clips/Jones Bob/swing.avi");

    // The next dialog starts in the student's folder; a picture (any letter case) opens a viewer
    // of its own, as wide as the picture and 400 twips higher.
    const struct { QString name; const char* format; QSize size; } pictures[] = {
        {"shot.JPG", "JPG", {64, 48}},
        {"other.bmp", "BMP", {80, 40}},
    };
    for (const auto& p : pictures) {
        QImage picture(p.size, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(dir.filePath(p.name), p.format));
        hooks->fileAnswers << dir.filePath(p.name);
        form->MnuOpen_Click();
        EXPECT_EQ(form->lastVideoFile, "/clips/Jones Bob/swing.avi");
        EXPECT_EQ(form->dlg.FileName, "");
    }
    EXPECT_EQ(hooks->dialogs[1].folder, "/clips/Jones Bob");
    // A quick snapshot has its own viewer and leaves the pictures' windows alone.
    form->quickSnapshot();
    const QList<Export*> viewers = form->findChildren<Export*>("Export");
    ASSERT_EQ(viewers.size(), 3);
    for (const auto& p : pictures) {
        const auto viewer = std::find_if(viewers.begin(), viewers.end(),
                                         [&](const Export* v) { return v->picture().size() == p.size; });
        ASSERT_NE(viewer, viewers.end()) << p.name.toStdString();
        EXPECT_EQ((*viewer)->windowTitle(), "Picture Viewer");
        EXPECT_TRUE((*viewer)->isVisible());
        EXPECT_EQ((*viewer)->size(), p.size + QSize(0, 27));
        EXPECT_NE(*viewer, Export::instance());
    }
}

TEST_F(PlayerWindow, MemoryStickBrowseStartsInTheCardFolder)
{
    const QString dcim = driveRoot() + "/DCIM";
    QDir().mkpath(dcim + "/100CANON");
    form->BrowseMemoryStick_Click();
    ASSERT_EQ(hooks->dialogs.size(), 1);
    EXPECT_EQ(hooks->dialogs[0].folder, dcim + "/100CANON");
    QDir(dcim).removeRecursively();

    form->BrowseMemoryStick_Click();
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text,
              "No digital camera memory stick was located. You may need to browse for it manually");
}

TEST(PositionSlider, OnlyTheUserScrolls)
{
    PositionSlider slider;
    slider.setMaximum(10);
    int scrolls = 0;
    QObject::connect(&slider, &PositionSlider::Scroll, [&] { ++scrolls; });
    slider.setValue(4);
    EXPECT_EQ(scrolls, 0);
    slider.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(slider.value(), 5);
    EXPECT_EQ(scrolls, 1);
    // An action that cannot move the value raises nothing, and leaves no pending scroll.
    slider.setValue(10);
    slider.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    slider.setValue(3);
    EXPECT_EQ(scrolls, 1);
}

} // namespace
} // namespace kestrova::test
