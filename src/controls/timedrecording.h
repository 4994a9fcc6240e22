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

// Records `seconds` of sound, ended by stopAtLength() below. A recording that stops taking
// sound by itself (a full disk, the microphone gone) ends at once: once the recorder says so,
// nothing more is asked of it before its Stop.
TimedRecording recordForSeconds(AudioRecorder& recorder, double seconds);

// Stops a recording of the recorder over the system's sound inputs where its file holds
// `seconds` of sound counted from its Start, however late the call comes: the sound captured up
// to that place is taken into the file as a Stop takes it, nothing after it, and silence fills
// what the microphone did not give, so the file holds exactly that length, to the sample. Any
// other recorder is simply stopped.
bool stopAtLength(AudioRecorder& recorder, double seconds);

} // namespace kestrova
