#pragma once
// Window-free rules of recording: the files a recording writes, the monitor's caption and
// camera offset, how each camera starts, how the DV tape is parked, and the names a saved
// recording takes.
#include <QDateTime>
#include <QtCore/qnamespace.h>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

// The files one recording writes, derived from the capture file box: camera 1 writes the box's
// folder and base name with ".avi", camera 2 the same base with "-CAM2.avi", whatever extension
// the box carries. An empty box stands for the default capture file, and a name without a folder
// lies in the drive-root folder, so a recording never lands in the file-system root.
struct CaptureFiles {
    QString camera1;
    QString camera2;
};
CaptureFiles captureFiles(const QString& boxText);

// The monitor's caption: "150 frames (2 dropped) - 5.01 sec.".
QString captureStatsCaption(long frames, long dropped, long elapsedMs);

// The frame offset between the cameras: the largest camera 1 lead seen since both cameras
// passed 60 frames; it never shrinks while a recording runs.
long nextDualGap(long dualGap, long frames1, long frames2);

// A recording is over its limit only once the elapsed time is strictly past it.
bool pastTimeLimit(double limitSeconds, long elapsedMs);

// The time limit runs from 1 second to this; the limit bar's value v stands for this - v.
constexpr int kLongestTimeLimit = 8005;   // seconds
// A time limit the coach typed: a whole number of seconds in range, blanks around it allowed.
std::optional<int> typedTimeLimit(const QString& text);
// What a typed time limit that was refused tells the coach.
QString timeLimitRefusal();

// How a camera starts recording: the processing mode to set first (none: keep the mode set at
// connection) and whether the device's packets are copied unchanged.
struct CameraStart {
    std::optional<long> processingMode;
    bool raw = false;
};
// Whether camera 1 records with the drawings laid over its pictures: "Embed Drawings" ticked
// (or grey) in Magic Mirror Mode.
bool drawingsEmbedded(Qt::CheckState embedDrawings, bool magicMirror);

// otherSize: a capture size other than the first listed; drawingsEmbedded: "Embed Drawings"
// with Magic Mirror Mode (camera 1 only); rawAllowed: no codec chosen (and, for camera 1, not a
// WMV output).
CameraStart cameraStart(bool otherSize, bool drawingsEmbedded, bool rawAllowed);

// What a camera (0 or 1) that could not start recording says, with the reason when it has one.
QString startFailureText(int camera, const QString& reason);
// What the end of a recording tells the coach before the save question: nothing for a recording
// that ended as asked, why it ended early, or that it holds no frames (and is not offered).
QString captureEndText(const QString& error, bool nothingRecorded);
// What a recording whose sound input stopped (`reason`) while its video went on tells the coach.
QString soundFailureText(const QString& reason);
// What a recording whose sound input could not be opened at its start (`reason`) tells the coach
// while its video goes on.
QString soundUnavailableText(const QString& reason);

// Parking the DV tape after a recording, by the state the transport reports.
enum class TapePark { Stop, Leave, Cue };
TapePark tapePark(long state);
// The play/stop toggle starts play from these states and stops from every other.
bool tapeTogglePlays(double state);

// The extension a saved recording takes: ".avi" when camera 1's output name ends in exactly
// "avi", otherwise ".wmv".
QString savedExtension(const QString& camera1Output);
// The name the save dialog proposes: the student's name, "MMDDYY-HHMMSS", the extension.
QString proposedSaveName(const QString& student, const QDateTime& when, const QString& extension);
// Camera 2's saved file beside camera 1's chosen one: its folder and base name, "-CAM2" and the
// extension.
QString savedCamera2Name(const QString& chosen, const QString& extension);
// Why the recording cannot be saved as `chosen`: a folder stands there, or at `camera2Name`
// (camera 2's file beside it; empty when camera 2's file does not move). Empty when neither.
QString saveRefusalText(const QString& chosen, const QString& camera2Name);
// What a recording whose save failed and was given up tells the coach: where its unsaved files
// are kept, and whether they could take names of their own (otherwise the next recording
// replaces them); `camera1Saved` is where camera 1's file was saved when only camera 2's was not.
QString unsavedRecordingText(const QStringList& files, bool ownNames, const QString& camera1Saved = {});

} // namespace kestrova
