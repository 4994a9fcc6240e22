// A step with the stopwatch showing draws the overlay once: the new time's redraw is the step's
// only one, so the players compose the frame with it once (the frame-by-frame export takes
// such a step for every frame it writes).
#include "app/formfixture.h"

#include "drawing/textform.h"

#include <QCheckBox>
#include <QLineEdit>

#include <functional>

using namespace kestrova;

namespace {

class StopwatchSteps : public test::FormWithVideo {};

} // namespace

TEST_F(StopwatchSteps, EachStepHandsTheOverlayToThePlayerOnce)
{
    form1& w = startWithVideo();
    w.markin = 30;
    w.StopWatch->setChecked(true);
    struct Step {
        const char* name;
        int from;
        std::function<void(form1&)> take;
        const char* time;   // the stopwatch after the step
    };
    const Step steps[] = {
        {"a step forward", 40, [](form1& f) { f.Faster_Click(); }, "0.367s"},
        {"a step back", 40, [](form1& f) { f.Slower_Click(); }, "0.300s"},
        {"the slider moved", 40, [](form1& f) { f.Slider1->setValue(50); f.Slider1_Scroll(); }, "0.667s"},
        // Either side of Mark In the time reads the same: nothing changes in the text box.
        {"across Mark In", 32, [](form1& f) { f.Slider1->setValue(28); f.Slider1_Scroll(); }, "0.067s"},
    };
    for (const Step& step : steps) {
        w.Slider1->setValue(step.from);
        w.Slider1_Scroll();
        left().calls.clear();
        step.take(w);
        EXPECT_EQ(w.textForm()->TimerText->text(), step.time) << step.name;
        EXPECT_EQ(left().calls.filter("SetOverlayBitmap").size(), 1) << step.name;
    }
}
