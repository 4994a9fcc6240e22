// The Film Canister on the main window, driven through its handlers: loading the marked range of
// a real clip whose frames carry their index, with what the left player lays over its frames,
// a folder of pictures with no video, playback by Timer1 ticks in the loop modes, the speed
// ladder, and the film strip.
#include "app/formfixture.h"
#include "app/hiddenlists.h"
#include "app/msgform.h"
#include "app/panelholder.h"
#include "controls/fakevideocapx.h"
#include "controls/framesource.h"
#include "drawing/stopwatch.h"
#include "drawing/textform.h"
#include "player/scrollselection.h"
#include "support/testvideo.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace kestrova::test {
namespace {

// 60 frames of 320 x 240 at 25 fps; the fake left player reports the same.
TestClip canisterClip()
{
    return {"canister_index", "avi", 320, 240, "25", 60, {"-c:v", "mjpeg", "-q:v", "2"}};
}

// A picture with the same bar code as the clip's frames.
QImage barCodePicture(int index)
{
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    QPainter p(&picture);
    for (int b = 0; b < 8; ++b)
        p.fillRect(b * 16, 0, 16, 16, (index >> b) & 1 ? Qt::white : Qt::black);
    return picture;
}

int indexOf(const QLabel* label) { return readFrameIndex(label->pixmap().toImage()); }

// Counts how often a window is shown.
struct ShowCounter : QObject {
    explicit ShowCounter(QWidget* window) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Show;
        return false;
    }
    int count = 0;
};

class CanisterForm : public StartedForm {
protected:
    // Marks and skip factor set on Video Analysis, then the Film Canister entered.
    void enterCanister(double markin, double markout, int skip)
    {
        form->Option1[1]->click();
        form->markin = markin;
        form->markout = markout;
        form->FilmSkipScroll->setValue(51 - skip);
        form->Option1[0]->click();
    }

    // The video frames the canister's slots hold, read from their pictures.
    std::vector<int> slotFrames() const
    {
        std::vector<int> frames;
        for (int i = 0; i < form->fsnumframes; ++i)
            frames.push_back(readFrameIndex(form->canister.picture(i)));
        return frames;
    }
};

// The left player is a stand-in whose pictures carry the shown frame's index.
class CanisterWindow : public CanisterForm {
protected:
    void SetUp() override
    {
        form1::playerFactory = [](QWidget* parent) -> VideoCapX* { return new FakeVideoCapX(parent); };
        StartedForm::SetUp();
        start();
        form->BrowseOrNot->setChecked(false);
    }
    void TearDown() override
    {
        StartedForm::TearDown();
        form1::playerFactory = nullptr;
    }

    FakeVideoCapX& left() { return *static_cast<FakeVideoCapX*>(form->VideoCapX1); }

    void openClip()
    {
        const QString clip = makeTestClip(canisterClip());
        ASSERT_FALSE(clip.isEmpty());
        left().script = {60, 2400, 320, 240};
        form->dlg.FileName = clip;
        form->loadNewFile();
    }

    // Runs n ticks of a running canister and returns the canister frames shown.
    std::vector<int> play(int ticks)
    {
        std::vector<int> shown;
        for (int i = 0; i < ticks; ++i) {
            EXPECT_TRUE(form->Timer1->isActive());
            form->Timer1_Timer();
            shown.push_back(form->HScroll1->value());
            EXPECT_EQ(form->kitetailindex, shown.back());
            EXPECT_EQ(indexOf(form->Image1), 10 + shown.back()) << "the picture follows the slider";
        }
        return shown;
    }

    // Presses the range button with the slider at `frame`.
    void rangeAt(int frame)
    {
        form->HScroll1->setValue(frame);
        form->HScroll1_scroll();
        form->AutoReverse->click();
    }
};

TEST_F(CanisterWindow, EnteringThePanelLoadsTheMarkedRangeAtTheSkipFactor)
{
    openClip();
    const struct {
        double markin, markout;
        int skip;
        std::vector<int> frames;
    } cases[] = {
        {0, 9, 3, {0, 3, 6, 9}},
        {10, 29, 1, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}},
        {40, 80, 7, {40, 47, 54}},   // never past the video's last frame (59)
    };
    const QString caption = form->windowTitle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skip);
        enterCanister(c.markin, c.markout, c.skip);
        ASSERT_EQ(form->SStab->Tab(), 0);
        const int n = int(c.frames.size());
        EXPECT_EQ(form->fsnumframes, n);
        EXPECT_EQ(form->filmStripCount, n);
        EXPECT_EQ(slotFrames(), c.frames);
        EXPECT_EQ(indexOf(form->Image1), c.frames[0]);
        EXPECT_FALSE(form->Image1->isHidden());
        EXPECT_EQ(form->HScroll1->maximum(), n - 1);
        EXPECT_EQ(form->HScroll1Selection->selLength(), n - 1);
        EXPECT_EQ(form->autoreverseStop, n - 1);
        EXPECT_EQ(form->FilmSkip->text(), " " + QString::number(c.skip));
        EXPECT_EQ(form->foldername->text(), QString("Film Canister:  %1 frames.").arg(n));
        EXPECT_EQ(form->PlayerSpeed->text(), "Player speed = ~31.25fps");
        EXPECT_EQ(form->windowTitle(), caption);
        // The load leaves the left player on Mark In.
        EXPECT_EQ(left().CurrentFrame(), c.markin);
        EXPECT_EQ(form->Slider1->value(), c.markin);
        EXPECT_TRUE(form->canister.picture(n).isNull()) << "no slot past the range";
    }
    EXPECT_TRUE(hooks->messages.isEmpty());

    // The load shows no progress window and runs to its end: nothing can cancel it.
    hooks->cancelProgress = true;
    ShowCounter progressShown(form->msgForm());
    enterCanister(0, 9, 1);
    EXPECT_EQ(form->fsnumframes, 10);
    EXPECT_EQ(form->HScroll1->maximum(), 9);
    EXPECT_EQ(form->windowTitle(), caption);
    EXPECT_EQ(progressShown.count, 0);
}

// The real left player with the clip: it composes drawings, text slots, the stopwatch and flip
// over the frames it decodes.
class CanisterThroughPlayer : public CanisterForm {
protected:
    void SetUp() override
    {
        StartedForm::SetUp();
        start();
        form->BrowseOrNot->setChecked(false);
    }

    void openClip()
    {
        const QString clip = makeTestClip(canisterClip());
        ASSERT_FALSE(clip.isEmpty());
        // Drawings are placed in the player's own pixels: keep the video at its size.
        if (form->AutoZoomMenu->isChecked())
            form->AutoZoomMenu_Click();
        form->dlg.FileName = clip;
        form->loadNewFile();
        bare = openFrameSource(clip);
        ASSERT_TRUE(bare);
    }

    // What the left player shows on `frame` when the user moves there.
    QImage shownAt(int frame)
    {
        form->Slider1->setValue(frame);
        form->Slider1_Scroll();
        return form->VideoCapX1->CurrentPicture().convertToFormat(QImage::Format_RGB32);
    }

    // A left-button drag on the left player in its own pixels, as its mouse signals report it.
    static void drag(form1& w, QPoint from, QPoint to)
    {
        emit w.VideoCapX1->MouseDown(1, 0, from.x() * 15.f, from.y() * 15.f);
        emit w.VideoCapX1->MouseMove(1, 0, to.x() * 15.f, to.y() * 15.f);
        emit w.VideoCapX1->MouseUp(1, 0, to.x() * 15.f, to.y() * 15.f);
    }

    static int differingPixels(const QImage& a, const QImage& b, QRect area)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }

    std::unique_ptr<FrameSource> bare;   // the clip's frames as decoded, nothing laid over them
};

constexpr QRgb kGreen = 0xFF00FF00;   // the start drawing colour

TEST_F(CanisterThroughPlayer, VideoPicturesCarryWhatTheLeftPlayerShows)
{
    const QRect whole(0, 0, 320, 240);
    const struct {
        const char* name;
        std::function<void(form1&)> onAnalysis;   // before the canister is entered
        std::function<void(form1&)> onCanister;   // then, on the canister panel
        QRect changed;        // where the pictures differ from the bare frames; empty: nowhere
        bool mirrored;        // the bar code reads right to left
        QPoint green;         // a pixel of a drawn line; (-1, -1): none
    } cases[] = {
        {"line", [](form1& w) { w.LineMenu_Click(); drag(w, {40, 100}, {280, 100}); }, {},
         QRect(40, 95, 241, 11), false, {160, 100}},
        {"text slot",
         [](form1& w) { w.VideoCapX1->SetTextOverlay(17, "SPEED IN MPH = 103.1", 10, 150, "Arial", 16, 0x0000FF, 1); },
         {}, QRect(10, 150, 300, 60), false, {-1, -1}},
        {"flipped", [](form1& w) { w.Flip_Click(); }, {}, whole, true, {-1, -1}},
        // Raw mode, chosen on the canister panel and loaded again: bare frames, no line.
        {"raw mode", [](form1& w) { w.LineMenu_Click(); drag(w, {40, 100}, {280, 100}); },
         [](form1& w) {
             w.dontusefilter->setChecked(true);
             w.LoadCan_Click();
         },
         QRect(), false, {-1, -1}},
    };
    const std::vector<int> frames{10, 13, 16, 19};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        form->BrowseOrNot->setChecked(false);
        openClip();
        form->Option1[1]->click();
        c.onAnalysis(*form);
        enterCanister(10, 19, 3);
        if (c.onCanister)
            c.onCanister(*form);
        ASSERT_EQ(form->SStab->Tab(), 0);
        ASSERT_EQ(form->fsnumframes, 4);
        EXPECT_EQ(form->Slider1->value(), 10) << "the left player is back on Mark In";
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            const QImage picture = form->canister.picture(k);
            ASSERT_EQ(picture.size(), QSize(320, 240));
            EXPECT_EQ(readFrameIndex(c.mirrored ? picture.mirrored(true, false) : picture), frames[size_t(k)]);
            const QImage frame = bare->frame(frames[size_t(k)]);
            if (c.changed.isEmpty()) {
                EXPECT_EQ(differingPixels(picture, frame, whole), 0);
            } else {
                EXPECT_GT(differingPixels(picture, frame, c.changed), 0);
            }
            if (c.green.x() >= 0) {
                EXPECT_EQ(picture.pixel(c.green), kGreen);
            }
            EXPECT_EQ(differingPixels(picture, shownAt(frames[size_t(k)]), whole), 0) << "as the player shows it";
        }
    }
}

TEST_F(CanisterThroughPlayer, StopwatchTickedOnThePanelGivesEachPictureItsFramesTime)
{
    openClip();
    enterCanister(10, 19, 3);
    ASSERT_EQ(form->fsnumframes, 4);
    ASSERT_FALSE(form->StopWatch->isChecked());
    const QImage before = form->canister.picture(2);
    form->StopWatch->click();   // reloads the canister
    ASSERT_EQ(form->fsnumframes, 4);
    EXPECT_EQ(slotFrames(), (std::vector<int>{10, 13, 16, 19}));
    EXPECT_EQ(form->Slider1->value(), 10);
    EXPECT_EQ(form->textForm()->TimerText->text(), "0.000s") << "the stopwatch is back on Mark In";
    EXPECT_GT(differingPixels(form->canister.picture(2), before, QRect(0, 0, 320, 240)), 0);

    const QString firstTime = stopwatchText(10, 10, form->frameLenMS);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const int frame = 10 + 3 * k;
        const QImage picture = form->canister.picture(k);
        // The picture of that frame with that frame's time ...
        EXPECT_EQ(differingPixels(picture, shownAt(frame), QRect(0, 0, 320, 240)), 0);
        EXPECT_EQ(form->textForm()->TimerText->text(), stopwatchText(frame, 10, form->frameLenMS));
        if (k == 0)
            continue;
        // ... and not with Mark In's time.
        TextForm::setText(form->textForm()->TimerText, firstTime);
        form->refreshPicturebox();
        EXPECT_GT(differingPixels(picture, form->VideoCapX1->CurrentPicture(), QRect(0, 0, 320, 240)), 0);
    }
}

// While the canister loads (the window is painted once before the load holds it), the status
// bar counts no frame the canister does not hold.
TEST_F(CanisterWindow, StatusBarCountsNoFrameBeyondTheCanisterWhileItLoads)
{
    openClip();
    QString duringLoad;
    QTimer::singleShot(0, form.get(), [&] { duringLoad = form->foldername->text(); });
    enterCanister(0, 9, 3);
    EXPECT_EQ(duringLoad, "Film Canister:  0 frames.");
    EXPECT_EQ(form->foldername->text(), "Film Canister:  4 frames.");
}

TEST_F(CanisterWindow, PicturesLoadWithNoVideoOpenAsAFilmStrip)
{
    QTemporaryDir dir;
    const QStringList names{"c.jpg", "a.jpg", "B.JPG", "d.bmp"};
    const int indexes[] = {3, 1, 2, 4};
    for (int i = 0; i < names.size(); ++i)
        ASSERT_TRUE(barCodePicture(indexes[i]).save(dir.filePath(names[i]), nullptr, 100));
    // With no video the canister panel shows only while the canister is not stale.
    form->somethingchanged = false;
    form->Option1[0]->click();
    ASSERT_EQ(form->SStab->Tab(), 0);
    left().calls.clear();

    hooks->fileAnswers = {dir.filePath("a.jpg")};
    form->LoadPics_Click();
    ASSERT_EQ(hooks->dialogs.size(), 1);
    EXPECT_EQ(hooks->dialogs[0].title, "Load pictures into Film Canister");
    EXPECT_EQ(form->fsnumframes, 3);   // every .jpg of the folder in name order, not the .bmp
    EXPECT_EQ(slotFrames(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(form->filmStripMode);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(form->FilmStrip[size_t(i)]->isHidden()) << i;
    EXPECT_TRUE(form->FilmStrip[3]->isHidden());
    EXPECT_TRUE(form->Image1->isHidden());
    EXPECT_TRUE(hooks->messages.isEmpty());
    EXPECT_EQ(form->lastVideoFile, "");
    // The pictures are not read through the left player: it is neither stepped nor given a file
    // (the film strip display only puts it on Mark In).
    for (const QString& call : left().calls)
        EXPECT_TRUE(call == "Pause" || call == "SeekToMs(0)") << call.toStdString();
    EXPECT_EQ(form->File1->Pattern, "*.jpg");

    // A cancelled dialog loads from the video, and there is none: the message, and the Video
    // Analysis panel, which empties the canister.
    form->LoadPics_Click();
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text, "You must open or record a video file first");
    EXPECT_EQ(form->SStab->Tab(), 1);
    EXPECT_EQ(form->fsnumframes, 0);

    // With a video open, a cancelled dialog loads the marked range as a film strip.
    openClip();
    enterCanister(0, 4, 1);
    form->VideoMenu_Click();
    ASSERT_FALSE(form->filmStripMode);
    form->somethingchanged = true;
    form->LoadPics_Click();
    EXPECT_EQ(hooks->messages.size(), 1);
    EXPECT_TRUE(form->filmStripMode);
    EXPECT_EQ(slotFrames(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(form->FilmStrip[4]->isHidden());
}

TEST_F(CanisterWindow, PlaysLoopsAndRunsBackAndForthWithinTheRange)
{
    openClip();
    enterCanister(10, 29, 1);   // canister frame k is video frame 10 + k
    ASSERT_EQ(form->fsnumframes, 20);
    EXPECT_EQ(form->rangeImage, RangeButtonImage::MarkAllImage);
    rangeAt(0);   // Mark All -> whole canister
    rangeAt(5);   // Mark In at 5
    rangeAt(9);   // Mark Out at 9: loop 5 .. 9
    EXPECT_EQ(form->DoAutoReverse, 2);
    EXPECT_EQ(form->HScroll1Selection->selStart(), 5);
    EXPECT_EQ(form->HScroll1Selection->selLength(), 4);

    form->Pause_Click();
    ASSERT_TRUE(form->playing);
    EXPECT_EQ(play(6), (std::vector<int>{5, 6, 7, 8, 9, 5}));
    EXPECT_EQ(form->foldername->text(), "Film Canister:  6 of  20 frames.");

    // Back and forth turns on the range ends and never leaves the range.
    form->Pause_Click();
    rangeAt(9);
    EXPECT_EQ(form->DoAutoReverse, 3);
    form->Pause_Click();
    EXPECT_EQ(play(10), (std::vector<int>{8, 7, 6, 5, 6, 7, 8, 9, 8, 7}));
    // Even at the fastest interval.
    for (int i = 0; i < 8; ++i)
        form->Faster->click();
    EXPECT_EQ(form->Timer1->interval(), 1);
    for (int frame : play(12))
        EXPECT_TRUE(frame >= 5 && frame <= 9) << frame;

    // A drag of the slider by the user stops the canister.
    form->HScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_FALSE(form->playing);
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->kitetailindex, form->HScroll1->value());
}

TEST_F(CanisterWindow, StepsByHandHoldAStepAndChangeSpeed)
{
    openClip();
    enterCanister(10, 29, 1);
    form->HScroll1->setValue(4);
    form->HScroll1_scroll();

    // Stopped: Faster and Slower step one frame.
    form->Faster->click();
    EXPECT_EQ(form->HScroll1->value(), 5);
    EXPECT_EQ(indexOf(form->Image1), 15);
    form->Slower->click();
    form->Slower->click();
    EXPECT_EQ(form->HScroll1->value(), 3);
    EXPECT_EQ(indexOf(form->Image1), 13);
    EXPECT_TRUE(form->forwardMotion);
    // A single step by hand never wraps at the range end.
    form->HScroll1->setValue(19);
    form->HScroll1_scroll();
    form->Faster->click();
    EXPECT_EQ(form->HScroll1->value(), 19);

    // The Save command's hold: the next tick stays, the one after moves.
    form->HScroll1->setValue(3);
    form->HScroll1_scroll();
    form->Pause_Click();
    form->canisterHoldStep = true;
    EXPECT_EQ(play(2), (std::vector<int>{3, 4}));
    EXPECT_FALSE(form->canisterHoldStep);

    // Running: the interval halves down to 1 ms, then frames are skipped, then strided.
    const struct { int interval; QString speed; bool skipping; } ladder[] = {
        {16, "Player speed = ~62.50fps", false}, {8, "Player speed = ~125.00fps", false},
        {4, "Player speed = ~250.00fps", false}, {2, "Player speed = ~500.00fps", false},
        {1, "Player speed = ~1000.00fps", false}, {1, "Skipping every  5th frame", true},
    };
    for (const auto& step : ladder) {
        form->Faster->click();
        EXPECT_EQ(form->Timer1->interval(), step.interval);
        EXPECT_EQ(form->PlayerSpeed->text(), step.speed);
        EXPECT_EQ(form->FrameSkipping->isHidden(), !step.skipping);
        EXPECT_EQ(form->AutoReverse->isEnabled(), !step.skipping);
    }
    form->Slower->click();
    EXPECT_TRUE(form->FrameSkipping->isHidden());
    EXPECT_EQ(form->PlayerSpeed->text(), "Player speed = ~1000.00fps");
    form->Slower->click();
    EXPECT_EQ(form->Timer1->interval(), 2);
    // Stopping keeps the speed stage; the image sequencer display resets it.
    form->Pause_Click();
    EXPECT_EQ(form->Timer1->interval(), 2);
    form->VideoMenu->trigger();
    EXPECT_EQ(form->Timer1->interval(), 32);
}

TEST_F(CanisterWindow, FilmStripTilesNineFramesAndScrollsWithTheSlider)
{
    openClip();
    enterCanister(20, 28, 1);
    ASSERT_EQ(form->fsnumframes, 9);
    form->FilmStripMenu->trigger();
    EXPECT_TRUE(form->filmStripMode);
    EXPECT_TRUE(form->Image1->isHidden());
    EXPECT_FALSE(form->AutoReverse->isEnabled());
    EXPECT_EQ(form->FilmstripButton->toolTip(), "Display Canister as a Movie");
    const int windowWidth = form->frameGeometry().width();
    QPoint next(0, 0);
    for (int i = 0; i < 9; ++i) {
        const QLabel* slot = form->FilmStrip[size_t(i)];
        EXPECT_FALSE(slot->isHidden()) << i;
        EXPECT_EQ(indexOf(slot), 20 + i);
        // Left to right, a new row where the next one would pass the window's width.
        if (next.x() > 0 && next.x() + slot->width() > windowWidth + 1)
            next = QPoint(0, next.y() + slot->height());
        EXPECT_NEAR(slot->x(), next.x(), 1) << i;
        EXPECT_NEAR(slot->y(), next.y(), 1) << i;
        next.rx() = slot->x() + slot->width();
    }
    for (int i = 9; i <= 100; ++i)
        EXPECT_TRUE(form->FilmStrip[size_t(i)]->isHidden()) << i;

    // The strip starts at the slider's frame, except on the last two frames.
    form->HScroll1->setValue(3);
    form->HScroll1_scroll();
    EXPECT_EQ(form->firstFilmStripImage, 3);
    EXPECT_EQ(form->FilmStrip[3]->pos(), QPoint(0, 0));
    EXPECT_TRUE(form->FilmStrip[2]->isHidden());
    form->HScroll1->setValue(7);
    form->HScroll1_scroll();
    EXPECT_EQ(form->firstFilmStripImage, 3);
    // Faster on a stopped strip moves the slider on.
    form->HScroll1->setValue(4);
    form->HScroll1_scroll();
    form->Faster->click();
    EXPECT_EQ(form->firstFilmStripImage, 5);

    // The button goes back to the image sequencer.
    form->FilmstripButton->click();
    EXPECT_FALSE(form->filmStripMode);
    EXPECT_FALSE(form->Image1->isHidden());
    EXPECT_TRUE(form->FilmStrip[5]->isHidden());
}

} // namespace
} // namespace kestrova::test
