/*
 * Works out the file names, yes/no decisions and message texts of a recording from plain
 * arguments, so the window code keeps the state and shows the results. On a save, savedExtension
 * supplies the extension that goes into the proposed name and into camera 2's name, and
 * saveRefusalText then checks both targets before a file moves. That check looks at the disk. An
 * empty text from saveRefusalText or captureEndText means there is nothing to tell.
 */
#include "capture/recordinglogic.h"

#include "app/pathhelpers.h"
#include "app/paths.h"
#include "capture/capturelogic.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace kestrova {

namespace {
QString folderOrDriveRoot(const QString& path)
{
    const QString folder = folderOf(path);
    return folder.isEmpty() ? driveRoot() : folder;
}
} // namespace

CaptureFiles captureFiles(const QString& boxText)
{
    // Trimming serves the blank test alone; a box with text is used as typed. "clip.mpg" has no
    // folder, so it gives driveRoot() + "/clip.avi" and "/clip-CAM2.avi".
    const QString text = boxText.trimmed().isEmpty() ? defaultCaptureFile() : boxText;
    const QString stem = folderOrDriveRoot(text) + "/" + baseNameOf(text);
    return {stem + ".avi", stem + "-CAM2.avi"};
}

QString captureStatsCaption(long frames, long dropped, long elapsedMs)
{
    return QString::number(frames) + " frames (" + QString::number(dropped) + " dropped) - " +
           QString::number(elapsedMs / 1000.0, 'f', 2) + " sec.";
}

long nextDualGap(long dualGap, long frames1, long frames2)
{
    const long difference = frames1 - frames2;
    // The caller passes the last result back in. With a gap of 4, counts 100 and 93 raise it to 7;
    // later counts 120 and 118 differ by 2 and leave it at 7. A count of exactly 60 is still too
    // early.
    return difference > dualGap && frames1 > 60 && frames2 > 60 ? difference : dualGap;
}

// With a limit of 5, 5000 ms is not past it and 5001 ms is.
bool pastTimeLimit(double limitSeconds, long elapsedMs) { return limitSeconds < elapsedMs / 1000.0; }

std::optional<int> typedTimeLimit(const QString& text)
{
    const QString digits = text.trimmed();
    // Five digits at most keep toInt() from overflowing, and signs or decimals do not match.
    // Leading zeros pass: "00012" is 12.
    static const QRegularExpression wholeNumber("^[0-9]{1,5}$");
    if (!wholeNumber.match(digits).hasMatch())
        return std::nullopt;
    const int seconds = digits.toInt();
    // The pattern lets through 0 and 8006 to 99999, which are refused here.
    if (seconds < 1 || seconds > kLongestTimeLimit)
        return std::nullopt;
    return seconds;
}

QString timeLimitRefusal()
{
    return QString("Type the time limit as a whole number of seconds from 1 to %1.").arg(kLongestTimeLimit);
}

bool drawingsEmbedded(Qt::CheckState embedDrawings, bool magicMirror)
{
    return embedDrawings != Qt::Unchecked && magicMirror;
}

CameraStart cameraStart(bool otherSize, bool drawingsEmbedded, bool rawAllowed)
{
    // Tested before rawAllowed, because packets copied unchanged could carry neither another size
    // nor drawings.
    if (otherSize || drawingsEmbedded)
        return {1, false};
    if (rawAllowed)
        return {0, true};
    return {std::nullopt, false};
}

TapePark tapePark(long state)
{
    switch (state) {
    case 1: return TapePark::Stop;
    case 3: return TapePark::Leave;
    default: return TapePark::Cue;
    }
}

// PlayTape_Click passes 1 while camera 1 is capturing, so the toggle then takes its stop side.
bool tapeTogglePlays(double state) { return state == 2 || state == 3; }

QString savedExtension(const QString& camera1Output)
{
    return extensionOf(camera1Output) == "avi" ? ".avi" : ".wmv";
}

QString proposedSaveName(const QString& student, const QDateTime& when, const QString& extension)
{
    // MM is the month and mm the minutes. For "Ann" on 5 March 2024 at 14:07:09 this gives
    // "Ann030524-140709" and the extension, which brings its own dot.
    return student + when.toString("MMddyy-HHmmss") + extension;
}

QString savedCamera2Name(const QString& chosen, const QString& extension)
{
    return folderOrDriveRoot(chosen) + "/" + baseNameOf(chosen) + "-CAM2" + extension;
}

QString saveRefusalText(const QString& chosen, const QString& camera2Name)
{
    const QString cannot = "Cannot save the recording as \"" + chosen + "\": ";
    const QString otherName = ": give the recording another name.";
    // isDir() is false for a path that does not exist, so a new name passes.
    if (QFileInfo(chosen).isDir())
        return cannot + "it is a folder" + otherName;
    if (!camera2Name.isEmpty() && QFileInfo(camera2Name).isDir())
        return cannot + "camera 2's recording goes to \"" + camera2Name + "\", which is a folder" + otherName;
    return {};
}

QString unsavedRecordingText(const QStringList& files, bool ownNames, const QString& camera1Saved)
{
    QStringList quoted;
    for (const QString& file : files)
        quoted << "\"" + file + "\"";
    const QString where = quoted.join(" and ");
    const QString saved = camera1Saved.isEmpty()
                              ? QString("The recording was not saved")
                              : "Camera 1's recording was saved as \"" + camera1Saved + "\". Camera 2's recording was not saved";
    if (!ownNames)
        return saved + ", and it could not be given a name of its own: it stays as " + where
            + ", which the next recording replaces.";
    return saved + ". It is kept as " + where + ".";
}

QString startFailureText(int camera, const QString& reason)
{
    const QString text = QString("Camera %1 could not start recording").arg(camera + 1);
    return reason.isEmpty() ? text + "." : text + ": " + reason;
}

QString soundFailureText(const QString& reason)
{
    return "The sound input stopped during the recording (" + reason
        + "). The video was recorded to the end; its sound holds what was heard until then.";
}

QString soundUnavailableText(const QString& reason)
{
    return "The sound cannot be recorded: " + reason
        + ".\r\nThe video is being recorded without sound. Check that the microphone is connected and the "
          "computer's sound system is running.";
}

QString captureEndText(const QString& error, bool nothingRecorded)
{
    // Decided first, so that a recording without frames is never told that what it recorded is
    // kept.
    if (nothingRecorded)
        return error.isEmpty() ? "Nothing was recorded." : "Nothing was recorded: " + error;
    if (error.isEmpty())
        return {};
    return "The recording stopped early: " + error + "\nEverything recorded until then is kept.";
}

} // namespace kestrova
