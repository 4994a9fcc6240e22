#include "controls/audiorecorder.h"

namespace kestrova {

// No recorder over the system's inputs yet: lessons record their video without voice.
std::unique_ptr<AudioRecorder> createAudioRecorderComponent() { return nullptr; }

} // namespace kestrova
