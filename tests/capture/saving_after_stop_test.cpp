// Saving a recording on real camera views with the virtual test devices, when the recording was
// stopped by leaving the capture panel: both files move and both players show them.
#include "app/formfixture.h"
#include "app/panelholder.h"
#include "app/settings.h"
#include "support/testvideo.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace kestrova;

namespace {
class SavingAfterStop : public test::StartedForm {
protected:
    void SetUp() override
    {
        qputenv("KESTROVA_TEST_DEVICES", "1");
        StartedForm::SetUp();
        form1::cameraFactory = nullptr;   // the real camera views and players
    }
    void TearDown() override
    {
        StartedForm::TearDown();
        qunsetenv("KESTROVA_TEST_DEVICES");
    }
    // Both virtual cameras live on the capture panel; false when this machine has its own.
    bool onCapturePanelWithTwoCameras()
    {
        form1& w = start();
        writeSetting("camera2Index", " 1");
        w.DualCam->trigger();
        w.Option1[2]->click();
        return w.cams->itemText(0) == "Test Camera A" && w.VideoCapX2[1]->Connected();
    }
    static bool waitFor(const std::function<bool()>& condition)
    {
        QElapsedTimer waited;
        waited.start();
        while (!condition() && waited.elapsed() < 20000)
            QTest::qWait(20);
        return condition();
    }
    // Records until both cameras have written some frames.
    void recordAWhile()
    {
        form1& w = *form;
        w.Direction->click();
        ASSERT_TRUE(w.VideoCapX2[0]->Capturing()) << w.VideoCapX2[0]->CaptureError().toStdString();
        ASSERT_TRUE(w.VideoCapX2[1]->Capturing()) << w.VideoCapX2[1]->CaptureError().toStdString();
        ASSERT_TRUE(waitFor([&] {
            long a, b, f, frames1, frames2, dropped, ms;
            w.VideoCapX2[0]->GetCaptureStats(a, b, frames1, dropped, ms, f);
            w.VideoCapX2[1]->GetCaptureStats(a, b, frames2, dropped, ms, f);
            return frames1 > 10 && frames2 > 10;
        }));
    }
    bool asked(const QString& text) const
    {
        return std::any_of(hooks->messages.begin(), hooks->messages.end(),
                           [&](const ServiceHooks::Message& m) { return m.text == text; });
    }
};
} // namespace

TEST_F(SavingAfterStop, APanelSwitchStopThenSaveShowsBothSavedFilesInThePlayers)
{
    if (!onCapturePanelWithTwoCameras())
        GTEST_SKIP() << "this machine has cameras of its own";
    form1& w = *form;
    const QString student = driveRoot() + "/Students/Ann";
    QDir().mkpath(student);
    w.currentStudent = "Ann";
    w.currentStudentDir = student;
    const QString chosen = student + "/Ann swing.avi";
    const QString chosen2 = student + "/Ann swing-CAM2.avi";
    hooks->messageAnswers = {vbYes};
    hooks->fileAnswers = {chosen};

    recordAWhile();
    w.Option1[1]->click();   // the coach goes to Video Analysis while recording
    ASSERT_TRUE(waitFor([&] { return asked("Save this recording?") && !hooks->dialogs.isEmpty(); }));
    QTest::qWait(0);

    EXPECT_EQ(w.SStab->Tab(), 1);
    EXPECT_FALSE(QFile::exists(driveRoot() + "/capture.avi"));
    EXPECT_FALSE(QFile::exists(driveRoot() + "/capture-CAM2.avi"));
    const int frames1 = test::probeVideo(chosen).frames;
    const int frames2 = test::probeVideo(chosen2).frames;
    EXPECT_GT(frames1, 10);
    EXPECT_GT(frames2, 10);
    EXPECT_EQ(w.lastVideoFile, chosen);
    EXPECT_EQ(w.lastVideoFile3, chosen2);
    EXPECT_EQ(w.VideoCapX1->FrameCount(), frames1);
    EXPECT_TRUE(w.VideoCapX3->Visible());
    EXPECT_EQ(w.VideoCapX3->FrameCount(), frames2);
}
