// The timer configuration and audio output windows, opened from their menu items.
#include "app/formfixture.h"
#include "app/settings.h"
#include "app/vbcompat.h"
#include "capture/setaudiooutput.h"
#include "capture/setautoseekform.h"
#include "controls/audioplayback.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <functional>

using namespace kestrova;

namespace {

class SettingsWindows : public test::StartedForm {
protected:
    // Runs `inside` on the modal window the menu item opens.
    template <typename Window>
    void withWindow(const char* item, std::function<void(Window&)> inside)
    {
        bool reached = false;
        QTimer::singleShot(0, form.get(), [&] {
            auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            reached = true;
            inside(*window);
            if (window->isVisible())
                window->close();
        });
        form->findChild<QAction*>(item)->trigger();
        EXPECT_TRUE(reached);
    }
};

} // namespace

TEST_F(SettingsWindows, TimerWindowSetsBothTimersAndStoresTheAutoSeekTime)
{
    form1& w = start();
    w.AutoSeekTime = 6;
    w.PostTriggerTime = 2;
    withWindow<SetAutoSeekForm>("SetAutoSeek(0)", [&](SetAutoSeekForm& t) {
        EXPECT_EQ(t.windowTitle(), "Timer Configuration Panel");
        EXPECT_TRUE(t.AutoSeekOpt->isChecked());
        EXPECT_EQ(t.AutoSeekScroll->value(), 55);
        EXPECT_EQ(t.Label1->text(), "Auto-seek new files to the final 6 seconds of video.");
        EXPECT_EQ(w.AutoSeekMenu->text(), "AutoSeek to final 6 seconds");
        // The scroll bar's top is 60 seconds, its bottom 1; the fields change before OK.
        const struct { int position; int seconds; } ends[] = {{1, 60}, {60, 1}, {51, 10}};
        for (const auto& end : ends) {
            t.AutoSeekScroll->setValue(end.position);
            EXPECT_EQ(w.AutoSeekTime, end.seconds);
            EXPECT_EQ(t.AutoSeekLimit->text(), numericText(end.seconds));
        }
        t.PostTrigOpt->setChecked(true);
        EXPECT_EQ(t.AutoSeekScroll->value(), 59);
        EXPECT_EQ(t.Label1->text(), "Stop recording  2 seconds after audio trigger occurs.");
        t.AutoSeekScroll->setValue(31);
        EXPECT_EQ(w.PostTriggerTime, 30);
        EXPECT_EQ(w.AutoSeekTime, 10);
        t.OkButton->click();
    });
    // With the post-trigger timer chosen, OK stores nothing; neither timer is stored by it.
    EXPECT_EQ(readSetting("AutoSeek"), "");
    EXPECT_EQ(readSetting("PostTriggerTime"), "");
    EXPECT_FALSE(SetAutoSeekForm::loaded());

    w.AutoSeekTime = 60;
    withWindow<SetAutoSeekForm>("SetAutoSeek(0)", [&](SetAutoSeekForm& t) {
        EXPECT_EQ(t.AutoSeekLimit->text(), " 60");
        t.OkButton->click();
    });
    EXPECT_EQ(readSetting("AutoSeek"), "60");

    // The close box stores nothing, but the new time holds.
    withWindow<SetAutoSeekForm>("SetAutoSeek(0)", [&](SetAutoSeekForm& t) { t.AutoSeekScroll->setValue(41); });
    EXPECT_EQ(w.AutoSeekTime, 20);
    EXPECT_EQ(readSetting("AutoSeek"), "60");
}

TEST_F(SettingsWindows, AudioOutputWindowListsOutputsAndSetsThePlayersDevice)
{
    form1& w = start();
    const QStringList outputs = audioOutputNames();
    w.defaultaudiodevice = outputs.isEmpty() ? -1 : 0;
    withWindow<setaudiooutput>("PLAYDVD(1)", [&](setaudiooutput& a) {
        EXPECT_EQ(a.windowTitle(), "Set Audio Output Device");
        QStringList entries;
        for (int i = 0; i < a.AudioDevice->count(); ++i)
            entries << a.AudioDevice->itemText(i);
        EXPECT_EQ(entries, outputs + QStringList{"Default"});
        EXPECT_EQ(a.AudioDevice->currentIndex(), 0); // the first output, or "Default" when there is none
        a.AudioDevice->setCurrentIndex(outputs.size()); // "Default"
        EXPECT_EQ(w.defaultaudiodevice, -1);
        a.OkButton->click();
    });
    EXPECT_EQ(w.defaultaudiodevice, -1);

    // Opening sets the field to the shown entry even when the close box ends it: a device
    // index the list no longer has shows (and becomes) "Default".
    w.defaultaudiodevice = outputs.size() + 3;
    withWindow<setaudiooutput>("PLAYDVD(1)", [&](setaudiooutput& a) {
        EXPECT_EQ(a.AudioDevice->currentText(), "Default");
    });
    EXPECT_EQ(w.defaultaudiodevice, -1);
}
