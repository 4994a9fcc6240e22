#include "capture/capturelogic.h"

#include <QComboBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kestrova;

TEST(CaptureLogic, SizeEntriesNameTheirCaptureSize)
{
    const struct { const char* entry; int width, height; } named[] = {
        {"640x480x30,yuyv422", 640, 480},
        {"1280x720x29.97,mjpeg", 1280, 720},
        {"160x120", 160, 120},
    };
    for (const auto& c : named) {
        const std::optional<QSize> size = sizeOfEntry(c.entry);
        ASSERT_TRUE(size) << c.entry;
        EXPECT_EQ(*size, QSize(c.width, c.height)) << c.entry;
    }
    EXPECT_EQ(formatEntry({1280, 720, "30", "mjpeg"}), "1280x720x30,mjpeg");
    // No entry, or one without both numbers, asks for no size at all (never 0 x 0).
    for (const char* entry : {"", "x", "640", "camera"})
        EXPECT_FALSE(sizeOfEntry(entry)) << entry;
}

// An entry gives back the whole row it was written from, so the camera opens that row's own
// pixel format and rate, not the first row of the same size.
TEST(CaptureLogic, SizeEntriesGiveBackTheirRow)
{
    const CaptureFormat rows[] = {
        {1280, 720, "30", "MJPG"}, {640, 480, "29.97", "yuyv422"}, {1920, 1080, "", "H264"}, {720, 480, "30", ""},
    };
    for (const CaptureFormat& row : rows)
        EXPECT_EQ(formatOfEntry(formatEntry(row)), row) << formatEntry(row).toStdString();
    EXPECT_EQ(formatOfEntry("160x120"), (CaptureFormat{160, 120, {}, {}}));
    for (const char* entry : {"", "x", "camera"})
        EXPECT_FALSE(formatOfEntry(entry)) << entry;
}

TEST(CaptureLogic, StoredWholeValuesRoundHalvesToEvenAndRefuseWhatIsNoNumber)
{
    const struct { const char* text; std::optional<int> value; } cases[] = {
        {" 30", 30}, {"290", 290}, {"2.5", 2}, {"3.5", 4}, {"-1", -1},
        {"", std::nullopt}, {"abc", std::nullopt}, {"30 fps", std::nullopt}, {"40000", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wholeValue(c.text), c.value) << c.text;
    EXPECT_EQ(numberForm(30), " 30");
    EXPECT_EQ(numberForm(0), " 0");
    EXPECT_EQ(numberForm(-1), "-1");
    EXPECT_EQ(plainForm(30), "30");
}

TEST(CaptureLogic, ARefilledListSelectsNothingAndAStepRunsOnlyForARealEntry)
{
    QComboBox list;
    QSignalSpy steps(&list, &QComboBox::currentIndexChanged);
    refillList(&list, {"a", "b"});
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_TRUE(selectEntry(&list, 1));
    EXPECT_FALSE(selectEntry(&list, 2)) << "outside the list";
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_TRUE(selectEntry(&list, -1));
    EXPECT_EQ(list.currentIndex(), -1);
    // The refill itself changed no selection that anyone sees.
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[0][0].toInt(), 1);
}
