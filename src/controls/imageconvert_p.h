#pragma once
// Decoded frames to QImage Format_RGB32 at native size.
#include "controls/avowners_p.h"

#include <QImage>

namespace kestrova::av {

class ImageConverter {
public:
    // `recycled`: a picture of the same size whose memory may be reused when no one else holds it.
    QImage toImage(const AVFrame& frame, QImage recycled = QImage());

private:
    bool prepare(const AVFrame& frame);
    void setColours(const AVFrame& frame);

    ScalerPtr scaler_;
    int width_ = 0; // the source shape the scaler is built for
    int height_ = 0;
    int format_ = -1;
    int colourSpace_ = -1; // the matrix and range the scaler is set up for
    int fullRange_ = -1;
};

} // namespace kestrova::av
