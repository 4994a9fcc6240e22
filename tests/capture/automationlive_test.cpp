// AutoRecord and AutoCoach Mode in real time on the virtual camera: the automation timer runs
// at its own pace across many ticks while recordings are made, kept and replayed. Every wait is
// for a condition, with a deadline only as a safety net.
#include "capture/livecapture.h"
#include "support/waiting.h"
#include "app/panelholder.h"
#include "controls/videocapx.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kestrova;

namespace {

class LiveAutomation : public test::VirtualDevicesForm {
protected:
    // A started window whose camera 1 is the first virtual camera.
    bool startOnVirtualCamera()
    {
        form1& w = start();
        chooseCameras("Test Camera A");
        w.Option1[2]->click();
        const bool virtualCamera = cameraShown(0) == "Test Camera A";
        w.RecordTimeLimit->setText(" 2");
        w.Option1[1]->click();
        return virtualCamera;
    }
    void menu(const char* item) { form->findChild<QAction*>(item)->trigger(); }
    QString captureFile() const { return driveRoot() + "/capture.avi"; }
    // Video Analysis plays the recording just kept.
    bool replaying() const
    {
        return form->SStab->Tab() == 1 && form->playing && form->lastVideoFile == captureFile()
               && form->VideoCapX1->FrameCount() > 0;
    }
    bool recording() const { return form->SStab->Tab() == 2 && form->VideoCapX2[0]->Capturing(); }
};

} // namespace

// The coach enters the capture panel long after the mode was switched on, so the automation
// timer ticks every second meanwhile, also during the second the panel waits before recording.
TEST_F(LiveAutomation, AutoRecordRecordsAndReplaysOnEveryVisitToTheCapturePanel)
{
    ASSERT_TRUE(startOnVirtualCamera());
    form1& w = *form;
    menu("AutoRecord");
    ASSERT_TRUE(test::waitUntil([&] { return w.AutoCoachTimer->interval() == 1000; })) << "the timer has stepped once";

    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        QFile::remove(captureFile());
        hooks->messages.clear();
        w.Option1[2]->click();
        ASSERT_TRUE(test::waitUntil([&] { return recording() || replaying(); }));
        EXPECT_TRUE(recording()) << "entering the capture panel starts a recording";
        ASSERT_TRUE(test::waitUntil([&] { return replaying(); })) << "the kept recording is replayed";
        EXPECT_GT(QFileInfo(captureFile()).size(), 0);
        EXPECT_EQ(test::saidBesideSound(*hooks), QStringList()) << "AutoRecord Mode keeps a recording without asking";
    }
}

TEST_F(LiveAutomation, AutoCoachRecordsReplaysAndRecordsAgainUntilAKey)
{
    ASSERT_TRUE(startOnVirtualCamera());
    form1& w = *form;
    menu("AutoCoach");
    ASSERT_TRUE(w.AutoCoach->isChecked());

    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(test::waitUntil([&] { return recording(); }));
        ASSERT_TRUE(test::waitUntil([&] { return replaying(); }));
        EXPECT_EQ(w.AutoCoachTimer->property("Tag").toString(), "go");
    }
    ASSERT_TRUE(test::waitUntil([&] { return recording(); })) << "the fourth recording starts after the third replay";
    QTest::keyClick(&w, Qt::Key_Space);
    EXPECT_FALSE(w.AutoCoach->isChecked());
    EXPECT_EQ(w.SStab->Tab(), 1);
}
