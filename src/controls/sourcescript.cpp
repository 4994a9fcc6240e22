/*
 * Recognises the two-line script and takes its source video and field order from it.
 * looksLikeScript compares only a file's first bytes, while parseSourceScript demands the whole
 * text match and passes the written path through resolve.
 */
#include "controls/sourcescript_p.h"

#include "controls/drivepaths.h"
#include "controls/regularfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace kestrova::av {

namespace {
constexpr char kScriptStart[] = "clip=DirectShowSource(";

// A Windows-form path maps under the drive root; a native absolute one stands; a relative one
// is taken from the script's folder.
QString resolve(const QString& written, const QString& scriptFolder)
{
    const QString native = written.startsWith('/') ? QDir::cleanPath(written) : nativePath(written);
    return QDir::isAbsolutePath(native) ? native : QDir(scriptFolder).absoluteFilePath(native);
}
} // namespace

bool looksLikeScript(const QString& path)
{
    QFile file;
    if (openRegularFile(file, path) != FileKind::Regular)
        return false;
    // The minus 1 leaves out the literal's closing zero byte. A shorter file yields fewer bytes
    // and so compares unequal.
    return file.read(sizeof kScriptStart - 1) == kScriptStart;
}

std::optional<SourceScript> parseSourceScript(const QByteArray& text, const QString& scriptFolder)
{
    QStringList lines = QString::fromUtf8(text).split('\n');
    for (QString& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // A final line break leaves an empty last element after the split, which must not count as a
    // third line; empty lines elsewhere still make the text no script.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.size() != 2)
        return std::nullopt;
    static const QRegularExpression source(R"re(^clip=DirectShowSource\("([^"]+)"\)$)re");
    static const QRegularExpression bob(R"re(^dgbob\(clip,([01]),1\)$)re");
    const auto sourceMatch = source.match(lines[0]);
    const auto bobMatch = bob.match(lines[1]);
    if (!sourceMatch.hasMatch() || !bobMatch.hasMatch())
        return std::nullopt;
    return SourceScript{resolve(sourceMatch.captured(1), scriptFolder), bobMatch.captured(1) == "1"};
}

} // namespace kestrova::av
