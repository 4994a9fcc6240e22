#include "app/layout.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {
// Sizes that would fit the panel too tightly are not applied.
constexpr long kMinPanelSize = 350;
// Room that the caption, menu bar and borders take when the console is shown.
constexpr long kConsoleExtra = 650;

long size(long value) { return std::max(0L, value); }
} // namespace

LayoutResult computeLayout(const LayoutInput& in)
{
    LayoutResult r;
    r.progressBarShown = in.consoleShown;
    const long extra = in.consoleShown ? kConsoleExtra : 0;

    r.statusWidth = size(in.W);
    r.statusTop = in.frame11Height - in.statusFrameHeight - 50;
    r.statusLeft = 0;
    // At least to the window's right edge, where the window manager's frame (counted in W) is
    // thin or none: the console's last controls show whole.
    r.frameGen0Width = size(std::max(in.W + 20, in.W - in.frameGen0Left));
    r.foldernameLeft = 100;
    r.zoomTextLeft = r.statusWidth - in.zoomTextWidth - 300;
    r.playerSpeedLeft = r.zoomTextLeft - in.playerSpeedWidth - 300;

    if (in.consoleShown)
        r.panelSpace = in.H - in.progressBarHeight - kConsoleExtra - in.frame11Height - in.caplabelHeight;
    else
        r.panelSpace = in.H - in.progressBarHeight - in.caplabelHeight + (in.panel == 2 ? 0 : 30);

    r.frameGen0Height = size(in.H - in.progressBarHeight);
    r.frame11Left = 40;

    const long c = r.panelSpace;
    switch (in.panel) {
    case 1:
        if (in.W > kMinPanelSize)
            r.panelWidth = in.W - 10;
        if (c > kMinPanelSize)
            r.panelHeight = c - 300;
        break;
    case 2:
        r.panelWidth = size(in.W - 10);
        if (c > kMinPanelSize)
            r.panelHeight = c - 200;
        break;
    case 0:
        if (in.W > kMinPanelSize)
            r.panelWidth = in.W - 10;
        if (c > kMinPanelSize)
            r.panelHeight = c - 200;
        break;
    default:
        break;
    }

    r.frame11Top = in.H - in.progressBarHeight - in.frame11Height - extra - 100;
    r.frame11Width = size(in.W + 20);
    r.sstabWidth = r.frame11Width;
    r.veryTopWidth = r.frame11Width;
    r.veryTopLeft = 0;
    if (in.panel == 2)
        r.recorderControlsPos = std::pair{0L, r.frame11Top - in.recorderControlsHeight + 30};
    if (in.lessonActive)
        r.frameGen3Pos = std::pair{0L, r.frame11Top - in.frameGen3Height};
    if (in.W > in.frame5Left)
        r.frame5Width = std::max(in.W - in.frame5Left, in.frame5ContentsWidth);   // its last button shows whole
    if (r.frame5Width)
        r.frameGen0Width = std::max(r.frameGen0Width, in.frame5Left + *r.frame5Width);
    return r;
}

} // namespace kestrova
