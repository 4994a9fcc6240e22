#pragma once
// Names and file steps of a lesson: the lesson and voice file names, the lesson files of the
// disc staging folder,
// and replacing a lesson by a checked result so that no step can lose it.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace kestrova {

// <folder>/<student><MMDDYY-HHMMSS>-LESSON.avi
QString lessonVideoName(const QString& stagingFolder, const QString& student, const QDateTime& start);
// The voice file beside the video: the same base name with ".wav".
QString lessonVoiceName(const QString& videoName);

// The files directly in the program's own staging folder: lessons, the two files every lesson
// disc carries and the copies of files added for a disc. A link is listed as itself, never
// followed; sub-folders are not entered. None when the folder is itself a link.
QStringList stagingFilesIn(const QString& folder);

// Replaces `target` by the finished file `made` only when `check` accepts it, then deletes
// `inputs` (which may include the target's own earlier companions). On any failure nothing of
// the earlier lesson is touched and `made` stays where it is, and the reason is given.
bool replaceLessonFile(const QString& made, const QString& target, const QStringList& inputs,
                       const std::function<bool(const QString&)>& check, QString* error);

} // namespace kestrova
