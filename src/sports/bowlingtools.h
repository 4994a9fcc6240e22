#pragma once
// The outside bowling tools and the tracker's working folder: the axis rotation tool and the
// bowling tracker tool are separate programs beside Kestrova (program folder, then PATH),
// started without arguments and not waited for. The tracker reads the pictures that the
// tracker hand-off writes into its working folder. No window needed.
#include <QString>

namespace kestrova {

inline const QString kAxisRotationProgram = QStringLiteral("gyrolt");
inline const QString kBowlingTrackerProgram = QStringLiteral("lanetrace");

inline const QString kTrackerNeedsMarks = QStringLiteral(
    "You need to MarkBeg and MarkEnd before proceeding. MarkBeg where you want to start the Tracking and MarkEnd "
    "where you want to stop the tracking.");
inline const QString kTrackerToolMissing = QStringLiteral(
    "A problem was encountered trying to run the Bowling Tracker tool. Please reinstall Kestrova.");
inline const QString kAxisToolMissing = QStringLiteral(
    "A problem was encountered trying to run the Bowling Axis Rotation tool. Please reinstall Kestrova.");

// The pictures' size for the tracker, as a size item.
inline const QString kTrackerPictureSize = QStringLiteral("720x480");

// Starts the tool; when it is missing or cannot start, says so in `missing` (program title) and
// returns false.
bool startBowlingTool(const QString& program, const QString& missing);

// The tracker's working folder "\tmpdir\" under "C:\VantrelData1", with a closing "/".
QString trackerWorkingFolder();

// Makes the working folder ready: created when missing; emptied of its files when it holds two
// or more (a single file stays). False when it cannot be created or a file cannot be removed.
bool prepareTrackerFolder(const QString& folder);

} // namespace kestrova
