#pragma once
// AVI clips whose sound header states another sample rate than the sound was made at, as a
// damaged or hand-edited file does.
#include "support/files.h"
#include "support/testvideo.h"

#include <QtEndian>

namespace kestrova::test {

// A copy at `path` of a two-second bar-coded MJPEG clip with a 48 kHz tone, its sound's
// WAVEFORMATEX nSamplesPerSec set to `hz` (the rate the sound is decoded at); empty when it
// cannot be made.
inline QString clipStatingSoundRate(const QString& path, quint32 hz)
{
    const QString source = makeTestClipWithTone({"mjpeg_tone_2s", "avi", 160, 120, "25", 50, {"-c:v", "mjpeg"}});
    QByteArray bytes = fileBytes(source);
    // The sound's stream header ("strh" then its type "auds"), then its format ("strf"): the
    // format's tag and channel count (2 bytes each), then the rate.
    qsizetype header = bytes.indexOf("auds");
    while (header >= 8 && bytes.mid(header - 8, 4) != "strh")
        header = bytes.indexOf("auds", header + 1);
    const qsizetype format = header < 8 ? -1 : bytes.indexOf("strf", header);
    if (format < 0 || format + 16 > bytes.size())
        return {};
    qToLittleEndian(hz, bytes.data() + format + 8 + 4);
    return putFile(path, bytes) ? path : QString();
}

} // namespace kestrova::test
