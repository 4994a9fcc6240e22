#pragma once
// A frame's colour fields read as plain numbers. A damaged stream can put any number into them,
// and a number outside FFmpeg's lists is no value of its enums: reading it as one is undefined.
// Unknown numbers read as unspecified. Private to the media layer.
extern "C" {
#include <libavutil/frame.h>
}

#include <cstring>

namespace kestrova::av {

template <typename Enum>
int fieldNumber(const Enum& field, int count, int unspecified)
{
    static_assert(sizeof(Enum) == sizeof(int));
    int number = 0;
    std::memcpy(&number, &field, sizeof number);
    return number >= 0 && number < count ? number : unspecified;
}

inline int colourSpaceOf(const AVFrame& frame)
{
    return fieldNumber(frame.colorspace, AVCOL_SPC_NB, AVCOL_SPC_UNSPECIFIED);
}

inline int colourRangeOf(const AVFrame& frame)
{
    return fieldNumber(frame.color_range, AVCOL_RANGE_NB, AVCOL_RANGE_UNSPECIFIED);
}

} // namespace kestrova::av
