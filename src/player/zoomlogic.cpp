#include "player/zoomlogic.h"

#include "app/twips.h"
#include "app/vbcompat.h"
#include "controls/picturecomposer.h"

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

QList<QRect> scenePictures(const AutoZoomScene& scene)
{
    const QSize box(int(scene.display.width), int(scene.display.height));
    QList<QRect> pictures{pictureRectIn(scene.leftPicture, box)};
    if (scene.pair)
        pictures << pictureRectIn(scene.rightPicture, box).translated(int(scene.rightLeft), 0);
    return pictures;
}

bool picturesWhole(const AutoZoomScene& scene)
{
    const QRect visible(QPoint(), scene.visible);
    for (const QRect& picture : scenePictures(scene))
        if (!visible.contains(picture))
            return false;
    return true;
}

namespace {

// One step as the window takes it: the display size, the level and the right player's place
// (the nudge bar's knob, moved in twips and placed on whole pixels).
void step(AutoZoomScene& s, std::optional<DisplaySize> next, double factor)
{
    if (!next)
        return;
    s.display = *next;
    s.rightLeft = toPixels(long(roundHalfEven(toTwips(int(s.rightLeft)) * factor)));
}

bool passSteps(const AutoZoomScene& s, AutoZoomWay way)
{
    return autoZoomPassSteps(way, toTwips(int(s.display.width)), toTwips(int(s.display.height)),
                             toTwips(s.panel.width()), toTwips(s.panel.height()), s.pair);
}

} // namespace

bool zoomOutSteps(const AutoZoomScene& scene)
{
    return scene.level > kMinZoomLevel || (zoomedOut(scene.display) && !picturesWhole(scene));
}

AutoZoomPlan planAutoZoom(const AutoZoomScene& scene)
{
    AutoZoomPlan plan;
    AutoZoomScene& s = plan.result;
    s = scene;
    plan.way = autoZoomWay(toTwips(int(s.display.width)), toTwips(int(s.display.height)), toTwips(s.panel.width()),
                           toTwips(s.panel.height()), s.pair);
    for (int pass = 0; pass < kAutoZoomPasses; ++pass) {
        if (!passSteps(s, plan.way))
            continue;
        ++plan.steps;
        if (plan.way == AutoZoomWay::In) {
            // A refused step leaves the level where it was.
            const std::optional<DisplaySize> next = zoomedIn(s.display);
            if (next)
                s.level = levelUp(s.level);
            step(s, next, kZoomInFactor);
        } else if (s.level > kMinZoomLevel) {
            // The level moves even when the display is too small for the step.
            s.level = levelDown(s.level);
            step(s, zoomedOut(s.display), kZoomOutFactor);
        }
    }
    // A picture partly outside the panel is no fit: smaller still, past the lowest level if need
    // be (a 4K or upright phone video, alone or beside another, needs more steps than the passes).
    while (!picturesWhole(s)) {
        const std::optional<DisplaySize> next = zoomedOut(s.display);
        if (!next)
            break;
        ++plan.fitSteps;
        s.level = levelDown(s.level);
        step(s, next, kZoomOutFactor);
    }
    // Below the lowest level the pictures take the largest size at which they lie whole, so that
    // a Zoom In cuts one and a Zoom Out comes back (a pair's passes fit the players' boxes, wider
    // than a narrow picture in them).
    while (plan.fitSteps == 0 && s.level < kMinZoomLevel) {
        AutoZoomScene larger = s;
        const std::optional<DisplaySize> next = zoomedIn(s.display);
        larger.level = levelUp(s.level);
        step(larger, next, kZoomInFactor);
        if (!next || !picturesWhole(larger))
            break;
        ++plan.growSteps;
        s = larger;
    }
    return plan;
}

} // namespace kestrova
