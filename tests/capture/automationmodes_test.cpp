// The automation modes: the record-and-replay cycles of AutoRecord and AutoCoach Mode on the
// scripted cameras, and the menu items that switch modes without a cycle.
#include "app/about.h"
#include "support/waiting.h"
#include "app/formfixture.h"
#include "app/panelholder.h"
#include "app/settings.h"
#include "capture/audioform.h"
#include "controls/cameradevices.h"
#include "support/devicenames.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace kestrova;

namespace {

class AutomationModes : public test::StartedForm {
protected:
    void SetUp() override
    {
        qputenv("KESTROVA_TEST_DEVICES", "1");
        setVirtualCamerasForTests(std::nullopt);
        StartedForm::SetUp();
    }
    void TearDown() override
    {
        StartedForm::TearDown();
        qunsetenv("KESTROVA_TEST_DEVICES");
        setVirtualCamerasForTests(std::nullopt);
    }
    void menu(const char* item) { form->findChild<QAction*>(item)->trigger(); }
    // The processing mode camera 1 was last given.
    QString cameraMode()
    {
        const QStringList modes = camera(0).calls.filter("ProcessingMode(");
        return modes.isEmpty() ? QString() : modes.last();
    }
};

} // namespace

TEST_F(AutomationModes, AudioTriggerModeListensOnTheCapturePanelAndLengthensTheLimit)
{
    const long tone = test::microphoneNumber("Test Tone");
    ASSERT_GE(tone, 0);
    writeSetting("audiodevice", QString(" %1").arg(tone));
    form1& w = start();
    w.Option1[2]->click();
    ASSERT_EQ(w.SStab->Tab(), 2);
    menu("AudioTrigger");
    EXPECT_TRUE(w.AudioTrigger->isChecked());
    EXPECT_TRUE(w.isMonitoring);
    EXPECT_EQ(w.RecordTimeLimit->text(), " 7890");
    EXPECT_EQ(readSetting("recordtime"), " 115");
    menu("AudioTrigger");
    EXPECT_FALSE(w.AudioTrigger->isChecked());
    EXPECT_FALSE(w.isMonitoring);

    // Away from the capture panel the mode stops the monitor and still sets the limit.
    w.Option1[1]->click();
    writeSetting("recordtime", " 5");
    menu("AudioTrigger");
    EXPECT_TRUE(w.AudioTrigger->isChecked());
    EXPECT_FALSE(w.isMonitoring);
    EXPECT_EQ(readSetting("recordtime"), " 115");
}

TEST_F(AutomationModes, MagicMirrorAndFullScreenTicks)
{
    form1& w = start();
    menu("MagicMirrorMenu");
    EXPECT_TRUE(w.MagicMirrorMenu->isChecked());
    EXPECT_EQ(cameraMode(), "ProcessingMode(1)");
    menu("MagicMirrorMenu");
    EXPECT_FALSE(w.MagicMirrorMenu->isChecked());
    EXPECT_EQ(cameraMode(), "ProcessingMode(0)");
    menu("FullScreenAuto");
    EXPECT_TRUE(w.FullScreenAuto->isChecked());
    menu("FullScreenAuto");
    EXPECT_FALSE(w.FullScreenAuto->isChecked());
}

namespace {

const QString kAutoRecordMessage = "Recording and Playback will begin automatically each time you switch panels.";
const QString kAutoCoachMessage = "You are now entering AUTOCOACH Mode. Press the SPACE BAR to exit this mode.";

// A window with a video open, the players scripted, and the capture panel recording on fake cameras.
class AutomationCycle : public test::FormWithVideo {
protected:
    void menu(const char* item) { form->findChild<QAction*>(item)->trigger(); }
    QString captureFile() const { return driveRoot() + "/capture.avi"; }
    QString tag() const { return form->AutoCoachTimer->property("Tag").toString(); }
    // The recording runs to its end, which keeps the file without asking.
    void finishRecording()
    {
        camera(0).endCapture();
        QTest::qWait(0);
    }
    int captureStarts() { return int(camera(0).calls.filter("StartCapture").size()); }
};

} // namespace

TEST_F(AutomationCycle, AutoRecordRecordsOnEnteringCaptureAndReplaysOnVideoAnalysis)
{
    form1& w = startWithVideo();
    menu("AutoRecord");
    EXPECT_TRUE(w.AutoRecord->isChecked());
    EXPECT_EQ(readSetting("AutoRecord"), "True");
    ASSERT_FALSE(hooks->messages.isEmpty());
    EXPECT_EQ(hooks->messages.last().text, kAutoRecordMessage);
    EXPECT_TRUE(w.GoRecorder->isEnabled());
    EXPECT_TRUE(w.AutoCoachTimer->isActive());
    EXPECT_EQ(w.AutoCoachTimer->interval(), 2000);

    w.GoRecorder->click();   // off the capture panel: switches there, which starts a recording
    ASSERT_EQ(w.SStab->Tab(), 2);
    ASSERT_TRUE(camera(0).Capturing());
    w.AutoCoachTimer_Timer();
    EXPECT_EQ(w.AutoCoachTimer->interval(), 1000);
    EXPECT_EQ(w.SStab->Tab(), 2) << "a running recording is left alone";

    const int messages = int(hooks->messages.size());
    finishRecording();
    EXPECT_EQ(hooks->messages.size(), messages) << "the recording is kept without asking";
    w.AutoCoachTimer_Timer();
    EXPECT_EQ(w.SStab->Tab(), 1);
    EXPECT_EQ(left().fileName(), captureFile());
    EXPECT_TRUE(w.playing);
    EXPECT_EQ(tag(), "");
    EXPECT_TRUE(w.SStab->TabEnabled(0)) << "AutoRecord Mode leaves the panels free";

    // Once the replay ends, AutoRecord Mode waits for the coach on Video Analysis.
    w.stopPlayback();
    w.AutoCoachTimer_Timer();
    EXPECT_EQ(w.SStab->Tab(), 1);
    EXPECT_FALSE(camera(0).Capturing());

    menu("AutoRecord");
    EXPECT_FALSE(w.AutoRecord->isChecked());
    EXPECT_EQ(readSetting("AutoRecord"), "False");
    EXPECT_FALSE(w.GoRecorder->isEnabled());
    w.AutoCoachTimer_Timer();
    EXPECT_FALSE(w.AutoCoachTimer->isActive()) << "with no mode on the timer stops itself";
}

TEST_F(AutomationCycle, AutoCoachRecordsReplaysAndRecordsAgainUntilAKey)
{
    form1& w = startWithVideo();
    menu("AutoRecord");
    menu("AutoCoach");
    EXPECT_FALSE(w.AutoRecord->isChecked());
    EXPECT_EQ(readSetting("AutoRecord"), "True") << "entering AutoCoach Mode keeps the setting";
    EXPECT_TRUE(w.AutoCoach->isChecked());
    EXPECT_EQ(hooks->messages.last().text, kAutoCoachMessage);
    EXPECT_EQ(w.windowTitle(), w.aboutForm()->lblTitle->text() + "Press the SPACE BAR to exit AUTOCOACH mode.");
    EXPECT_EQ(w.SStab->Tab(), 2);
    EXPECT_FALSE(w.SStab->TabEnabled(0));
    EXPECT_TRUE(camera(0).Capturing());
    EXPECT_EQ(w.AutoCoachTimer->interval(), 2000);

    for (int cycle = 1; cycle <= 2; ++cycle) {
        SCOPED_TRACE(cycle);
        finishRecording();
        w.AutoCoachTimer_Timer();
        EXPECT_EQ(w.SStab->Tab(), 1);
        EXPECT_EQ(left().fileName(), captureFile());
        EXPECT_TRUE(w.playing);
        EXPECT_EQ(tag(), "go") << "the replay stops before Mark Out";
        EXPECT_FALSE(w.SStab->TabEnabled(0));
        w.AutoCoachTimer_Timer();
        EXPECT_EQ(w.SStab->Tab(), 1) << "the replay runs to its end";
        w.stopPlayback();
        w.AutoCoachTimer_Timer();
        EXPECT_EQ(w.SStab->Tab(), 2);
        EXPECT_EQ(tag(), "");
        EXPECT_TRUE(camera(0).Capturing());
        EXPECT_EQ(captureStarts(), cycle + 1);
    }

    // Any key leaves the mode during the replay, which stops, and unlocks the session.
    finishRecording();
    w.AutoCoachTimer_Timer();
    ASSERT_TRUE(w.playing);
    QTest::keyClick(&w, Qt::Key_Space);
    EXPECT_FALSE(w.AutoCoach->isChecked());
    EXPECT_FALSE(w.AutoCoachTimer->isActive());
    EXPECT_FALSE(w.playing);
    EXPECT_EQ(w.SStab->Tab(), 1);
    EXPECT_EQ(tag(), "");
    EXPECT_TRUE(w.SStab->TabEnabled(0));
    EXPECT_FALSE(w.GoRecorder->isEnabled());
    EXPECT_EQ(w.windowTitle(), w.aboutForm()->lblTitle->text() + " : " + w.currentStudent);
}

// The timer may step after the camera ended and before its CaptureFinished kept the recording:
// it waits, then replays the new recording, not the video open before, and records no other.
TEST_F(AutomationCycle, ATimerStepBeforeTheRecordingIsKeptWaitsForIt)
{
    for (const char* mode : {"AutoRecord", "AutoCoach"}) {
        SCOPED_TRACE(mode);
        form.reset();
        test::clearSettings();
        form1& w = startWithVideo();
        menu(mode);
        if (w.AutoRecord->isChecked())
            w.GoRecorder->click();
        ASSERT_TRUE(camera(0).Capturing());
        const int starts = captureStarts();
        camera(0).endCapture();
        w.AutoCoachTimer_Timer();
        EXPECT_EQ(w.SStab->Tab(), 2);
        EXPECT_EQ(captureStarts(), starts);
        QTest::qWait(0);
        w.AutoCoachTimer_Timer();
        EXPECT_EQ(w.SStab->Tab(), 1);
        EXPECT_EQ(left().fileName(), captureFile());
        EXPECT_TRUE(w.playing);
    }
}

// File times come from the system's coarse clock, which may lag the start's: the recording's file
// counts as kept whatever its time says.
TEST_F(AutomationCycle, ARecordingCountsAsKeptWhateverItsFileTimeSays)
{
    form1& w = startWithVideo();
    menu("AutoCoach");
    w.AutoCoachTimer_Timer();
    ASSERT_TRUE(camera(0).Capturing());
    finishRecording();
    QFile written(w.VideoCapX2[0]->OutputFileName());
    ASSERT_TRUE(written.open(QIODevice::ReadWrite));
    ASSERT_TRUE(written.setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime));
    EXPECT_TRUE(w.recordingKept());
}

TEST_F(AutomationCycle, AutoCoachGivesUpAfterThreeFailedRecordingsInARow)
{
    form1& w = startWithVideo();
    camera(0).failStart = true;
    menu("AutoCoach");
    ASSERT_FALSE(camera(0).Capturing());

    // Two failures, then a recording: the count starts again after the replay.
    w.AutoCoachTimer_Timer();
    EXPECT_EQ(w.SStab->Tab(), 2) << "a failed recording is tried again, not replayed";
    camera(0).failStart = false;
    w.AutoCoachTimer_Timer();
    ASSERT_TRUE(camera(0).Capturing());
    finishRecording();
    w.AutoCoachTimer_Timer();
    ASSERT_EQ(w.SStab->Tab(), 1);
    w.stopPlayback();

    camera(0).failStart = true;
    const int starts = captureStarts();
    for (int attempt = 1; attempt <= 3; ++attempt)
        w.AutoCoachTimer_Timer();   // back to the capture panel, then two more tries
    EXPECT_EQ(captureStarts(), starts + 3);
    EXPECT_TRUE(w.AutoCoach->isChecked());
    hooks->messages.clear();
    w.AutoCoachTimer_Timer();
    EXPECT_EQ(captureStarts(), starts + 3) << "no fourth try";
    EXPECT_FALSE(w.AutoCoach->isChecked());
    EXPECT_FALSE(w.AutoCoachTimer->isActive());
    EXPECT_EQ(w.SStab->Tab(), 1);
    EXPECT_TRUE(w.SStab->TabEnabled(0));
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_TRUE(hooks->messages[0].text.startsWith("AutoCoach Mode has stopped")) << hooks->messages[0].text.toStdString();
}

TEST_F(AutomationCycle, AutoRecordRestoredAtStartUpStepsAfterTwoSecondsThenEverySecond)
{
    writeSetting("AutoRecord", "True");
    form1& w = start();
    EXPECT_TRUE(w.AutoRecord->isChecked());
    EXPECT_TRUE(w.GoRecorder->isEnabled());
    ASSERT_TRUE(w.AutoCoachTimer->isActive());
    EXPECT_EQ(w.AutoCoachTimer->interval(), 2000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.AutoCoachTimer->interval() == 1000; }, kestrova::test::kPatienceMs));
    EXPECT_TRUE(w.AutoCoachTimer->isActive());
}
