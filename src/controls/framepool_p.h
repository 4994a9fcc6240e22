#pragma once
// Writable frames whose buffers go back to a pool once whoever holds them (an encoder, a queue)
// lets go, so that large frames are not allocated (and faulted in) anew for each picture.
// Private to the media layer.
#include "controls/avowners_p.h"

namespace kestrova::av {

class FramePool {
public:
    // A frame of this shape; null when it cannot be made. The pool follows the last shape asked.
    FramePtr take(AVPixelFormat format, int width, int height);

private:
    BufferPoolPtr pool_;
    int poolBytes_ = 0;
};

} // namespace kestrova::av
