// The stopwatch on the window with real players: a frame's time at the video's own rate, and
// the time shown over the left video only, not over a comparison video opened beside it.
#include "drawing/hdform.h"

#include "app/settings.h"
#include "controls/videocapxplayer.h"
#include "drawing/textform.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace kestrova;

namespace {

class StopwatchWindow : public test::HdForm {
protected:
    // 100 frames at 30 fps: 3333 ms in whole ms.
    static QString thirtyFps()
    {
        return test::makeTestClip({"stopwatch_30fps_640x480", "mp4", 640, 480, "30", 100,
                                   {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"}});
    }
    // The stopwatch ticked with Mark In at 30 and the left video at frame 89.
    void stopwatchAt89(form1& w)
    {
        w.StopWatch->setChecked(true);
        w.markin = 30;
        w.Slider1->setValue(89);
        w.Slider1_Scroll();
    }
};

} // namespace

TEST_F(StopwatchWindow, ReadsFramesAtTheVideosOwnRate)
{
    form1& w = openVideo(thirtyFps(), {1400, 1000}, false);
    ASSERT_EQ(w.VideoCapX1->DurationMs(), 3333);
    stopwatchAt89(w);
    EXPECT_EQ(w.textForm()->TimerText->text(), QString("1.967s"));   // 59 frames at 30 fps
}

TEST_F(StopwatchWindow, TheLeftVideosTimeIsNotShownOverTheComparisonVideo)
{
    // A pair AutoZoom fits into a shown window: laying them out resizes the left player.
    const QString right = test::makeTestClip({"stopwatch_right_640x480", "avi", 640, 480, "25", 10, {"-c:v", "mjpeg"}});
    writeSetting("useBrowser", "False");
    form1& w = openVideo(thirtyFps(), {1366, 768}, true);
    w.show();
    stopwatchAt89(w);
    hooks->fileAnswers = {right};
    w.compare->setChecked(true);
    ASSERT_EQ(w.lastVideoFile3, right);
    ASSERT_EQ(int(w.VideoCapX3->CurrentFrame()), 0);

    // Nothing is drawn over the right half: the right player shows its frame 0 bare.
    VideoCapXPlayer bare;
    ASSERT_EQ(bare.OpenFile(right), 0);
    bare.SeekToMs(0);
    const QImage plain = bare.CurrentPicture().convertToFormat(QImage::Format_RGB32);
    const QImage shown = w.VideoCapX3->CurrentPicture().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), plain.size());
    int drawn = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            drawn += shown.pixel(x, y) != plain.pixel(x, y);
    EXPECT_EQ(drawn, 0) << "pixels drawn over the right video";
}
