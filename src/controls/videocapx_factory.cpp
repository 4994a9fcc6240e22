#include "controls/fakevideocapx.h"

namespace kestrova {

// Until the FFmpeg player lands, windows get the stand-in.
VideoCapX* createVideoCapX(QWidget* parent)
{
    return new FakeVideoCapX(parent);
}

} // namespace kestrova
