/*
 * Closes the main window in several states and checks what is left afterwards: with its other
 * windows open, through the Exit menu, while a video with sound plays, and with its timers
 * running. Each test starts a form1 from its fixture, brings it into that state, then closes it
 * and reads the Unloaded count, the timers or the lock. A fresh InstanceLock on the same
 * lockfile.txt plays the part of the next start.
 */
#include "app/about.h"
#include "app/instancelock.h"
#include "app/msgform.h"
#include "app/pictureform.h"
#include "controls/videocapx.h"

#include "formfixture.h"
#include "player/playrate.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QAction>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

using namespace kestrova;

using Shutdown = test::StartedForm;

TEST_F(Shutdown, ClosingUnloadsEveryWindowAndReleasesTheLock)
{
    form1& w = start();
    w.show();
    w.aboutForm()->show();
    w.msgForm()->show();
    w.pictureForm();
    // The spy has to exist before close(), because it counts only signals sent after it was made.
    QSignalSpy unloaded(&w, &form1::Unloaded);
    w.close();
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_TRUE(w.unloading);
    EXPECT_FALSE(w.aboutForm()->isVisible());
    EXPECT_FALSE(w.msgForm()->isVisible());
    EXPECT_FALSE(w.isVisible());

    InstanceLock next;
    EXPECT_TRUE(next.acquire(test::dataFolder() + "/lockfile.txt"));
}

TEST_F(Shutdown, ExitMenuRunsTheSameStepsOnce)
{
    form1& w = start();
    QSignalSpy unloaded(&w, &form1::Unloaded);
    w.ExitMenu->trigger();
    // The menu has already unloaded the form, so this is a second unload; the count of 1 shows
    // that it sends no further signal.
    w.Form_Unload();
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_FALSE(w.folderLocked);
    InstanceLock next;
    EXPECT_TRUE(next.acquire(test::dataFolder() + "/lockfile.txt"));
}

// The real players: a video with sound plays it at the normal rate when the machine has an
// output, and closing then stops the sound with the window.
TEST_F(Shutdown, ClosingWhileAVideoPlaysWithSoundUnloadsOnce)
{
    QTemporaryDir dir;
    const QString video = test::makeTestClip({"shutdown_320x240", "avi", 320, 240, "25", 100, {"-c:v", "mjpeg", "-q:v", "3"}});
    const QString withSound = dir.filePath("with_sound.avi");
    // The tone lasts 4 seconds, the length of 100 frames at 25 a second. Copying the video stream
    // keeps its frames, so numframes can be checked against 100 after loading.
    test::runAndRead("ffmpeg", {"-loglevel", "error", "-i", video, "-f", "lavfi", "-i", "sine=frequency=440:duration=4",
                                "-map", "0:v", "-map", "1:a", "-c:v", "copy", "-c:a", "pcm_s16le", withSound});
    form1& w = start();
    w.show();
    w.dlg.FileName = withSound;
    w.loadNewFile();
    ASSERT_EQ(w.numframes, 100);
    w.Pause_Click();
    while (!isNativePlay(w.vcxRate, w.forwardMotion))
        w.increasePlaybackRate();
    // Waiting for frame 10 makes sure the close meets a playback that is really under way.
    ASSERT_TRUE(test::waitUntil([&] { return w.VideoCapX1->CurrentFrame() >= 10; }));
    QSignalSpy unloaded(&w, &form1::Unloaded);
    w.close();
    // Objects given to deleteLater() go only when this event is delivered; sending it here makes
    // them go inside the test, before the count is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(unloaded.count(), 1);
}

using ShutdownWhilePlaying = test::FormWithVideo;

TEST_F(ShutdownWhilePlaying, ClosingStopsTheWindowsTimers)
{
    form1& w = startWithVideo();
    w.Pause_Click();
    ASSERT_TRUE(w.playing);
    ASSERT_TRUE(w.ex_timer->isActive());
    // Started by hand, so that finding these two inactive after the close proves that they were
    // stopped.
    w.Timer3->start();
    w.Timer4->start();
    left().Play();   // a player running on its own, as at the full rate
    w.close();
    for (QTimer* timer : {w.ex_timer, w.Timer1, w.Timer3, w.Timer4, w.AutoCoachTimer})
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
    EXPECT_FALSE(left().playing());
}
