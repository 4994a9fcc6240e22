// The stopwatch on the window with real players: a frame's time at the video's own rate.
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
