#pragma once
// Painting over small parts of decoded frames in the frames' own planes: only those parts go
// through an RGB picture and back, each where it lies, so the rest of each frame keeps its
// decoded samples exactly and a large frame costs no whole conversion. Private to the media layer.
#include "controls/avowners_p.h"
#include "controls/framepool_p.h"
#include "controls/imageconvert_p.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <functional>
#include <vector>

namespace kestrova::av {

// Paints over `picture`, which holds the frame's pixels from `origin` (frame pixels) on.
using PartPainter = std::function<void(QImage& picture, QPoint origin)>;

class FramePatcher {
public:
    static constexpr int kBlock = 16;   // frame pixels

    // The parts of `frame` converted to paint over `area` (frame pixels): each rectangle of
    // `area` widened to whole blocks of kBlock pixels, which also keeps whole chroma samples and
    // a steady size while the area changes a little from frame to frame, and parts that then
    // overlap joined into the rectangle round them; top to bottom, left to right. Empty when
    // frames of this format are not patched in place (only 8-bit planar YUV 4:2:0, 4:2:2 and
    // 4:4:4 are) or when the parts together are most of the frame, which a whole conversion
    // then serves as well.
    static std::vector<QRect> partsFor(const AVFrame& frame, const QRegion& area);

    // A copy of `frame` with the parts for `area` painted by `paint`, the rest sample for sample
    // the frame's; `frame` itself (shared with a source's cache) is left alone. Null when the
    // frame cannot be patched so: the caller converts it whole.
    SharedFrame patched(const AVFrame& frame, const QRegion& area, const PartPainter& paint);

private:
    // One part's conversion, kept from frame to frame (parts mostly keep their place and size).
    struct Part {
        ImageConverter toPicture{1};   // parts are small: one thread
        QImage picture;                // the part as a picture, drawn over again for each frame
        FramePtr samples;              // the part's samples, cut out of the frame and written back
        ScalerPtr back;                // the painted picture into the part's format
        QSize backSize;
        int backFormat = -1;
        int backSpace = -1;
        int backFull = -1;

        bool cut(const AVFrame& frame, QRect part);
        bool prepareBack(const AVFrame& frame, QSize size);
    };

    bool paintPart(const AVFrame& frame, QRect rect, Part& part, const PartPainter& paint, AVFrame& copy);
    FramePtr writableCopy(const AVFrame& frame);

    std::vector<Part> parts_;
    FramePool copies_;   // the copies handed on
};

} // namespace kestrova::av
