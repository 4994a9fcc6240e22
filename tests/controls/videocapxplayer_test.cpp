#include "controls/videocapxplayer.h"

#include "controls/fullscreenview.h"

#include "controls/syntheticframesource.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrova;
using kestrova::test::barCodeFrame;
using kestrova::test::readFrameIndex;
using kestrova::test::kPatienceMs;
using kestrova::test::waitUntil;
using kestrova::test::SyntheticFrameSource;
using kestrova::test::SyntheticStats;

namespace {

// A player over synthetic sources; a name containing "missing" fails to open.
class PlayerTest : public ::testing::Test {
protected:
    void open(qint64 frameCount, qint64 durationMs, std::chrono::milliseconds decodeTime = {},
              const QString& soundFile = QString())
    {
        info = {frameCount, durationMs, 320, 240, frameCount * 1000.0 / durationMs, !soundFile.isEmpty()};
        this->decodeTime = decodeTime;
        ASSERT_EQ(player.OpenFile(soundFile.isEmpty() ? "clip.avi" : soundFile), 0);
    }
    int shownIndex() const { return readFrameIndex(player.CurrentPicture()); }

    std::shared_ptr<SyntheticStats> stats = std::make_shared<SyntheticStats>();
    FrameSourceInfo info;
    std::chrono::milliseconds decodeTime{0};
    VideoCapXPlayer player{nullptr, [this](const QString& path, QString* error) -> std::unique_ptr<FrameSource> {
                               if (path.contains("missing")) {
                                   *error = "cannot open";
                                   return nullptr;
                               }
                               return std::make_unique<SyntheticFrameSource>(info, stats, decodeTime);
                           }};
};

} // namespace

// Frame round(ms x N / D) clamped to the video, at time i x D / N rounded half to even; the
// second and third rows have N and D that don't divide evenly.
TEST_F(PlayerTest, SeekShowsTheFrameForTheTime)
{
    struct Case {
        qint64 frames, durationMs;
        double ms;
        int frame;
        long positionMs;
    };
    const Case cases[] = {
        {10, 1000, 149, 1, 100}, {10, 1000, 150, 2, 200}, {10, 1000, 250, 2, 200}, // half to even
        {7, 1000, 500, 4, 571},  {3, 1000, 600, 2, 667},  {3, 1000, 400, 1, 333},
        {8, 100, 12, 1, 12},     {8, 100, 37, 3, 38},     // 12.5 ms -> 12, 37.5 ms -> 38
        {10, 1000, 5000, 9, 900}, {10, 1000, -40, 0, 0},  // past the end, before the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames in " << c.durationMs << " ms, seek " << c.ms);
        open(c.frames, c.durationMs);
        player.SeekToMs(c.ms);
        EXPECT_EQ(player.CurrentFrame(), c.frame);
        EXPECT_EQ(shownIndex(), c.frame);
        EXPECT_EQ(player.PositionMs(), c.positionMs);
        EXPECT_EQ(player.FrameCount(), c.frames);
        EXPECT_EQ(player.DurationMs(), c.durationMs);
    }
}

// Steps move one frame and stay on the last; the frame already shown is never decoded again.
TEST_F(PlayerTest, StepsAndRepeatedSeeksDecodeOnlyNewFrames)
{
    open(3, 120);
    EXPECT_EQ(shownIndex(), 0);
    player.StepFrame();
    player.StepFrame();
    EXPECT_EQ(player.CurrentFrame(), 2);
    EXPECT_EQ(shownIndex(), 2);
    EXPECT_EQ(player.PositionMs(), 80);
    const int decodes = stats->decodes;
    player.StepFrame();
    player.SeekToMs(80);
    player.setFlipMode(-1);
    EXPECT_EQ(player.CurrentFrame(), 2);
    EXPECT_EQ(stats->decodes, decodes);
    EXPECT_EQ(player.CurrentPicture(), barCodeFrame(2, 320, 240).mirrored(true, false));
}

TEST_F(PlayerTest, FailedOpenClosesThePreviousFile)
{
    open(10, 1000);
    player.SeekToMs(500);
    for (const QString name : {"missing.avi", ""}) {
        SCOPED_TRACE(name.toStdString());
        open(10, 1000);
        EXPECT_EQ(player.OpenFile(name) < 0, !name.isEmpty());
        long width = -1, height = -1;
        player.GetVideoSize(width, height);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        EXPECT_EQ(player.FrameCount(), 0);
        EXPECT_EQ(player.DurationMs(), 0);
        EXPECT_EQ(player.CurrentFrame(), 0);
        EXPECT_TRUE(player.CurrentPicture().isNull());
        player.StepFrame(); // harmless with nothing open
        player.Play();
        EXPECT_FALSE(player.isPlaying());
    }
}

// A line drawn on the key colour changes exactly the line's pixels, wherever the overlay sits;
// the key is a 0xBBGGRR number.
TEST_F(PlayerTest, OverlayKeysOutItsTransparentColour)
{
    struct Case {
        int x, y;
        QColor background;
        long key;
    };
    const Case cases[] = {{20, 40, Qt::white, 0xFFFFFF}, {-15, 40, Qt::white, 0xFFFFFF}, {300, 200, Qt::blue, 0xFF0000}};
    open(10, 1000);
    player.SeekToMs(300);
    const QImage plain = player.CurrentPicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "overlay at " << c.x << ", " << c.y);
        QImage overlay(100, 50, QImage::Format_RGB32);
        overlay.fill(c.background);
        QImage expected = plain;
        for (int x = 10; x < 60; ++x) {
            overlay.setPixel(x, 30, qRgb(255, 0, 0));
            if (QRect(QPoint(), plain.size()).contains(c.x + x, c.y + 30))
                expected.setPixel(c.x + x, c.y + 30, qRgb(255, 0, 0));
        }
        player.SetOverlayBitmap(overlay, c.x, c.y, c.key);
        EXPECT_EQ(player.CurrentPicture(), expected);
        player.setProcessingMode(0);
        EXPECT_EQ(player.CurrentPicture(), plain);
        player.setProcessingMode(1);
    }
    player.SetOverlayBitmap(QImage(), 0, 0, 0xFFFFFF);
    EXPECT_EQ(player.CurrentPicture(), plain);
}

// Raw mode shows the bare frame: no flip, and the source's deinterlace off.
TEST_F(PlayerTest, RawModeBypassesTheProcessingPath)
{
    open(10, 1000);
    player.setDeinterlace(1);
    player.setFlipMode(-2);
    EXPECT_TRUE(stats->deinterlace);
    EXPECT_EQ(player.CurrentPicture(), barCodeFrame(0, 320, 240).mirrored(false, true));
    player.setProcessingMode(0);
    EXPECT_FALSE(stats->deinterlace);
    EXPECT_EQ(player.CurrentPicture(), barCodeFrame(0, 320, 240));
    player.setProcessingMode(1);
    EXPECT_TRUE(stats->deinterlace);
}

// A text slot is drawn in its colour near its place; replacing or emptying it removes the old text.
TEST_F(PlayerTest, TextSlotsAreDrawnReplacedAndCleared)
{
    open(10, 1000);
    const QImage plain = player.CurrentPicture();
    const auto changedArea = [&] {
        QRect area;
        const QImage picture = player.CurrentPicture();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != plain.pixel(x, y)) {
                    EXPECT_EQ(picture.pixel(x, y), qRgb(255, 0, 0));
                    area |= QRect(x, y, 1, 1);
                }
        return area;
    };
    player.SetTextOverlay(1, "Hi", 100, 120, "DejaVu Sans", 20, 0x0000FF, 1);
    const QRect first = changedArea();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(QRect(100, 120, 60, 40).contains(first)) << first.x() << "," << first.y();
    player.SetTextOverlay(2, "Yo", 10, 180, "DejaVu Sans", 20, 0x0000FF, 0); // disabled
    player.SetTextOverlay(1, "Hi", 200, 30, "DejaVu Sans", 20, 0x0000FF, 1);
    EXPECT_EQ(changedArea(), first.translated(100, -90));
    player.SetTextOverlay(1, "", 0, 0, "", 0, 0, 1);
    EXPECT_EQ(player.CurrentPicture(), plain);
}

// Slot texts read at their point size on the screen: on a video shown at a third of its size
// they are drawn three times as large on the frame, and a new shown size draws them anew.
TEST_F(PlayerTest, TextSlotsKeepTheirSizeOnTheScreen)
{
    info = {10, 1000, 1920, 1080, 10.0, false};
    ASSERT_EQ(player.OpenFile("hd.avi"), 0);
    player.SetTextOverlay(21, "88", 100, 100, "DejaVu Sans", 17, 0x0000FF, -1);
    const auto textHeight = [&] {
        const QImage picture = player.CurrentPicture();
        int first = -1, last = -1;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 100; x < 700; ++x)
                if (picture.pixel(x, y) == qRgb(255, 0, 0)) {
                    last = y;
                    first = first < 0 ? y : first;
                    break;
                }
        return last - first + 1;
    };
    QFont font("DejaVu Sans");
    font.setPixelSize(23);   // 17 points at 96 dpi
    const int onScreen = QFontMetrics(font).tightBoundingRect("88").height();
    for (const QSize shown : {QSize(1920, 1080), QSize(640, 360), QSize(960, 540)}) {
        player.resize(shown);
        const double scale = 1080.0 / shown.height();
        EXPECT_NEAR(textHeight() / scale, onScreen, 2) << shown.width();
    }
}

TEST_F(PlayerTest, DisplaySizeIsClampedAndWrittenBack)
{
    const std::pair<QSize, QSize> cases[] = {{{640, 480}, {640, 480}}, {{-5, 100000}, {0, 8192}}, {{0, 0}, {0, 0}}};
    open(10, 1000);
    for (const auto& [asked, expected] : cases) {
        long width = asked.width(), height = asked.height();
        player.SetDisplaySize(width, height);
        EXPECT_EQ(QSize(int(width), int(height)), expected);
        EXPECT_EQ(player.CurrentPicture().size(), QSize(320, 240)); // the picture stays native
    }
}

TEST_F(PlayerTest, MouseEventsComeInTwips)
{
    player.resize(200, 100);
    QSignalSpy down(&player, &VideoCapX::MouseDown);
    QSignalSpy up(&player, &VideoCapX::MouseUp);
    QTest::mouseClick(&player, Qt::LeftButton, {}, QPoint(10, 20));
    ASSERT_EQ(down.count(), 1);
    ASSERT_EQ(up.count(), 1);
    EXPECT_EQ(down[0], (QVariantList{1, 0, 150.0f, 300.0f}));
    EXPECT_EQ(up[0], (QVariantList{1, 0, 150.0f, 300.0f}));
}

// --- Native play ----------------------------------------------------------------------------

// Ten frames at 100 ms play in no less than their second, in order, and end on the last frame
// with one PlayEnded. (A busy machine may skip frames to keep time, so which ones the watcher
// sees in between is not tested.)
TEST_F(PlayerTest, PlayRunsToTheEndOnce)
{
    open(10, 1000, std::chrono::milliseconds(3));
    QSignalSpy ended(&player, &VideoCapX::PlayEnded);
    QList<int> shown{0};
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (shownIndex() != shown.last())
            shown << shownIndex();
    });
    watch.start(5);
    QElapsedTimer wall;
    wall.start();
    player.Play();
    ASSERT_TRUE(ended.wait(kPatienceMs));
    const qint64 elapsed = wall.elapsed();
    QTest::qWait(300);
    EXPECT_EQ(shown.first(), 0);
    EXPECT_EQ(shown.last(), 9);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()) && !shown.contains(-1)) << shown.size();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_GE(elapsed, 950);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.CurrentFrame(), 9);
    EXPECT_EQ(shownIndex(), 9);
    EXPECT_FALSE(stats->overlapped);
}

// At half rate the last three frames take twice their 300 ms.
TEST_F(PlayerTest, RateStretchesPlay)
{
    open(10, 1000);
    player.SeekToMs(700);
    player.SetRate(0.5);
    QSignalSpy ended(&player, &VideoCapX::PlayEnded);
    QElapsedTimer wall;
    wall.start();
    player.Play();
    ASSERT_TRUE(ended.wait(kPatienceMs));
    EXPECT_GE(wall.elapsed(), 580);
    EXPECT_EQ(player.CurrentFrame(), 9);
}

TEST_F(PlayerTest, RateIsClampedToNativePlay)
{
    const std::pair<double, double> cases[] = {{0.5, 0.5}, {0.01, 0.1}, {-1, 0.1}, {4, 1.0}, {1.0, 1.0}};
    for (const auto& [asked, kept] : cases) {
        player.SetRate(asked);
        EXPECT_DOUBLE_EQ(player.rate(), kept) << asked;
    }
}

TEST_F(PlayerTest, PauseKeepsThePosition)
{
    open(10, 1000, std::chrono::milliseconds(3));
    QSignalSpy ended(&player, &VideoCapX::PlayEnded);
    player.Play();
    ASSERT_TRUE(waitUntil([&] { return player.CurrentFrame() >= 2; }));
    player.Pause();
    const double paused = player.CurrentFrame();
    ASSERT_LT(paused, 9) << "played to the end before the pause";
    QTest::qWait(300);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.CurrentFrame(), paused);
    EXPECT_EQ(shownIndex(), paused);
    EXPECT_EQ(player.PositionMs(), long(paused) * 100);
    EXPECT_EQ(ended.count(), 0);
}

// A seek while playing shows its frame at once and plays on from there, sharing the source
// with the worker one call at a time.
TEST_F(PlayerTest, SeekWhilePlayingPlaysOnFromThere)
{
    open(20, 1000, std::chrono::milliseconds(5));
    QSignalSpy ended(&player, &VideoCapX::PlayEnded);
    player.Play();
    ASSERT_TRUE(waitUntil([&] { return player.CurrentFrame() >= 1; }));
    player.SeekToMs(800);
    EXPECT_EQ(player.CurrentFrame(), 16);
    EXPECT_EQ(shownIndex(), 16);
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(ended.wait(kPatienceMs));
    QTest::qWait(100);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(player.CurrentFrame(), 19);
    EXPECT_FALSE(stats->overlapped);
}

// Play starts from the shown frame: from the last one it ends after that frame's time.
TEST_F(PlayerTest, PlayFromTheLastFrameEndsAtOnce)
{
    open(10, 1000);
    player.SeekToMs(5000);
    QSignalSpy ended(&player, &VideoCapX::PlayEnded);
    player.Play();
    EXPECT_EQ(ended.count(), 0); // queued, never from inside Play
    ASSERT_TRUE(ended.wait(kPatienceMs));
    EXPECT_EQ(player.CurrentFrame(), 9);
}

// Sound follows play at the normal rate with whatever output the machine has, or none; muting,
// other rates and a device index that does not exist never stop the pictures.
TEST_F(PlayerTest, PlaysWithSoundOrSilently)
{
    QTemporaryDir dir;
    const QString tone = dir.filePath("tone.wav");
    kestrova::test::runAndRead("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", "sine=duration=1", tone});
    ASSERT_TRUE(QFileInfo(tone).isFile());
    open(10, 1000, {}, tone);
    QSignalSpy ended(&player, &VideoCapX::PlayEnded);
    player.setAudioDeviceIndex(99);
    player.Play();
    QTest::qWait(150);
    player.SetMute(-1);
    player.SeekToMs(400);
    player.SetRate(0.5);
    player.SetRate(1.0);
    player.SetMute(0);
    player.setAudioDeviceIndex(-1);
    ASSERT_TRUE(ended.wait(kPatienceMs));
    EXPECT_EQ(player.CurrentFrame(), 9);
    player.Play();
    player.OpenFile(QString()); // closes while playing with sound
    EXPECT_FALSE(player.isPlaying());
}

namespace {

FullScreenView* fullScreenView()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* view = qobject_cast<FullScreenView*>(window); view && view->isVisible())
            return view;
    return nullptr;
}

// The frame index the view shows: its picture area, back at the video's size.
int indexShownBy(FullScreenView* view, QSize videoSize)
{
    const QImage screen = view->grab().toImage();
    QRect area(QPoint(), videoSize.scaled(screen.size(), Qt::KeepAspectRatio));
    area.moveCenter(screen.rect().center());
    return readFrameIndex(screen.copy(area).scaled(videoSize));
}

} // namespace

// Full screen shows the frames the control shows, frameless, until a click, Esc or FullScreen(0).
TEST_F(PlayerTest, FullScreenFollowsTheFramesUntilClosed)
{
    const std::pair<const char*, std::function<void(VideoCapXPlayer&, FullScreenView*)>> closers[] = {
        {"Esc", [](VideoCapXPlayer&, FullScreenView* view) { QTest::keyClick(view, Qt::Key_Escape); }},
        {"click", [](VideoCapXPlayer&, FullScreenView* view) { QTest::mouseClick(view, Qt::LeftButton); }},
        {"FullScreen(0)", [](VideoCapXPlayer& player, FullScreenView*) { player.FullScreen(0); }},
    };
    open(10, 1000);
    for (const auto& [how, close] : closers) {
        SCOPED_TRACE(how);
        player.SeekToMs(300);
        player.FullScreen(1);
        FullScreenView* view = fullScreenView();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isFullScreen());
        EXPECT_TRUE(view->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(indexShownBy(view, {320, 240}), 3);
        player.StepFrame();
        EXPECT_EQ(indexShownBy(view, {320, 240}), 4);
        close(player, view);
        EXPECT_EQ(fullScreenView(), nullptr);
    }
    player.FullScreen(0); // nothing to close
}
