#pragma once
// Decoded frames to QImage Format_RGB32 at native size.
#include "controls/avowners_p.h"

#include <QImage>

namespace kestrova::av {

class ImageConverter {
public:
    QImage toImage(const AVFrame& frame);

private:
    void setColours(const AVFrame& frame);

    ScalerPtr scaler_;
    int colourSpace_ = -1; // the matrix and range the scaler is set up for
    int fullRange_ = -1;
};

} // namespace kestrova::av
