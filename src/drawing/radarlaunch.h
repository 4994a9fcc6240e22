#pragma once
// The sports radar is an outside program, started without arguments and not waited for.
#include <QString>

namespace kestrova {

inline const QString kSportsRadarProgram = QStringLiteral("radvane");
inline const QString kSportsRadarMissing = QStringLiteral(
    "A problem was encountered trying to run the Sports Sensor Application. Please install if you "
    "have not done so or reinstall the Sports Sensor Application");

// Starts the radar from the program folder, else from PATH; when it is absent or does not
// start, says so in a message box. True when it was started.
bool launchSportsRadar();

} // namespace kestrova
