// What the frame needs of the lesson recorder until it lands.
#include "app/form1.h"

namespace kestrova {

// The full version creates the audio recorder and selects its microphone line.
bool form1::createAudioRecorder()
{
    recCreated = true;
    return true;
}

} // namespace kestrova
