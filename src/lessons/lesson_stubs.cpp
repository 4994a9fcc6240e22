// What the frame needs of the lesson recorder until it lands.
#include "app/form1.h"
#include "app/standins.h"

namespace kestrova {

// The full version creates the audio recorder and selects its microphone line.
bool form1::createAudioRecorder()
{
    recCreated = true;
    return true;
}

// The full version opens the lesson recorder.
void form1::LessonRecorder_Click() { noteCall("LessonRecorder_Click"); }

} // namespace kestrova
