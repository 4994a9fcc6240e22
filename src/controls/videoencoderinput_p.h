#pragma once
// Decoded frames made into an encoder's input without a detour through an RGB picture: passed on
// as they are when they already have the codec's size, format and range, else converted in one
// scaler pass into buffers that are used again once the encoder lets go of them.
#include "controls/avowners_p.h"
#include "controls/framepool_p.h"

#include <QRect>
#include <QString>

namespace kestrova::av {

class EncoderInput {
public:
    // True when `source` can go in this way: a YUV frame with the BT.601 colours the picture path
    // assumes (other matrices need the conversion through RGB), for a YUV codec whose frames the
    // picture fills whole.
    static bool takes(const AVFrame& source, const AVCodecContext& codec, QRect pictureArea);

    // The frame to encode for `source` (which takes() accepted); null with *error set on failure.
    FramePtr frameFor(const AVFrame& source, const AVCodecContext& codec, QString* error);

private:
    FramePtr borrowed(const AVFrame& source) const;
    FramePtr converted(const AVFrame& source, const AVCodecContext& codec, QString* error);
    bool prepareScaler(const AVFrame& source, const AVCodecContext& codec);

    ScalerPtr scaler_;
    int sourceWidth_ = 0;   // the source shape the scaler is built for
    int sourceHeight_ = 0;
    int sourceFormat_ = -1;
    bool sourceFull_ = false;
    FramePool pool_;   // the frames handed to the encoder
};

} // namespace kestrova::av
