#pragma once
// Scales a picture to the size it is shown or stored at (one caller thread at a time).
#include <QImage>
#include <QSize>

#include <memory>

struct SwsContext;

namespace kestrova {

// The largest shown size per side, pixels.
constexpr long kMaxDisplaySide = 8192;

// Clamps a requested display side to 0 .. kMaxDisplaySide.
long clampDisplaySide(long side);

class DisplayScaler {
public:
    DisplayScaler();
    ~DisplayScaler();
    // The picture at `size` (Format_RGB32); the picture itself when the size is empty or
    // already the picture's; null when scaling fails. Large pictures scale in bands on
    // several threads.
    QImage scale(const QImage& picture, QSize size);

private:
    bool prepare(QSize from, QSize to);

    struct SwsFree {
        void operator()(SwsContext* context) const;
    };
    std::unique_ptr<SwsContext, SwsFree> context_; // reused while the sizes stay the same
    QSize from_;
    QSize to_;
};

} // namespace kestrova
