/*
 * Moves a tool from the canister panel to the matching video frame and back, with returnToCan
 * linking saveCanState to the later restoreCanState.
 */
#include "drawing/canisterhandover.h"

#include "app/vbcompat.h"

#include <algorithm>

namespace kestrova {

// Position 10 with a skip of 3 and a Mark In of 45 gives frame 75.
long canisterVideoFrame(long canisterPosition, double skip, double markin)
{
    return long(roundHalfEven(double(canisterPosition) * skip + markin));
}

void CanisterHandOver::saveCanState()
{
    if (host_.panelIndex() != 0)
        return;
    const long position = host_.canisterPosition();
    host_.setSlider1(canisterVideoFrame(position, host_.canisterSkip(), host_.markin()));
    host_.setCanisterTag(numericText(double(position)));
    host_.selectPanel(1);
    returnToCan = true;
}

// Back at the remembered picture itself, never before the first.
void CanisterHandOver::restoreCanState()
{
    // Without a preceding save from the canister, nothing moves.
    if (returnToCan) {
        host_.selectPanel(0);
        const long position = std::max(0LL, roundHalfEven(readAsNumber(host_.canisterTag())));
        host_.scrollCanister(position);
        host_.showLoopPicture(host_.loopModeOn());
    }
    returnToCan = false;
}

} // namespace kestrova
