#pragma once
// Where the format and the samples of a RIFF WAVE file lie: read by the voice player, and by the
// start-up's recovery of a voice recording that a kill cut off. Private to the media layer.
#include <QtGlobal>

#include <optional>

class QFile;
class QIODevice;

namespace kestrova {

struct WavLayout {
    quint16 formatTag = 0;      // 1 for PCM
    quint16 channels = 0;
    quint32 sampleRate = 0;     // Hz
    quint16 blockAlign = 0;     // bytes per sample frame
    quint16 bitsPerSample = 0;
    qint64 dataStart = 0;       // byte offset of the samples
    qint64 countedBytes = 0;    // the sample bytes the data chunk's header counts
};

// Walks the chunks of `file` from where it stands (its start) to the "data" chunk; nothing when
// it is no WAVE file or its format does not come before its data.
std::optional<WavLayout> readWavLayout(QIODevice& file);

// For a PCM WAV file that holds at least one whole sample frame, opened for reading and writing:
// sets the RIFF and data sizes of its header to the whole frames present (what a writer killed
// between two header updates leaves uncounted), cuts off a part of a frame at the end and syncs
// the file to the disk. False, with the file unchanged, when it holds no sound; false too when
// writing failed.
bool mendWavSizes(QFile& file);

} // namespace kestrova
