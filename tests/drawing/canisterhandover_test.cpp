/*
 * Checks the switch from a picture of the canister to the matching video frame and back. Saving
 * moves the slider to that frame, changes the panel and remembers the position as text in the tag;
 * restoring reads the tag and returns to the same picture. The returnToCan flag links the two, so
 * a restore without a save before it does nothing.
 */
#include "drawing/canisterhandover.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace kestrova;

namespace {

struct FakeCanister : CanisterHost {
    int panelIndex() const override { return panel; }
    long canisterPosition() const override { return position; }
    QString canisterTag() const override { return tag; }
    void setCanisterTag(const QString& t) override { tag = t; }
    double canisterSkip() const override { return skip; }
    double markin() const override { return mark; }
    // Calls are logged in order, and the panel and position really change, so a save followed by a
    // restore works on consistent state.
    void setSlider1(long frame) override { calls << QString("Slider1 %1").arg(frame); }
    void selectPanel(int index) override { calls << QString("panel %1").arg(index); panel = index; }
    void scrollCanister(long p) override { calls << QString("HScroll1 %1").arg(p); position = p; }
    void showLoopPicture(bool loopOn) override { calls << (loopOn ? "MarkInImage" : "MarkAllImage"); }
    bool loopModeOn() const override { return false; }

    int panel = 0;
    long position = 7;
    QString tag;
    double skip = 3;
    double mark = 10;
    QStringList calls;
};

} // namespace

TEST(CanisterHandOver, ToTheVideoFrameAndBackToTheSamePicture)
{
    FakeCanister can;
    CanisterHandOver handOver(can);
    handOver.saveCanState();
    EXPECT_EQ(can.calls, (QStringList{"Slider1 31", "panel 1"}));
    // The position is stored with a leading blank, which reading it back has to accept.
    EXPECT_EQ(can.tag, " 7");
    EXPECT_TRUE(handOver.returnToCan);

    can.calls.clear();
    handOver.restoreCanState();
    EXPECT_EQ(can.calls, (QStringList{"panel 0", "HScroll1 7", "MarkAllImage"}));
    EXPECT_FALSE(handOver.returnToCan);

    can.calls.clear();
    handOver.restoreCanState();          // nothing to return to
    can.panel = 1;
    handOver.saveCanState();             // not on the canister
    EXPECT_TRUE(can.calls.isEmpty());
}

TEST(CanisterHandOver, RememberedPositionNeverBelowTheFirstPicture)
{
    for (const char* tag : {"", " 0", "-3"}) {
        FakeCanister can;
        CanisterHandOver handOver(can);
        // The flag is set by hand because no save has run, and restoring would otherwise stop at
        // once. The position starts at 7, so a 0 shows that it was really moved.
        handOver.returnToCan = true;
        can.tag = tag;
        handOver.restoreCanState();
        EXPECT_EQ(can.position, 0) << tag;
    }
}

TEST(CanisterHandOver, VideoFrameOfACanisterPicture)
{
    // The frame is the mark plus position times skip: 10 + 7 x 3 = 31. Halves go to the even
    // number, so 2.5 gives 2 and 7.5 gives 8.
    EXPECT_EQ(canisterVideoFrame(7, 3, 10), 31);
    EXPECT_EQ(canisterVideoFrame(1, 2.5, 0), 2);   // halves to even
    EXPECT_EQ(canisterVideoFrame(3, 2.5, 0), 8);
    EXPECT_EQ(canisterVideoFrame(0, 5, 12.5), 12);
}
