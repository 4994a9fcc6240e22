// The automation menu items that switch modes without a recording cycle.
#include "app/formfixture.h"
#include "app/panelholder.h"
#include "app/settings.h"
#include "capture/audioform.h"
#include "controls/cameradevices.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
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
    const QList<AudioInputDevice> inputs = audioInputDevices();
    writeSetting("audiodevice", QString(" %1").arg(inputs.size() - 2)); // "Test Tone"
    ASSERT_EQ(inputs.value(inputs.size() - 2).name, "Test Tone");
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
