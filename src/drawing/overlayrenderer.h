#pragma once
// Paints every drawing item into the overlay canvas (white = transparent, no antialiasing, so
// no item pixel is a blend with white) and hands the canvas to the video views.
#include "drawing/drawingmodel.h"

#include <QImage>
#include <QString>

#include <optional>

namespace kestrova {

class VideoCapX;

// The texts of the text window as the redraw reads them.
struct OverlayTexts {
    QString PictureText;       // several lines
    QString AngleText;
    QString TimerText;         // the stopwatch
    int fontsz = 12;           // points
    long textColour = 0x0000FF; // Label1's colour: decides the shadow and the vendor link's colour
};

struct OverlayStyle {
    int LineWidth = 5;         // the line-width scroll bar's value
    QString vendorLink;        // empty when not set
    long origVidHeight = 480;  // pixels
    // Canvas pixels per pixel of the left player on the screen: texts and their offsets are
    // sized for the screen, so they read at their point size at any video size and zoom.
    double videoPixelsPerScreenPixel = 1.0;
    // Canvas pixels the texts are moved right and down by, so that they stay inside an export
    // that cuts the picture's top left; (0, 0) on the screen.
    QPoint textOrigin;
};

// The angle text the redraw writes while an angle is being drawn (angle1 shown, its Tag empty):
// the readout made whole with " degrees"; nothing otherwise.
std::optional<QString> angleTextForRedraw(const DrawingModel& model);
QString angleTextFromReadout(const QString& readout);

// Clears model.Picture1 to white and paints the items, texts, grid and vendor link, then ANDs
// the free-hand layer in. Returns whether anything counts as drawn (the vendor link alone
// does not); model.canvasPenWidth is left as the last pen used. With `only`, the same is done
// inside that rectangle alone, the rest of the canvas left as it was: the pixels inside are
// those a whole redraw gives.
bool paintOverlay(DrawingModel& model, const OverlayTexts& texts, const OverlayStyle& style,
                  const QRect& only = QRect());

// The canvas pixels the texts of a redraw may touch; empty when there are no texts.
QRect overlayTextArea(const DrawingModel& model, const OverlayTexts& texts, const OverlayStyle& style);

// The views that show the overlay and what decides whether the right player gets it.
struct OverlayViews {
    VideoCapX* VideoCapX1 = nullptr;    // left player
    VideoCapX* VideoCapX3 = nullptr;    // right player
    bool VideoCapX3Visible = false;
    VideoCapX* VideoCapX2_0 = nullptr;  // camera 1's view, used on the capture panel
    long origVidWidth = 720, origVidHeight = 480;  // source sizes, pixels
    long origVid3Width = 0, origVid3Height = 0;
    long offsetX3 = 0;                  // the right player's left position, pixels
    // Camera 1's live picture: where it shows, in canvas pixels (brought there as pointer
    // positions are), and its own size. Empty: the canvas is laid over its frames as it is.
    QRect camera1Picture;
    QSize camera1Pixels;
};

// The drawing frame over a player: the video's own size in pixels, or the player's size on
// the screen while it has no video. The canvas is this size (twice as wide with the right
// player) and every view lays it over its frames unscaled.
QSize overlayFrameSize(const VideoCapX& leftPlayer);

// The canvas's part over the left video, exactly `video` in size (white where the canvas is
// smaller): what a writer lays over the left video's frames, as the left player does.
QImage leftVideoOverlay(const QImage& canvas, QSize video);

// The canvas's part under `picture` (canvas pixels), at `pixels` size (nearest pixels, so the
// drawing's colours and the see-through white stay exact): what a view showing its picture
// there lays over its frames. White where the canvas ends; null when a size is empty.
QImage overlayUnder(const QImage& canvas, const QRect& picture, QSize pixels);

// The canvas's part over the right player's picture, at the right video's own size: the right
// player is laid out as the left one, so its part of the canvas is the left video's size from
// `offsetX3`, and the right video's picture is centred in it at its own shape. White where the
// canvas ends. Null when a size is empty.
QImage rightVideoOverlay(const QImage& canvas, long offsetX3, QSize leftVideo, QSize rightVideo);

// Gives the canvas to the views (panel index 2 = capture) with the part of it drawn on, or clears
// their overlays when nothing is drawn.
void handOverOverlay(const QImage& canvas, const QRegion& drawnArea, bool drawn, int panelIndex, const OverlayViews& views);

} // namespace kestrova
