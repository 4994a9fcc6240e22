#pragma once
// What a written video holds, for callers that must check a file before it replaces another.
#include <QString>

namespace kestrova {

struct MediaCheck {
    bool opens = false;
    qint64 frames = 0;        // every frame of the video stream
    qint64 durationMs = 0;    // of the video stream
    bool hasAudio = false;
};

MediaCheck checkMedia(const QString& path);

} // namespace kestrova
