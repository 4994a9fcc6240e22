#include "controls/displayscaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace kestrova {

long clampDisplaySide(long side)
{
    return std::clamp(side, 0L, kMaxDisplaySide);
}

void DisplayScaler::SwsFree::operator()(SwsContext* context) const
{
    sws_freeContext(context);
}

DisplayScaler::DisplayScaler() = default;
DisplayScaler::~DisplayScaler() = default;

QImage DisplayScaler::scale(const QImage& picture, QSize size)
{
    if (picture.isNull() || size.isEmpty() || size == picture.size())
        return picture;
    // AV_PIX_FMT_RGB32 is 0xAARRGGBB in native byte order, the same layout as Format_RGB32.
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    context_.reset(sws_getCachedContext(context_.release(), source.width(), source.height(), AV_PIX_FMT_RGB32,
                                        size.width(), size.height(), AV_PIX_FMT_RGB32, SWS_BICUBIC,
                                        nullptr, nullptr, nullptr));
    QImage scaled(size, QImage::Format_RGB32);
    if (!context_ || scaled.isNull())
        return QImage();
    const uint8_t* const in[] = {source.constBits()};
    const int inStride[] = {int(source.bytesPerLine())};
    uint8_t* const out[] = {scaled.bits()};
    const int outStride[] = {int(scaled.bytesPerLine())};
    sws_scale(context_.get(), in, inStride, 0, source.height(), out, outStride);
    return scaled;
}

} // namespace kestrova
