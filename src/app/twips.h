/*
 * Converts between twips and whole pixels for widget geometry, with the setters going through
 * toPixels and the getters through toTwips.
 */
#pragma once
// Places and sizes of widgets in twips (15 twips per pixel), as the window's design gives them.
#include "app/vbcompat.h"

#include <QWidget>

namespace kestrova {

// Rounding loses what is no multiple of 15: 290 twips give 19 pixels, which read back as 285.
inline int toPixels(long twips) { return int(roundHalfEven(double(twips) / kTwipsPerPixel)); }
inline long toTwips(int pixels) { return long(pixels) * kTwipsPerPixel; }

inline long leftTwips(const QWidget* w) { return toTwips(w->x()); }
inline long topTwips(const QWidget* w) { return toTwips(w->y()); }
inline long widthTwips(const QWidget* w) { return toTwips(w->width()); }
inline long heightTwips(const QWidget* w) { return toTwips(w->height()); }

inline void moveTwips(QWidget* w, long left, long top) { w->move(toPixels(left), toPixels(top)); }
inline void setWidthTwips(QWidget* w, long width) { w->resize(toPixels(width), w->height()); }
inline void setHeightTwips(QWidget* w, long height) { w->resize(w->width(), toPixels(height)); }
inline void placeTwips(QWidget* w, long left, long top, long width, long height)
{
    // Each value is rounded on its own, so left plus width can differ by a pixel from the rounded
    // right edge.
    w->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

} // namespace kestrova
