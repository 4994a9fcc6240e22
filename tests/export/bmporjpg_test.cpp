/*
 * Drives the export options dialog through its own widgets and checks what its getters, labels and
 * size list report afterwards. The dialog is one shared instance, so the fixture discards it
 * around each test and answers its host callbacks from fixture members. Assigning such a member
 * changes the open video or the comparison state, but the dialog takes the change in at its next
 * activation, made by Form_Activate or by showing the window. Tests that need the modal loop queue
 * their click or close first, because exec() blocks until the dialog ends.
 */
#include "export/bmporjpg.h"

#include "app/settings.h"
#include "controls/fakevideocapx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

class ExportOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings are applied when the dialog loads, so an instance left from an earlier test
        // would bring its old choices along.
        bmporjpg::unload();
        // Unloading leaves the object to a deferred delete. No event loop runs between tests, so
        // the pending deletes are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bmporjpg::host() = {};
        // The callbacks capture the fixture and read its members at each call, so a test can
        // switch videos by assigning videoSize.
        bmporjpg::host().videoSize = [this] { return videoSize; };
        bmporjpg::host().comparisonShown = [this] { return comparisonShown; };
        w = bmporjpg::instance();
    }
    void TearDown() override
    {
        bmporjpg::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Drops callbacks that capture the fixture or a test's locals, such as the writer in
        // CompressionLabel, before another test could call them.
        bmporjpg::host() = {};
    }

    // Shows the window modally and presses a button once it is up; the dialog's result.
    int showAndPress(QAbstractButton* button)
    {
        // Queued before exec(), the click is delivered by the dialog's own event loop. Clicking
        // directly would come before the dialog is shown, and after exec() would be too late.
        QTimer::singleShot(0, button, [button] { button->click(); });
        return w->exec();
    }
    QStringList sizeItems() const
    {
        QStringList items;
        for (int i = 0; i < w->WidthHeight->count(); ++i)
            items << w->WidthHeight->itemText(i);
        return items;
    }

    QSize videoSize{720, 480};
    bool comparisonShown = false;
    bmporjpg* w = nullptr;
};

} // namespace

TEST_F(ExportOptions, LoadsWithDefaultSettingsApplied)
{
    EXPECT_EQ(w->windowTitle(), "Export Options");
    // These lookups go by object name, so renaming a widget's object without its member, or the
    // other way round, fails here.
    EXPECT_EQ(w->findChild<QRadioButton*>("AVI"), w->AVI);
    EXPECT_EQ(w->findChild<QComboBox*>("WidthHeight"), w->WidthHeight);
    EXPECT_EQ(w->findChild<QCheckBox*>("canceled"), w->canceled);
    EXPECT_EQ(w->target(), ExportTarget::NewVideo);
    EXPECT_FALSE(w->BMP->isChecked());
    EXPECT_FALSE(w->JPG->isChecked());
    EXPECT_FALSE(w->ReverseOrder->isChecked());
    EXPECT_FALSE(w->ReverseOrder->isEnabled());
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_FALSE(w->ExportWithSkip->isChecked());
    EXPECT_FALSE(w->ExportComparison->isChecked());
    EXPECT_EQ(w->comparisonLayout(), ComparisonLayout::SideBySide50);
    EXPECT_TRUE(w->blackBackground());
    EXPECT_TRUE(w->CenterVideo->isChecked());
    EXPECT_EQ(w->newframeratetxt->text(), "30");
    EXPECT_EQ(w->jpgQualText->text(), "70");
    // The size list stays empty until the first activation fills it.
    EXPECT_EQ(w->WidthHeight->count(), 0);
    // isVisibleTo() asks whether the widget would show if the dialog did. The dialog is not shown
    // here, so isVisible() would be false for every child.
    EXPECT_FALSE(w->do60FPS->isVisibleTo(w));
    EXPECT_FALSE(w->canceled->isVisibleTo(w));
}

TEST_F(ExportOptions, SixtyFpsChoiceFollowsTheSettingAtLoad)
{
    writeSetting("60FPSINSTALLED", "1");
    // The setting is read at load, so the dialog has to be unloaded after the write. From here on
    // w no longer points to the current instance, hence the calls to instance() below.
    bmporjpg::unload();
    EXPECT_TRUE(bmporjpg::instance()->do60FPS->isVisibleTo(bmporjpg::instance()));
    // The fixture does not reset settings, so the test writes this one back itself. The check
    // above is an EXPECT, so this line runs even when it fails.
    writeSetting("60FPSINSTALLED", "");
}

TEST_F(ExportOptions, ScrollBarsGiveRateAndQuality)
{
    // The rate is 60 minus the bar's value, so the bar's low end is the fastest: 35 gives 25, and
    // 59 gives 1.
    const std::pair<int, const char*> rates[] = {{0, "60"}, {59, "1"}, {30, "30"}, {35, "25"}};
    for (const auto& [value, text] : rates) {
        w->framerateslider->setValue(value);
        EXPECT_EQ(w->newframeratetxt->text(), text) << value;
    }
    // Quality runs against the bar too, as 100 minus its value, and the text then starts with a
    // space that the loaded default "70" does not have.
    const std::pair<int, const char*> qualities[] = {{0, " 100"}, {100, " 0"}, {25, " 75"}};
    for (const auto& [value, text] : qualities) {
        w->jpgQuality->setValue(value);
        EXPECT_EQ(w->jpgQualText->text(), text) << value;
    }
    EXPECT_EQ(w->jpgQualityValue(), 75);
}

TEST_F(ExportOptions, RatePresetKeepsTheExactRateInTheText)
{
    struct Case { double rate; int slider; const char* text; };
    const Case cases[] = {
        {30000.0 / 1001, 30, " 29.97002997003"},
        {25, 35, " 25"},
        {60, 0, " 60"},
        {119.88, 0, " 119.88"}, // faster sources: the bar at its top, the text their own rate
        {240, 0, " 240"},
    };
    for (const Case& c : cases) {
        // The bar holds whole steps: 60 - 29.97 is 30.03, which lands on 30. Moving the bar by
        // itself would write "30", so the exact text has to survive the bar's own update.
        w->presetFrameRate(c.rate);
        EXPECT_EQ(w->framerateslider->value(), c.slider) << c.rate;
        EXPECT_EQ(w->newframeratetxt->text(), c.text) << c.rate;
    }
    // The bar ends at 60, so a rate of 240 can come only from the exact value that was preset.
    EXPECT_DOUBLE_EQ(w->frameRate(), 240);
}

TEST_F(ExportOptions, ActivationFollowsTheComparisonPlayerAndRebuildsTheSizeList)
{
    w->Form_Activate();
    // Activation presets the canceled state, and pressing OK sets it to 0.
    EXPECT_EQ(w->bmporjpg_canceled, 1);
    EXPECT_FALSE(w->ExportComparison->isChecked());
    EXPECT_FALSE(w->ExportComparison->isEnabled());
    EXPECT_FALSE(w->OverTheTop->isEnabled());
    // The open video's own size leads the list, ahead of the other sizes, so 720x480 appears twice
    // for this video.
    EXPECT_EQ(sizeItems(), QStringList({"720x480", "1280x720", "720x480", "640x480", "640x427", "320x240",
                                        "300x220", "160x120", "80x60"}));
    EXPECT_EQ(w->WidthHeight->currentIndex(), 0);
    EXPECT_FALSE(w->WidthHeight->isEnabled());
    EXPECT_EQ(w->outputSize(), QSize(720, 480));

    comparisonShown = true;
    // Starting from an unticked box shows that the tick below comes from the activation.
    w->ExportComparison->setChecked(false);
    w->Form_Activate();
    EXPECT_TRUE(w->ExportComparison->isChecked());
    EXPECT_TRUE(w->ExportComparison->isEnabled());
    EXPECT_TRUE(w->OverTheTop->isEnabled());

    // A custom size keeps the list built for the video that was open then.
    w->Check1->setChecked(true);
    // Entry 3 is 640x480 in the list built for the 720x480 video.
    w->WidthHeight->setCurrentIndex(3);
    videoSize = {320, 240};
    w->Form_Activate();
    EXPECT_EQ(w->WidthHeight->itemText(0), "720x480");
    EXPECT_EQ(w->outputSize(), QSize(640, 480));
    EXPECT_TRUE(w->WidthHeight->isEnabled());

    // Unticking returns to entry 0 and locks the box but leaves the list alone. The 320x240 entry
    // arrives with the next activation.
    w->Check1->setChecked(false);
    EXPECT_EQ(w->WidthHeight->currentIndex(), 0);
    EXPECT_FALSE(w->WidthHeight->isEnabled());
    w->Form_Activate();
    EXPECT_EQ(w->outputSize(), QSize(320, 240));
}

TEST_F(ExportOptions, TargetsClearEachOther)
{
    w->PictureSequence->setChecked(true);
    EXPECT_EQ(w->target(), ExportTarget::PictureSequence);
    EXPECT_FALSE(w->AVI->isChecked());
    EXPECT_FALSE(w->bmpPictures()); // neither type chosen: a sequence is written as JPG

    w->BMP->setChecked(true);
    // Ticked before the 60 fps target is chosen: that choice clears BMP but keeps this tick, while
    // moving on to JustCopy clears and disables it.
    w->ReverseOrder->setChecked(true);
    w->do60FPS->setChecked(true);
    EXPECT_EQ(w->target(), ExportTarget::Convert60);
    EXPECT_FALSE(w->PictureSequence->isChecked());
    EXPECT_FALSE(w->BMP->isChecked());
    EXPECT_TRUE(w->ReverseOrder->isEnabled());
    EXPECT_TRUE(w->ReverseOrder->isChecked());

    w->JustCopy->setChecked(true);
    EXPECT_EQ(w->target(), ExportTarget::JustCopy);
    EXPECT_FALSE(w->ReverseOrder->isChecked());
    EXPECT_FALSE(w->ReverseOrder->isEnabled());

    w->SNAP->setChecked(true);
    EXPECT_EQ(w->target(), ExportTarget::Snapshot);
    EXPECT_FALSE(w->JustCopy->isChecked());
}

TEST_F(ExportOptions, PocketPcThenDefaultSettings)
{
    // The size list is empty before an activation, and the 320x240 expected below is one of its
    // entries.
    w->Form_Activate();
    w->Command1->click();
    EXPECT_EQ(w->target(), ExportTarget::PictureSequence);
    EXPECT_TRUE(w->bmpPictures());
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_TRUE(w->WidthHeight->isEnabled());
    EXPECT_EQ(w->outputSize(), QSize(320, 240));

    w->ExportWithSkip->setChecked(true);
    // Selects the Overlay13 layout, the one choice made here that the default settings button
    // leaves in place.
    w->AlternateFormat->setChecked(true);
    w->DefaultSettings->click();
    EXPECT_EQ(w->target(), ExportTarget::NewVideo);
    EXPECT_FALSE(w->BMP->isChecked());
    EXPECT_FALSE(w->JPG->isChecked());
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_FALSE(w->WidthHeight->isEnabled());
    EXPECT_EQ(w->WidthHeight->currentIndex(), 0);
    EXPECT_FALSE(w->ExportWithSkip->isChecked());
    EXPECT_EQ(w->comparisonLayout(), ComparisonLayout::Overlay13); // layout is kept
}

// The size box shows its whole text for an HD video, whatever size it was first shown at.
TEST_F(ExportOptions, SizeBoxShowsTheWholeSize)
{
    // The first showing sizes the box for short entries; the later HD entry is longer and must
    // still fit.
    videoSize = {320, 240};
    w->show();
    w->hide();
    videoSize = {1920, 1080};
    w->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(w->WidthHeight->currentText(), "1920x1080");
    // Measures the text field inside the box, without frame and arrow, since the widget's full
    // width would hide a clipped text.
    QStyleOptionComboBox option;
    option.initFrom(w->WidthHeight);
    const QRect field = w->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w->WidthHeight);
    EXPECT_GE(field.width(), w->WidthHeight->fontMetrics().horizontalAdvance("1920x1080"));
    w->hide();
}

TEST_F(ExportOptions, OkAndCancelHideTheWindowKeepingItsChoices)
{
    w->PictureSequence->setChecked(true);
    w->WhiteBG->setChecked(true);
    EXPECT_EQ(showAndPress(w->OKButton), QDialog::Accepted);
    EXPECT_EQ(w->bmporjpg_canceled, 0);
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(bmporjpg::instance(), w);
    EXPECT_EQ(w->target(), ExportTarget::PictureSequence);
    EXPECT_FALSE(w->blackBackground());
    EXPECT_EQ(w->WidthHeight->count(), 9); // activated by the showing

    // Cancel, like OK, hides the dialog and keeps the instance; the close box, tested next,
    // unloads it.
    EXPECT_EQ(showAndPress(w->bmpCancel), QDialog::Rejected);
    EXPECT_EQ(w->bmporjpg_canceled, 1);
    EXPECT_EQ(bmporjpg::instance(), w);
}

TEST_F(ExportOptions, CloseBoxCancelsAndUnloads)
{
    w->PictureSequence->setChecked(true);
    // The QPointer turns null when the dialog is destroyed, which a raw pointer could not show.
    QPointer<bmporjpg> first = w;
    QTimer::singleShot(0, w, [this] { w->close(); });
    EXPECT_EQ(w->exec(), QDialog::Rejected);
    EXPECT_EQ(w->bmporjpg_canceled, 1); // still readable right after the showing
    // The dialog counts as unloaded while the old object still awaits its deferred delete, so the
    // instance() call at the end builds a new one with default choices.
    EXPECT_FALSE(bmporjpg::loaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(bmporjpg::instance()->target(), ExportTarget::NewVideo);
}

TEST_F(ExportOptions, CompressionLabel)
{
    FakeVideoCapX writer;
    QString profile;
    // Both callbacks hold references to locals, so later changes to the writer or the profile
    // reach the label at the next activation.
    bmporjpg::host().movieWriter = [&writer] { return &writer; };
    bmporjpg::host().wmvProfileName = [&profile] { return profile; };
    w->Form_Activate();
    EXPECT_EQ(w->Label1->text(), "No compression!");
    writer.setVideoCompressorIndex(1);
    w->Form_Activate();
    EXPECT_EQ(w->Label1->text(), writer.VideoCompressorName(1));
    // The compressor index is still 1 here, so this shows that a profile name takes precedence
    // over the compressor's name.
    profile = "Windows Media Video 8 for Local Area Network (384 Kbps)";
    w->Form_Activate();
    EXPECT_EQ(w->Label1->text(), profile);

    bool codecsShown = false;
    // Set after the last activation, so the button has to look the callback up when it is clicked.
    bmporjpg::host().showCodecs = [&codecsShown] { codecsShown = true; };
    w->Command2->click();
    EXPECT_TRUE(codecsShown);
}

TEST_F(ExportOptions, SizeItems)
{
    // Width comes first in the item text, and 0x0 parses to a zero size like any other pair.
    const std::pair<const char*, QSize> cases[] = {
        {"720x480", {720, 480}}, {"1280x720", {1280, 720}}, {"0x0", {0, 0}}, {"80x60", {80, 60}}};
    for (const auto& [item, size] : cases)
        EXPECT_EQ(bmporjpg::parseSizeItem(item), size) << item;
}
