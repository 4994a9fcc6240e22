#pragma once
// The main window's layout as a function of its outer size: tool rows on top, the current
// panel, the console and the progress bar at the bottom. All values in twips.
#include <optional>
#include <utility>

namespace kestrova {

struct LayoutInput {
    long W = 0, H = 0;            // outer width and height (frame, caption and menu bar included)
    bool consoleShown = true;
    int panel = 1;                // 0 Film Canister, 1 Video Analysis, 2 Capture New Video
    long frame11Height = 0, statusFrameHeight = 0, progressBarHeight = 0, caplabelHeight = 0;
    long zoomTextWidth = 0, playerSpeedWidth = 0;
    long frameGen0Left = 0;       // the tool frame starts left of the window's edge
    long frame5Left = 0;
    long frame5ContentsWidth = 0; // what its buttons need, from its left edge
    long recorderControlsHeight = 0, frameGen3Height = 0;
    bool lessonActive = false;
};

struct LayoutResult {
    bool progressBarShown = true;
    long statusLeft = 0, statusTop = 0, statusWidth = 0;
    long frameGen0Width = 0, frameGen0Height = 0;
    long foldernameLeft = 0, zoomTextLeft = 0, playerSpeedLeft = 0;
    long panelSpace = 0;                 // height left for the panel
    std::optional<long> panelWidth;      // unset: the panel keeps its width
    std::optional<long> panelHeight;     // unset: the panel keeps its height
    long frame11Left = 0, frame11Top = 0, frame11Width = 0;
    long sstabWidth = 0;
    long veryTopLeft = 0, veryTopWidth = 0;
    std::optional<std::pair<long, long>> recorderControlsPos; // left, top; capture panel only
    std::optional<std::pair<long, long>> frameGen3Pos;        // left, top; while a lesson records
    std::optional<long> frame5Width;
};

// Widths and heights never come out negative; positions may.
LayoutResult computeLayout(const LayoutInput& in);

} // namespace kestrova
