// The audio trigger monitor on the main window's real recorder with the virtual microphones.
#include "app/formfixture.h"
#include "support/waiting.h"
#include "app/panelholder.h"
#include "app/settings.h"
#include "app/vbcompat.h"
#include "capture/audioform.h"
#include "capture/triggerlogic.h"
#include "controls/cameradevices.h"
#include "player/positionslider.h"
#include "support/devicenames.h"
#include "support/scriptedsound.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace kestrova;

namespace {

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QTest::qWait(5);
    return done();
}

// The sound files under the drive root, the temp folder and the working folder.
QStringList soundFiles()
{
    QStringList files;
    for (const QString& root : {driveRoot(), QDir::tempPath()}) {
        QDirIterator it(root, {"*.wav"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    return files + QDir().entryList({"*.wav"}, QDir::Files);
}

class AudioMonitor : public test::StartedForm {
protected:
    void SetUp() override
    {
        qputenv("KESTROVA_TEST_DEVICES", "1");
        setVirtualCamerasForTests(std::nullopt); // reads the device lists afresh
        StartedForm::SetUp();
    }
    void TearDown() override
    {
        StartedForm::TearDown();
        qunsetenv("KESTROVA_TEST_DEVICES");
        setVirtualCamerasForTests(std::nullopt);
    }
    static bool triggeredShown(const form1& w)
    {
        return AudioForm::loaded() && AudioForm::instance().Frame1->isVisibleTo(&AudioForm::instance())
               && w.AudTrigFrame->isVisibleTo(w.AudTrigFrame->parentWidget());
    }
};

} // namespace

TEST(TriggerLogic, LevelsAndTicks)
{
    EXPECT_EQ(levelFromPeak(163), 0);
    EXPECT_EQ(levelFromPeak(164), 1);
    EXPECT_EQ(levelFromPeak(32767), 100);
    const struct {
        int level, slider;
        bool manual;
        bool triggered;
        std::optional<int> follows;
    } cases[] = {
        {29, 30, true, false, std::nullopt},   // Override: the slider is the threshold
        {30, 30, true, true, std::nullopt},
        {12, 10, false, false, 32},            // automatic: threshold 30, the slider follows
        {31, 10, false, true, std::nullopt},
        {85, 90, false, false, 100},           // following stays within the slider's range
    };
    for (const auto& c : cases) {
        const TriggerTick tick = triggerTick(c.level, c.slider, c.manual);
        EXPECT_EQ(tick.triggered, c.triggered) << c.level << " on " << c.slider;
        EXPECT_EQ(tick.slider, c.follows) << c.level << " on " << c.slider;
    }
}

// Monitoring outside Audio Trigger Mode: the flag shows on the loud onset and listening goes on;
// no sound file is written anywhere.
TEST_F(AudioMonitor, SeesTheTriggerWithoutWritingAFile)
{
    const QStringList before = soundFiles();
    writeSetting("audiodevice", numericText(test::microphoneNumber("Test Trigger")));
    form1& w = start();
    AudioForm& monitor = AudioForm::instance();
    ASSERT_EQ(monitor.Combo1->currentText(), "Test Trigger");
    EXPECT_EQ(monitor.Combo2->currentText(), "Microphone");
    QElapsedTimer listening;
    listening.start();
    monitor.monitorSound();
    ASSERT_TRUE(w.isMonitoring);
    EXPECT_TRUE(monitor.Timer1->isActive());
    // Silence: the automatic threshold follows at level + 20; nothing triggers while the trigger
    // microphone is still quiet (its first two seconds).
    EXPECT_TRUE(waitFor([&] { return monitor.Slider1->value() == 20; }, kestrova::test::kPatienceMs));
    if (listening.elapsed() < 1900) {
        EXPECT_FALSE(triggeredShown(w));
    }
    EXPECT_TRUE(waitFor([&] { return triggeredShown(w); }, kestrova::test::kPatienceMs));
    EXPECT_GT(monitor.Slider1->selLength(), 60);
    EXPECT_TRUE(w.isMonitoring);
    EXPECT_TRUE(monitor.Timer1->isActive());
    EXPECT_FALSE(monitor.Timer2->isActive());
    EXPECT_EQ(soundFiles(), before);
}

// In Audio Trigger Mode with camera 1 recording, the trigger stops listening and ends the
// recording the post-trigger time later.
TEST_F(AudioMonitor, TriggerEndsTheRecordingAfterThePostTriggerTime)
{
    writeSetting("audiodevice", numericText(test::microphoneNumber("Test Trigger")));
    form1& w = start();
    w.Option1[2]->click();
    ASSERT_EQ(w.SStab->Tab(), 2);
    w.AudioTrigger->setChecked(true);
    w.PostTriggerTime = 1;
    camera(0).setCaptureState(true, 0, 0, 0);
    AudioForm& monitor = AudioForm::instance();
    monitor.monitorSound();
    takeCalls();
    ASSERT_TRUE(waitFor([&] { return !w.isMonitoring; }, kestrova::test::kPatienceMs));
    EXPECT_TRUE(triggeredShown(w));
    EXPECT_FALSE(monitor.Timer1->isActive());
    EXPECT_EQ(monitor.Timer2->interval(), 1000);
    long peak = -1;
    w.rec->GetPeakLevel(peak);
    EXPECT_EQ(peak, 0); // the recorder stopped
    ASSERT_TRUE(waitFor([&] { return !camera(0).Capturing(); }, kestrova::test::kPatienceMs));   // the recording was stopped
    EXPECT_FALSE(monitor.isVisible());
}

TEST_F(AudioMonitor, ClosingSavesTheSettingsAndStopsListening)
{
    writeSetting("audiodevice", numericText(test::microphoneNumber("Test Tone")));
    form1& w = start();
    AudioForm& monitor = AudioForm::instance();
    monitor.monitorSound();
    ASSERT_TRUE(w.isMonitoring);
    monitor.ManualThreshold->setChecked(true);
    monitor.Slider1->setValue(45);
    monitor.close();
    EXPECT_FALSE(AudioForm::loaded());
    EXPECT_FALSE(w.isMonitoring);
    long peak = -1;
    w.rec->GetPeakLevel(peak);
    EXPECT_EQ(peak, 0);
    EXPECT_EQ(readSetting("audiolevel"), " 45");
    EXPECT_EQ(readSetting("squelch"), " 1");
    EXPECT_EQ(readSetting("audiodevice"), numericText(test::microphoneNumber("Test Tone")));
    EXPECT_EQ(readSetting("linedevice"), " 0");

    // The next use loads the window with them; the silence level follows the slider.
    AudioForm& again = AudioForm::instance();
    EXPECT_EQ(again.Slider1->value(), 45);
    EXPECT_TRUE(again.ManualThreshold->isChecked());
    EXPECT_EQ(again.Combo1->currentText(), "Test Tone");
    EXPECT_EQ(again.silenceLevel, 45 * 327);
}

// A stored microphone that the list no longer holds (chosen from a longer one) gives way to the
// default, whatever device the recorder was on.
TEST_F(AudioMonitor, AStoredMicrophoneNoLongerListedGivesWayToTheDefault)
{
    writeSetting("audiodevice", numericText(test::microphoneNumber("Test Tone")));
    form1& w = start();
    ASSERT_EQ(AudioForm::instance().Combo1->currentText(), "Test Tone");
    AudioForm::instance().close();
    writeSetting("audiodevice", numericText(w.rec->GetDeviceCount() + 2));
    AudioForm& again = AudioForm::instance();
    EXPECT_EQ(again.Combo1->currentIndex(), 0);
    EXPECT_EQ(w.rec->GetDevice(), 0);
}

// The menu item shows the monitor modally while it listens; closing it ends the listening.
TEST_F(AudioMonitor, AudioInputMenuShowsTheListeningMonitor)
{
    writeSetting("audiodevice", numericText(test::microphoneNumber("Test Tone")));
    form1& w = start();
    bool shownListening = false;
    QTimer::singleShot(0, &w, [&] {
        AudioForm& monitor = AudioForm::instance();
        shownListening = monitor.isVisible() && monitor.isModal() && w.isMonitoring;
        waitFor([&] { return monitor.Slider1->selLength() > 0; }, kestrova::test::kPatienceMs);
        monitor.close();
    });
    w.findChild<QAction*>("SetAutoSeek(1)")->trigger();
    EXPECT_TRUE(shownListening);
    EXPECT_FALSE(w.isMonitoring);
    EXPECT_TRUE(hooks->messages.isEmpty());
}

// An input that cannot be opened shows no level: the window says so in its place, and listens
// again as soon as the coach chooses another input.
TEST_F(AudioMonitor, AnInputThatCannotBeOpenedIsSaidInTheWindow)
{
    test::ScriptedMicrophone dead("Microphone That Does Not Open");
    dead.refuseToOpen();
    writeSetting("audiodevice", numericText(test::microphoneNumber("Microphone That Does Not Open")));
    form1& w = start();
    QString saidWhileDead;
    bool saidInside = false;
    bool listensAgain = false;
    QString saidWhileListening;
    QTimer::singleShot(0, &w, [&] {
        AudioForm& monitor = AudioForm::instance();
        if (monitor.InputFailure->isVisible())
            saidWhileDead = monitor.InputFailure->text();
        saidInside = monitor.rect().contains(monitor.InputFailure->geometry());
        monitor.Combo1->setCurrentIndex(int(test::microphoneNumber("Test Tone")));
        listensAgain = waitFor([&] { return w.isMonitoring && monitor.Slider1->selLength() > 0; }, kestrova::test::kPatienceMs);
        saidWhileListening = monitor.InputFailure->isVisible() ? monitor.InputFailure->text() : QString();
        monitor.close();
    });
    w.findChild<QAction*>("SetAutoSeek(1)")->trigger();
    EXPECT_EQ(saidWhileDead.toStdString(),
              "This audio input cannot be opened (cannot open Microphone That Does Not Open). Choose another input.");
    EXPECT_TRUE(saidInside);
    EXPECT_TRUE(listensAgain);
    EXPECT_EQ(saidWhileListening, "");
}

// A later instance has no recorder: monitoring does nothing and the window is not offered.
TEST_F(AudioMonitor, WithoutARecorderTheMonitorIsOff)
{
    form1& w = start();
    w.rec.reset();
    w.recCreated = false;
    if (AudioForm::loaded())
        AudioForm::instance().close(); // the next use loads it as a later instance would
    AudioForm::instance().monitorSound();
    AudioForm::instance().stopMonitor();
    EXPECT_FALSE(w.isMonitoring);
    EXPECT_FALSE(AudioForm::instance().Timer1->isActive());
    EXPECT_FALSE(AudioForm::instance().Slider1->isEnabled());
    w.findChild<QAction*>("SetAutoSeek(1)")->trigger();
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_TRUE(hooks->messages[0].text.contains("not available"));
    EXPECT_FALSE(AudioForm::instance().isVisible());
}
