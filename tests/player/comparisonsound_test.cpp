// The comparison's right-hand player, looping on its own between its marks in the real window
// with the real players, sounds every pass whole, in step with its pictures and with no gap. What
// it plays is recorded from the monitor of a sink of the test's own; without a sound server
// there is nothing to hear.
#include "app/formfixture.h"
#include "controls/audioplayback.h"
#include "support/soundmonitor.h"
#include "support/waiting.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <QTimer>

namespace kestrova::test {
namespace {

class ComparisonSound : public StartedForm {};

TEST_F(ComparisonSound, TheRightPlayerLoopingOnItsOwnSoundsEveryPassWithNoGap)
{
    if (audioOutputNames().isEmpty() || !MonitorRecording::available())
        GTEST_SKIP() << "no sound server answers here, or no parecord to hear what it plays";
    const OwnNullSink sink("right");
    if (sink.module.isEmpty())
        GTEST_SKIP() << "the sound server took no sink of the test's own";
    ASSERT_TRUE(waitUntil([&] { return outputIndexOf(sink.name) >= 0; })) << "the test's sink is not listed";
    QTemporaryDir dir;
    beeps::make(dir.filePath("left.avi"));
    beeps::make(dir.filePath("right.avi"));

    form1& w = start();
    w.Sound->setChecked(true);
    w.dlg.FileName = dir.filePath("left.avi");
    w.loadNewFile();
    w.openRightVideo(dir.filePath("right.avi"));
    ASSERT_TRUE(w.VideoCapX3->Visible());
    w.dualLock->setChecked(false);
    w.markout -= 5;   // the left player's end of file would start both again
    while (w.vcxRate < 1.0 - 1e-9)
        w.increasePlaybackRate();
    if (w.playing)
        w.Pause_Click();
    for (VideoCapX* player : {w.VideoCapX1, w.VideoCapX3}) {
        player->Pause();   // raising the rates plays them
        player->SeekToMs(0);
    }
    chooseOutput(sink.name, [&](long index) { w.VideoCapX3->setAudioDeviceIndex(index); });
    MonitorRecording recording(sink.name);
    ASSERT_TRUE(waitUntil([&] { return recording.seconds() > 0 || recording.failed(); }));
    ASSERT_FALSE(recording.failed()) << "parecord did not record the sink's monitor";

    constexpr int kPasses = 3;
    int pass = 0;
    double last = 0;
    beeps::ShownFrames shown(kPasses);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const double frame = w.VideoCapX3->CurrentFrame();
        if (frame < last)
            ++pass;   // wrapped round to Mark In
        last = frame;
        if (pass < kPasses)
            shown.see(pass, frame);
    });
    watch.start(2);
    const long underflows = kestrova::soundUnderflowsForTests();
    w.Pause_Click();
    ASSERT_TRUE(waitUntil([&] { return pass >= kPasses; }));
    w.Pause_Click();
    watch.stop();
    const double endedAt = recording.seconds();
    ASSERT_TRUE(waitUntil([&] { return recording.seconds() >= endedAt + 2.5 || recording.failed(); }));
    beeps::expectWholeInStepAndGapless(recording.soundStarts().mid(0, kPasses * beeps::kCount), shown, kPasses, underflows);
}

} // namespace
} // namespace kestrova::test
