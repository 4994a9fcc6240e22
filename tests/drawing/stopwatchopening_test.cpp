// A video opened while the stopwatch shows starts with its own time, not the time the last
// video's stopwatch read when it was left.
#include "app/formfixture.h"

#include "drawing/textform.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace kestrova;

namespace {

class StopwatchOpening : public test::FormWithVideo {};

} // namespace

TEST_F(StopwatchOpening, AnotherVideoStartsWithItsOwnTime)
{
    form1& w = startWithVideo();
    w.StopWatch->setChecked(true);
    w.Slider1->setValue(45);
    w.Slider1_Scroll();
    ASSERT_EQ(w.textForm()->TimerText->text(), QString("1.502s"));

    open(driveRoot() + "/serve.avi");
    ASSERT_EQ(w.lastVideoFile, driveRoot() + "/serve.avi");
    EXPECT_EQ(w.Slider1->value(), 0);
    EXPECT_EQ(w.textForm()->TimerText->text(), QString("0.000s"));
}
