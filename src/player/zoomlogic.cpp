#include "player/zoomlogic.h"

#include "app/vbcompat.h"

namespace kestrova {

namespace {
DisplaySize scaled(DisplaySize size, double factor)
{
    return {long(roundHalfEven(size.width * factor)), long(roundHalfEven(size.height * factor))};
}
} // namespace

std::optional<DisplaySize> zoomedIn(DisplaySize size)
{
    const DisplaySize next = scaled(size, kZoomInFactor);
    if (next.width > kMaxZoomSide || next.height > kMaxZoomSide)
        return std::nullopt;
    return next;
}

std::optional<DisplaySize> zoomedOut(DisplaySize size)
{
    if (size.height < kMinZoomHeight)
        return std::nullopt;
    return scaled(size, kZoomOutFactor);
}

int levelUp(int level) { return level + 1 == 0 ? 1 : level + 1; }

int levelDown(int level) { return level == 1 ? -1 : level - 1; }

AutoZoomWay autoZoomWay(long playerWidth, long playerHeight, long panelWidth, long panelHeight, bool pair)
{
    if (pair)
        return playerWidth * kPairZoomMargin < panelWidth ? AutoZoomWay::In : AutoZoomWay::Out;
    return playerHeight < panelHeight ? AutoZoomWay::In : AutoZoomWay::Out;
}

bool autoZoomPassSteps(AutoZoomWay way, long playerWidth, long playerHeight, long panelWidth, long panelHeight,
                       bool pair)
{
    if (pair) {
        if (way == AutoZoomWay::In)
            return playerWidth * kPairZoomMargin < panelWidth;
        // Two players may overhang the panel by up to 11 per cent.
        return 2.0 * playerWidth > panelWidth * kZoomInFactor;
    }
    if (way == AutoZoomWay::In)
        return playerHeight * kZoomInFactor < panelHeight;
    return playerHeight > panelHeight;
}

} // namespace kestrova
