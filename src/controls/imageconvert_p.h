#pragma once
// Decoded frames to QImage Format_RGB32, at native size or scaled in the same pass.
#include "controls/avowners_p.h"
#include "controls/picturepool.h"

#include <QImage>

#include <vector>

namespace kestrova::av {

// The size a picture of width x height pixels of the given shape shows at: the width stretched
// or narrowed to the display aspect, the height kept. Empty for square pixels (or no shape
// known), so such frames are converted exactly as they are.
QSize displaySizeOf(int width, int height, AVRational sampleAspect);

// The swscale matrix for a frame's colour space (AVCOL_SPC_*): BT.601 where none is stated.
int swsColourSpace(int space);

class ImageConverter {
public:
    // Large pictures convert in bands on several threads, at most `maxThreads` (0: up to 8).
    explicit ImageConverter(int maxThreads = 0) : maxThreads_(maxThreads) {}
    void setMaxThreads(int maxThreads);
    int maxThreads() const { return maxThreads_; }

    // `recycled`: a picture of the same size whose memory may be reused when no one else holds it.
    // `size`: the picture's size when it is to be scaled; empty: the frame's own.
    QImage toImage(const AVFrame& frame, QImage recycled = QImage(), QSize size = QSize());

private:
    bool prepare(const AVFrame& frame, QSize size);
    void setColours(const AVFrame& frame);
    bool scaleWidened(const AVFrame& frame, QImage& image);

    int maxThreads_ = 0;
    ScalerPtr scaler_;
    // 4:1:1 sources: chroma widened to 4:2:2 here, then swscale's direct 4:2:2 path converts.
    bool widen_ = false;
    std::vector<uint8_t> chroma_; // the U then the V plane, each chromaStride_ x height
    int chromaStride_ = 0;
    int width_ = 0; // the source shape the scaler is built for
    int height_ = 0;
    int format_ = -1;
    QSize size_;     // the picture size it is built for
    int colourSpace_ = -1; // the matrix and range the scaler is set up for
    int fullRange_ = -1;
};

} // namespace kestrova::av
