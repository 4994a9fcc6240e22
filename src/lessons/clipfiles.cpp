/*
 * Holds no state between calls: clipFilePath puts each name through cleanClipName before it looks
 * for a free path, and trimmedFrames turns both marks into frames by the same frameIndexAtMs rule.
 */
#include "lessons/clipfiles.h"

#include "controls/framesource.h"
#include "controls/videowriter.h"

#include <QDir>
#include <QFileInfo>

namespace kestrova {

QString cleanClipName(const QString& name)
{
    QString clean = name;
    // The separators go first because taking one out can join two dots: "a./.b" becomes "a..b"
    // here and "ab" after the loop.
    clean.remove('/').remove('\\').remove(':');
    while (clean.contains(".."))
        clean.remove("..");
    clean = clean.trimmed();
    return clean.isEmpty() ? QString("clip") : clean;
}

QString clipFilePath(const QString& folder, const QString& name, const QStringList& taken)
{
    const QDir dir(folder);
    const QString base = cleanClipName(name);
    QString path = dir.filePath(base + ".avi");
    // With "Swing.avi" on disk and "Swing (2).avi" in taken, the result is "Swing (3).avi".
    // Entries in taken match by exact text, so they must be spelled as returned here.
    for (int n = 2; QFileInfo::exists(path) || taken.contains(path); ++n)
        path = dir.filePath(QString("%1 (%2).avi").arg(base).arg(n));
    return path;
}

QString codecSwapNote(long chosenIndex, long usedIndex, const QString& written)
{
    if (chosenIndex == usedIndex)
        return {};
    const QStringList names = videoCompressorNames();
    // Worded so that one clip and several read alike.
    return QString("The %1 codec cannot keep the frame rate of this video, so the %2 codec wrote %3 instead: "
                   "every frame keeps its time.")
        .arg(names.value(int(chosenIndex)), names.value(int(usedIndex)), written);
}

std::pair<qint64, qint64> trimmedFrames(double markin, double markout, double frameLenMS, qint64 frameCount,
                                        qint64 durationMs)
{
    const qint64 first = frameIndexAtMs(markin * frameLenMS, frameCount, durationMs);
    const qint64 last = frameIndexAtMs(markout * frameLenMS, frameCount, durationMs);
    // One is added because the end is exclusive: equal marks still keep one frame.
    return {first, last + 1};
}

bool namesAviFile(const QString& path) { return path.contains(".avi"); }

} // namespace kestrova
