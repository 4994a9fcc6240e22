#pragma once
// Where the format and the samples of a RIFF WAVE file lie, as the voice player reads them.
// Private to the media layer.
#include <QtGlobal>

#include <optional>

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

} // namespace kestrova
