#pragma once
// Clip names turned into file names, the clip tables' limits and the note on a codec swapped to
// keep the frame rate: window-free rules of the clip cutter, the movie window and the trim.
#include <QString>
#include <QStringList>

#include <utility>

namespace kestrova {

// The clip tables hold clips 0 .. 100.
constexpr int kMaxClips = 101;

// A clip name made safe as a file name: "/", "\", ":" and ".." removed, blanks at the ends
// dropped; "clip" when nothing is left.
QString cleanClipName(const QString& name);

// The file a clip of that name is written to in `folder`: the cleaned name plus ".avi", or with
// " (2)", " (3)", ... added when that file exists or is already in `taken` (earlier clips of the
// same save), so no clip overwrites another silently. Always a file directly inside `folder`.
QString clipFilePath(const QString& folder, const QString& name, const QStringList& taken);

// What the window says when a write used another codec than the chosen one because the chosen
// one cannot keep the video's frame rate; empty when the chosen codec was used. `written` names
// what was written ("the clips", "the movie", "the trimmed video").
QString codecSwapNote(long chosenIndex, long usedIndex, const QString& written);

// The frames a trim keeps, first .. end - 1: the frame the player shows at Mark In, the one it
// shows at Mark Out and all between. Marks are in frames of frameLenMS, the player shows the
// frame nearest mark x frameLenMS of a video of frameCount frames and durationMs ms.
std::pair<qint64, qint64> trimmedFrames(double markin, double markout, double frameLenMS, qint64 frameCount,
                                        qint64 durationMs);

// A save goes on only when the chosen path names an AVI file: ".avi" in lower case, anywhere.
bool namesAviFile(const QString& path);

} // namespace kestrova
