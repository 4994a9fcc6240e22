#include "controls/mediacheck.h"

#include "controls/framesource.h"

namespace kestrova {

MediaCheck checkMedia(const QString& path)
{
    MediaCheck check;
    const std::unique_ptr<FrameSource> source = openFrameSource(path);
    if (!source)
        return check;
    check.opens = true;
    check.frames = source->info().frameCount;
    check.durationMs = source->info().durationMs;
    check.hasAudio = source->info().hasAudio;
    return check;
}

} // namespace kestrova
