// What the frame needs of the lesson recorder until it lands.
#include "app/form1.h"
#include "app/standins.h"

namespace kestrova {

// Creates the audio recorder once per run and selects its microphone line.
bool form1::createAudioRecorder()
{
    if (recCreated)
        return true;
    rec = createAudioRecorderComponent();
    if (!rec)
        return false;
    for (long i = 0; i < rec->GetLineCount(); ++i)
        if (rec->GetLineName(i) == "Microphone")
            rec->SetLine(i);
    recCreated = true;
    return true;
}

// The full version opens the lesson recorder.
void form1::LessonRecorder_Click() { noteCall("LessonRecorder_Click"); }

// The full version pauses playback and shows the clip cutter for index 2; other indexes do nothing.
void form1::AdvancedMenu_Click(int index) { noteCall(QString("AdvancedMenu_Click(%1)").arg(index)); }

} // namespace kestrova
