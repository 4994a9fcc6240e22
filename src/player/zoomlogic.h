#pragma once
// Zoom steps of the players' display size, the zoom level's stepping and AutoZoom's tests.
#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

namespace kestrova {

// Step factors; they are not reciprocals, so only Reset restores a size exactly.
constexpr double kZoomInFactor = 1.1111;
constexpr double kZoomOutFactor = 0.9;
// Two players side by side: AutoZoom's margin per step.
constexpr double kPairZoomMargin = 2.2222;
// Largest display side a zoom in may reach, pixels: every shown frame is scaled to this size.
constexpr long kMaxZoomSide = 4096;
// Smallest display height a zoom out starts from, pixels.
constexpr long kMinZoomHeight = 10;
// The lowest zoom level; on the Video Analysis panel a level below it is taken only while a
// picture would not otherwise lie whole in the panel.
constexpr int kMinZoomLevel = -11;

struct DisplaySize {
    long width = 0;   // pixels
    long height = 0;
    bool operator==(const DisplaySize&) const = default;
};

// One step; nothing when the step would pass the upper bound or starts below the floor.
std::optional<DisplaySize> zoomedIn(DisplaySize size);
std::optional<DisplaySize> zoomedOut(DisplaySize size);

// Levels skip 0: ..., -2, -1, 1, 2, ...
int levelUp(int level);
int levelDown(int level);

// AutoZoom's test for one pass: whether one more step in (or out) is taken, from the left
// player's size and the panel's (twips). With two players the pair is fitted across.
enum class AutoZoomWay { In, Out };
AutoZoomWay autoZoomWay(long playerWidth, long playerHeight, long panelWidth, long panelHeight, bool pair);
bool autoZoomPassSteps(AutoZoomWay way, long playerWidth, long playerHeight, long panelWidth, long panelHeight,
                       bool pair);
// AutoZoom's passes: each re-reads the size; a pass whose test fails steps nothing.
constexpr int kAutoZoomPasses = 11;

// What AutoZoom fits, in the panel's pixels. The left player stands at the panel's corner; in a
// comparison the right player has the left one's size and stands at rightLeft. Each player
// shows its picture whole and centred at the picture's own shape.
struct AutoZoomScene {
    DisplaySize display;   // the left player's display size
    int level = 1;         // zoomLevel
    bool pair = false;
    long rightLeft = 0;    // the right player's Left
    QSize leftPicture;     // the pictures' display sizes (their shapes)
    QSize rightPicture;
    QSize panel;           // the Video Analysis panel
    QSize visible;         // the part of the panel the pictures must lie whole in
};

// The pictures' places in the panel: the left one's, then the right one's in a comparison.
QList<QRect> scenePictures(const AutoZoomScene& scene);
bool picturesWhole(const AutoZoomScene& scene);

// Whether Zoom Out takes one more step: down to the lowest level, and below it while a picture
// still lies partly outside the visible part (and the display can still shrink), so that a zoom
// in can always be undone back to where AutoZoom had put the pictures.
bool zoomOutSteps(const AutoZoomScene& scene);

// AutoZoom's steps: the passes' steps one way, then steps out while a picture still lies partly
// outside the visible part, below the lowest level where no higher level fits; or, below the
// lowest level with every picture whole, steps in while they stay whole.
struct AutoZoomPlan {
    AutoZoomWay way = AutoZoomWay::In;
    int steps = 0;       // passes whose test held: one zoom step each
    int fitSteps = 0;    // steps out after the passes
    int growSteps = 0;   // steps in after the passes
    AutoZoomScene result;
};
AutoZoomPlan planAutoZoom(const AutoZoomScene& scene);

} // namespace kestrova
