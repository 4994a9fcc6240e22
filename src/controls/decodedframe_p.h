#pragma once
// A frame as its decoder made it, handed from a frame source to a writer that encodes it again,
// so that it need not pass through an RGB picture on the way. Private to the media layer.
#include "controls/avowners_p.h"

namespace kestrova {

struct DecodedFrame {
    av::SharedFrame frame;   // shared with the source's cache; never written to
};

} // namespace kestrova
