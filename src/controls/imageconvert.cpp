#include "controls/imageconvert_p.h"

namespace kestrova::av {

namespace {
int swsColourSpace(AVColorSpace space)
{
    switch (space) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    default:
        return SWS_CS_DEFAULT; // BT.601, also for standard-definition video without a tag
    }
}
} // namespace

void ImageConverter::setColours(const AVFrame& frame)
{
    const int space = swsColourSpace(frame.colorspace);
    const int fullRange = frame.color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    if (space == colourSpace_ && fullRange == fullRange_)
        return;
    int* inv = nullptr;
    int* table = nullptr;
    int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
    if (sws_getColorspaceDetails(scaler_.get(), &inv, &srcRange, &table, &dstRange, &brightness,
                                 &contrast, &saturation) < 0)
        return; // an RGB source: no matrix to set
    sws_setColorspaceDetails(scaler_.get(), sws_getCoefficients(space), fullRange || srcRange,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, brightness, contrast, saturation);
    colourSpace_ = space;
    fullRange_ = fullRange;
}

QImage ImageConverter::toImage(const AVFrame& frame)
{
    SwsContext* previous = scaler_.release();
    SwsContext* scaler = sws_getCachedContext(previous, frame.width, frame.height, AVPixelFormat(frame.format),
                                              frame.width, frame.height, AV_PIX_FMT_RGB32, SWS_BILINEAR,
                                              nullptr, nullptr, nullptr);
    scaler_.reset(scaler);
    if (!scaler)
        return QImage();
    if (scaler != previous) {
        colourSpace_ = -1;
        fullRange_ = -1;
    }
    setColours(frame);
    QImage image(frame.width, frame.height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    uint8_t* const planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
    return image;
}

} // namespace kestrova::av
