/*
 * Looks up the radar program and starts it, falling through to one message for either failure.
 */
#include "drawing/radarlaunch.h"

#include "app/paths.h"
#include "app/services.h"

namespace kestrova {

bool launchSportsRadar()
{
    const QString program = findTool(kSportsRadarProgram);
    if (!program.isEmpty() && startProgram(program))
        return true;
    MsgBox(kSportsRadarMissing, vbOKOnly);
    return false;
}

} // namespace kestrova
