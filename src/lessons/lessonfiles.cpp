/*
 * Derives a lesson's file names, lists the staging folder and puts a finished file in a lesson's
 * place. The voice name is built from the video name, so both share folder and base name.
 * Replacement goes check, rename, deletion, and an early return skips all later steps.
 */
#include "lessons/lessonfiles.h"

#include "app/pathhelpers.h"
#include "controls/temporaryfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace kestrova {

// Student "A1" starting 5 March 2024 at 14:07:09 gives "A1030524-140709-LESSON.avi"; the start
// time keeps lessons of one student apart.
QString lessonVideoName(const QString& stagingFolder, const QString& student, const QDateTime& start)
{
    return stagingFolder + "/" + student + start.toString("MMddyy-HHmmss") + "-LESSON.avi";
}

QString lessonVoiceName(const QString& videoName)
{
    return folderOf(videoName) + "/" + baseNameOf(videoName) + ".wav";
}

QStringList stagingFilesIn(const QString& folder)
{
    if (QFileInfo(folder).isSymLink())
        return {};
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        files << dir.filePath(name);
    return files;
}

bool replaceLessonFile(const QString& made, const QString& target, const QStringList& inputs,
                       const std::function<bool(const QString&)>& check, QString* error)
{
    if (!QFileInfo(made).isFile()) {
        *error = "the new file was not written";
        return false;
    }
    if (!check(made)) {
        *error = "the new file does not hold the whole lesson";
        return false;
    }
    std::error_code code;
    // An existing target is overwritten, and failure arrives in the code instead of as an
    // exception.
    std::filesystem::rename(QFile::encodeName(made).toStdString(), QFile::encodeName(target).toStdString(), code);
    if (code) {
        *error = QString::fromStdString(code.message());
        return false;
    }
    releaseTemporary(made);
    for (const QString& input : inputs) {
        // The target may be listed among the inputs; by now that name holds the new file.
        if (input != target)
            QFile::remove(input);
    }
    return true;
}

} // namespace kestrova
