// The keyboard and the automation: a focused button is pressed by Space or Enter, a key typed in
// the full-screen replay leaves AutoCoach Mode, the replay's full-screen view goes with the next
// recording, and Audio Trigger Mode leaves when its recorder cannot start.
#include "app/formfixture.h"
#include "app/panelholder.h"
#include "app/settings.h"
#include "controls/fullscreenview.h"
#include "lessons/fakerecorder.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace kestrova;

namespace {

class AutomationKeys : public test::FormWithVideo {
protected:
    void menu(const char* item) { form->findChild<QAction*>(item)->trigger(); }
    // Ends the capture, then lets the event loop run once, because the form keeps the recording
    // only in a queued step. A timer step taken before that would wait instead of replaying.
    void finishRecording()
    {
        camera(0).endCapture();
        QTest::qWait(0);
    }
};

// A recorder whose input cannot be opened.
class BusyRecorder : public test::FakeRecorder {
public:
    // A failed start makes the form tell the coach why; the last test looks for the lastError text
    // in that message.
    bool Start(long, long) override { return false; }
    QString lastError() const override { return "the device is busy"; }
};

} // namespace

TEST_F(AutomationKeys, SpaceAndEnterPressAFocusedButton)
{
    form1& w = startWithVideo();
    // A disabled button emits no clicked, and no mode that would enable this one has been switched
    // on.
    w.GoRecorder->setEnabled(true);
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        // Each press moves the window to tab 2, so every key must start from another panel or the
        // tab check would prove nothing.
        w.Option1[1]->click();
        QSignalSpy pressed(w.GoRecorder, &QPushButton::clicked);
        QTest::keyClick(w.GoRecorder, key);
        EXPECT_EQ(pressed.count(), 1);
        EXPECT_EQ(w.SStab->Tab(), 2) << "GoRecorder went on to the capture panel";
    }
}

TEST_F(AutomationKeys, TheFullScreenReplayGoesWithTheNextRecordingAndAKeyThereLeavesAutoCoach)
{
    form1& w = startWithVideo();
    menu("FullScreenAuto");
    menu("AutoCoach");
    finishRecording();
    // Calling the timer's slot directly puts each step at a known point instead of waiting for the
    // interval.
    w.AutoCoachTimer_Timer();
    ASSERT_EQ(w.SStab->Tab(), 1);
    EXPECT_TRUE(left().calls.contains("FullScreen(1)")) << "the replay goes to full screen";
    w.stopPlayback();
    // With the earlier calls dropped, FullScreen(0) can only come from the step that follows.
    left().calls.clear();
    w.AutoCoachTimer_Timer();
    ASSERT_EQ(w.SStab->Tab(), 2);
    EXPECT_TRUE(left().calls.contains("FullScreen(0)")) << "the next recording closes the replay's view";

    finishRecording();
    w.AutoCoachTimer_Timer();
    ASSERT_TRUE(w.AutoCoach->isChecked());
    FullScreenView* view = new FullScreenView();   // the player's full-screen view, a window of its own
    view->show();
    // The key goes to a separate window, not to the form, and must still end the mode.
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_FALSE(w.AutoCoach->isChecked());
    EXPECT_EQ(w.SStab->Tab(), 1);
    view->close();
}

TEST_F(AutomationKeys, AudioTriggerModeWhoseRecorderCannotStartSaysWhyAndLeaves)
{
    // The factory belongs to the class, not to one window, so it is set before any window is made.
    form1::audioRecorderFactory = [] { return std::unique_ptr<AudioRecorder>(std::make_unique<BusyRecorder>()); };
    const std::pair<const char*, std::function<void(form1&)>> ways[] = {
        {"switched on on the capture panel",
         [this](form1& w) {
             w.Option1[2]->click();
             // A successful switch would store 115 here, so a surviving 5 shows that the limit was
             // left alone.
             writeSetting("recordtime", " 5");
             menu("AudioTrigger");
             EXPECT_EQ(readSetting("recordtime"), " 5") << "the mode's long limit is not set";
         }},
        {"on when the capture panel is entered", [this](form1& w) {
             menu("AudioTrigger");
             w.Option1[2]->click();
         }},
    };
    for (const auto& [way, switchOn] : ways) {
        SCOPED_TRACE(way);
        form.reset();
        form1& w = startWithVideo();
        // Drops what start-up said, so that the one message counted below comes from switchOn.
        hooks->messages.clear();
        switchOn(w);
        EXPECT_FALSE(w.AudioTrigger->isChecked());
        EXPECT_FALSE(w.isMonitoring);
        ASSERT_EQ(hooks->messages.size(), 1);
        EXPECT_TRUE(hooks->messages[0].text.contains("the device is busy")) << hooks->messages[0].text.toStdString();
    }
    // Windows made by later tests would otherwise still get the busy recorder.
    form1::audioRecorderFactory = nullptr;
}
