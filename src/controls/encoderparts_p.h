#pragma once
// The pieces of picture encoding every writer shares: the codec context a plan asks for, the
// frame it is fed, and the scaling of a picture into that frame. Private to the media layer.
#include "controls/avowners_p.h"
#include "controls/codectable.h"

#include <QImage>
#include <QRect>
#include <QString>

namespace kestrova::av {

// A codec context set up for the plan (size, pixel format, rate as one tick per frame, quality);
// not yet opened.
CodecPtr makeCodecContext(const OutputPlan& plan, const AVCodec* codec, bool globalHeader);

// A frame with buffers in the codec's size and pixel format; null when out of memory.
FramePtr makeFrame(const AVCodecContext& codec);

// A scaler kept for one picture size; made anew when the size changes. (FFmpeg's own cache
// check fails for the full-range JPEG formats and would make it anew for every picture.)
struct PictureScaler {
    ScalerPtr context;
    QSize source;
    QSize target;
};

// Scales the picture into `area` of `frame` (black around it).
bool scalePictureInto(const QImage& picture, AVFrame& frame, QRect area, PictureScaler& scaler, QString* error);

// The sample format to feed a sound encoder: s16 when it takes it (no conversion), else its first.
AVSampleFormat sampleFormatFor(const AVCodec& encoder);

} // namespace kestrova::av
