#pragma once
// The two-line 60 fps script: a source video shown at field rate (bob).
//   clip=DirectShowSource("<full path of a video>")
//   dgbob(clip,<order>,1)          order 1 = top field first, 0 = bottom field first
#include <QString>

#include <optional>

namespace kestrova::av {

struct SourceScript {
    QString videoPath;  // native path of the source video
    bool topFieldFirst = true;
};

// True when the file starts like a script, whatever its extension.
bool looksLikeScript(const QString& path);

// The script's source and field order; nothing when the text is not exactly a 60 fps script.
std::optional<SourceScript> parseSourceScript(const QByteArray& text, const QString& scriptFolder);

} // namespace kestrova::av
