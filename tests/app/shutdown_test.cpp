#include "app/about.h"
#include "app/instancelock.h"
#include "app/msgform.h"
#include "app/pictureform.h"
#include "controls/videocapx.h"

#include "formfixture.h"

#include <QAction>
#include <QDir>
#include <QSignalSpy>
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
    w.Form_Unload();
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_FALSE(w.folderLocked);
    InstanceLock next;
    EXPECT_TRUE(next.acquire(test::dataFolder() + "/lockfile.txt"));
}

using ShutdownWhilePlaying = test::FormWithVideo;

TEST_F(ShutdownWhilePlaying, ClosingStopsTheWindowsTimers)
{
    form1& w = startWithVideo();
    w.Pause_Click();
    ASSERT_TRUE(w.playing);
    ASSERT_TRUE(w.ex_timer->isActive());
    w.Timer3->start();
    w.Timer4->start();
    left().Play();   // a player running on its own, as at the full rate
    w.close();
    for (QTimer* timer : {w.ex_timer, w.Timer1, w.Timer3, w.Timer4, w.AutoCoachTimer})
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
    EXPECT_FALSE(left().playing());
}
