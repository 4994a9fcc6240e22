#pragma once
// Builds the picture the player shows from a decoded frame: flip, then the overlay bitmap and
// the text slots on top, unflipped. Plain function of its inputs; needs no window.
#include <QImage>
#include <QMap>
#include <QPoint>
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
    long transparentColour = 0xFFFFFF; // 0xBBGGRR key: exactly this colour is see-through
    QMap<long, TextSlot> texts;     // by slot number
};

// A colour number 0xBBGGRR as an opaque QRgb.
QRgb rgbOfColourNumber(long colour);

// The frame (any format) composed as Format_RGB32 at its native size; null for a null frame.
QImage composePicture(const QImage& frame, const Composition& composition);

} // namespace kestrova
