// What the player needs of the drawing tools until they land.
#include "app/form1.h"

namespace kestrova {

// The full version removes every kite-tail segment.
void form1::clearKiteTail() { KiteTailExists = false; }

// The full version rewrites the stopwatch text when the stopwatch tool is on.
void form1::updateStopwatchText() {}

// The full version toggles play with the step tool and otherwise cancels the tool in use.
void form1::Image1_DblClick()
{
    if (toolSelection == "step")
        Pause_Click();
}

} // namespace kestrova
