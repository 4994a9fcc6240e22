/*
 * Creates the player behind its VideoCapX base; without a parent, the caller must delete it.
 */
#include "controls/videocapxplayer.h"

namespace kestrova {

VideoCapX* createVideoCapX(QWidget* parent)
{
    return new VideoCapXPlayer(parent);
}

} // namespace kestrova
