// What the frame needs of capture and recording until they land.
#include "app/form1.h"

namespace kestrova {

// The recording name box's change handler; it has nothing to do.
void form1::RecFilename_Change() {}

// The full version fits the camera views into the capture box.
void form1::autoZoomCapture() {}

// The full version stops capture on both camera views, finishes their files and disconnects them.
void form1::API_StopCapturing() {}

} // namespace kestrova
