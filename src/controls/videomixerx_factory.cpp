/*
 * Builds the concrete mixer; a non-null parent owns and deletes it.
 */
#include "controls/videomixerxplayer.h"

namespace kestrova {

VideoMixerX* createVideoMixerX(QWidget* parent)
{
    return new VideoMixerXPlayer(parent);
}

} // namespace kestrova
