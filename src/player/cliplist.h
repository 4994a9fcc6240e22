#pragma once
// Clip-list files: a ".csv" text that names one video and lists clips of it (frame ranges
// with a short text), in the colon "Version:1" form or the older comma form. Read only.
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrova {

constexpr int kMaxClipLines = 1000;

// A name is taken for a clip list when its extension is exactly "csv" (".CSV" is a video).
bool isClipListName(const QString& fileName);

enum class ClipListForm {
    VersionOne,   // line 1 the video path, line 3 "Version:1", clips from line 4, fields by ":"
    Comma,        // line 1 path and more by ",", lines 2-5 unused, clips from line 6, fields by ","
};

enum class ClipListProblem {
    None,
    CannotRead,       // the file could not be opened
    NoVideoPath,      // the first line names no video
};

struct ClipListFile {
    ClipListProblem problem = ClipListProblem::None;
    ClipListForm form = ClipListForm::Comma;
    QString videoPath;      // native form of the path the list names
    QStringList lines;      // clip lines in file order, at most kMaxClipLines; empty lines kept
    bool ok() const { return problem == ClipListProblem::None; }
};

// Lines may end in CR LF or LF alone; a CR left at the end of a line is dropped.
ClipListFile readClipListText(const QString& text);
ClipListFile readClipListFile(const QString& path);

// One clip line taken apart.
struct ClipRecord {
    // Frames, within 0 .. lastFrame; none when the field is missing or not a number, so that
    // mark keeps its value.
    std::optional<double> markin;
    std::optional<double> markout;
    // "Anna Clip 1:grip" (version 1) or the four texts joined by ","; empty when a field is missing.
    QString text;
};
ClipRecord clipRecord(const QString& line, ClipListForm form, int clip, int lastFrame);

// The clip after `current` (-1: none yet), or nothing at the last storable line or before an
// empty line.
std::optional<int> nextClipIndex(const QStringList& lines, int current);

// Items of the clip-list window: "Clip " followed by the line.
QStringList clipListItems(const QStringList& lines);

} // namespace kestrova
