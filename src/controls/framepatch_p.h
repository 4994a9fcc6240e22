#pragma once
// Painting over a small part of decoded frames in the frames' own planes: only that part goes
// through an RGB picture and back, so the rest of each frame keeps its decoded samples exactly
// and a large frame costs no whole conversion. Private to the media layer.
#include "controls/avowners_p.h"
#include "controls/framepool_p.h"
#include "controls/imageconvert_p.h"

#include <QImage>
#include <QRect>

#include <functional>

namespace kestrova::av {

// Paints over `picture`, which holds the frame's pixels from `origin` (frame pixels) on.
using PartPainter = std::function<void(QImage& picture, QPoint origin)>;

class FramePatcher {
public:
    // The part of `frame` converted to paint over `area` (frame pixels): `area` widened to whole
    // blocks of 16 pixels, which also keeps whole chroma samples and a steady size while the
    // area changes a little from frame to frame. Empty when frames of this format are not
    // patched in place (only 8-bit planar YUV 4:2:0, 4:2:2 and 4:4:4 are) or when the part is
    // most of the frame, which a whole conversion then serves as well.
    static QRect partFor(const AVFrame& frame, QRect area);

    // A copy of `frame` with the part for `area` painted by `paint`, the rest sample for sample
    // the frame's; `frame` itself (shared with a source's cache) is left alone. Null when the
    // frame cannot be patched so: the caller converts it whole.
    SharedFrame patched(const AVFrame& frame, QRect area, const PartPainter& paint);

private:
    bool cut(const AVFrame& frame, QRect part);
    bool prepareBack(const AVFrame& frame, QSize size);
    FramePtr writableCopy(const AVFrame& frame);

    ImageConverter toPicture_{1};   // parts are small: one thread
    QImage picture_;                // the part as a picture, drawn over again for each frame
    FramePtr part_;                 // the part's samples, cut out of the frame and written back
    ScalerPtr back_;                // the painted picture into the part's format
    QSize backSize_;
    int backFormat_ = -1;
    int backSpace_ = -1;
    int backFull_ = -1;
    FramePool copies_;   // the copies handed on
};

} // namespace kestrova::av
