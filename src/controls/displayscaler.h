#pragma once
// Scales the composed picture to the shown size (window thread only).
#include "controls/picturepool.h"

#include <QImage>
#include <QSize>

namespace kestrova {

// The largest shown size per side, pixels.
constexpr long kMaxDisplaySide = 8192;

// Clamps a requested display side to 0 .. kMaxDisplaySide.
long clampDisplaySide(long side);

// The picture at `size` (Format_RGB32); the picture itself when the size is empty or already
// the picture's; null when scaling fails. Area-averaged when shrinking to half or less,
// filtered bilinearly otherwise, into `target` when that is a Format_RGB32 picture of `size`
// (memory of the caller's choice).
QImage scaledPicture(const QImage& picture, QSize size, QImage target = QImage());
// The same into a new picture, a bilinear scaling drawn in bands on several threads: for a load
// that shrinks many pictures while nothing plays (the Film Canister's).
QImage scaledPictureInBands(const QImage& picture, QSize size);

// scaledPicture into the memory of an earlier scaled picture once the screen has let go of it.
class DisplayScaler {
public:
    QImage scale(const QImage& picture, QSize size);
    void clear() { scaled_.clear(); }

private:
    PicturePool scaled_;
};

} // namespace kestrova
