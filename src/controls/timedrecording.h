#pragma once
// A sound recording of a set length, as the capture tool makes one: the audio recorder records
// its chosen device into its chosen file while events are served.
#include "controls/audiorecorder.h"

#include <QString>

namespace kestrova {

struct TimedRecording {
    bool started = false;    // false: the recording could not start (error says why)
    bool complete = false;   // it took sound the whole time and its file was completed
    long highestPeak = 0;    // of the peak levels read while it recorded
    QString error;           // why it is not complete
};

// Records `seconds` of sound: the recording's end is set by endAtLength() below as it starts,
// and it is stopped once that much time has passed. A recording that stops taking sound by
// itself (a full disk, the microphone gone) ends at once: once the recorder says so, nothing
// more is asked of it before its Stop.
TimedRecording recordForSeconds(AudioRecorder& recorder, double seconds);

// A recording of the recorder over the system's sound inputs ends where its file holds `seconds`
// of sound counted from its Start: nothing after that place is written, however late its Stop
// comes, and the Stop completes the file with silence up to it where the microphone gave no
// sound, so that a complete file holds exactly that length, to the sample. Other recorders are
// left as they are.
void endAtLength(AudioRecorder& recorder, double seconds);

} // namespace kestrova
