#pragma once
// Builds the picture the player shows from a decoded frame: flip, then the overlay bitmap and
// the text slots on top, unflipped. Plain function of its inputs; needs no window.
#include <QImage>
#include <QMap>
#include <QPoint>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QString>

namespace kestrova {

enum class FlipMode { None = 0, LeftRight = -1, UpsideDown = -2, Both = -3 };

struct TextSlot {
    QString text;
    QPoint at;          // top-left of the text, picture pixels
    QString fontName;
    int fontSize = 10;  // points at 96 dpi
    long colour = 0;    // 0xBBGGRR
    bool enabled = true;
};

struct Composition {
    FlipMode flip = FlipMode::None;
    QImage overlay;                 // null = none
    QPoint overlayAt;               // video pixels; may be negative
    QRegion overlayDrawn;           // overlay pixels that may differ from the key; empty = all
    long transparentColour = 0xFFFFFF; // 0xBBGGRR key: exactly this colour is see-through
    QMap<long, TextSlot> texts;     // by slot number
    double textScale = 1.0;         // video pixels per screen pixel: slot texts read at their size on the screen
};

// A part of an overlay picture: `picture` in place of the overlay's own pixels from `at` on
// (overlay pixels).
struct OverlayPatch {
    QImage picture;
    QPoint at;
};

// Video pixels per screen pixel of a picture of `video` size shown at `screen` size (the
// heights decide); 1 when either is empty.
double videoPixelsPerScreenPixelOf(QSize video, QSize screen);

// The pixel size, in video pixels, of a font that reads `points` (96 dpi) on the screen.
int fontPixelsOnVideo(double points, double videoPixelsPerScreenPixel);

// Where a picture goes in a box without being stretched: the box itself when the shapes agree
// within 1 %, else the largest rectangle of the picture's shape centred in it.
QRectF fittedInto(QSizeF picture, const QRectF& box);

// Where a player shows a picture of `picture` size (its display size, square pixels) in a
// control of `box` size, in the control's pixels: centred at the picture's shape, or the whole
// box when there is no picture or the shapes agree within 1 %.
QRect pictureRectIn(QSize picture, QSize box);

// A colour number 0xBBGGRR as an opaque QRgb.
QRgb rgbOfColourNumber(long colour);

// The frame (any format) composed as Format_RGB32 at its native size; null for a null frame.
// `recycled`: an earlier composed picture whose memory may be drawn on when no one else holds it.
QImage composePicture(const QImage& frame, const Composition& composition, QImage recycled = QImage());

} // namespace kestrova
