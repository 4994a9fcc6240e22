/*
 * Turns clip-list text into a video path and raw clip lines, then takes single lines apart on
 * request. readClipListFile reads and decodes the bytes and hands the text to readClipListText,
 * which settles the form and cuts off the header. That form must be passed on to clipRecord,
 * because separator and field positions depend on it. Failures come back in the problem field.
 */
#include "player/cliplist.h"

#include "app/pathhelpers.h"
#include "app/paths.h"
#include "app/vbcompat.h"
#include "controls/regularfile.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace kestrova {

namespace {

constexpr int kVersionOneHeader = 3;
constexpr int kCommaHeader = 5;

// Empty text gives one empty line, which readClipListText then reports as NoVideoPath.
QStringList splitLines(const QString& text)
{
    QStringList lines = text.split('\n');
    if (text.endsWith('\n'))
        lines.removeLast();   // the end of the last line, not an empty line
    for (QString& line : lines) {
        while (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}


} // namespace

bool isClipListName(const QString& fileName)
{
    return extensionOf(fileName) == "csv";
}

ClipListFile readClipListText(const QString& text)
{
    ClipListFile list;
    const QStringList lines = splitLines(text);
    list.form = lines.size() >= 3 && lines[2] == "Version:1" ? ClipListForm::VersionOne : ClipListForm::Comma;
    const int header = list.form == ClipListForm::VersionOne ? kVersionOneHeader : kCommaHeader;
    // A header cut short holds no clips, but its first line still names the video.
    const QString first = lines.value(0);
    // Version 1 takes the whole line, so a path with commas survives; the comma form ends the path
    // at the first one.
    const QString path = list.form == ClipListForm::VersionOne ? first : first.section(',', 0, 0);
    if (path.isEmpty()) {
        list.problem = ClipListProblem::NoVideoPath;
        return list;
    }
    list.videoPath = nativePath(path);
    list.lines = lines.mid(header, kMaxClipLines);
    return list;
}

ClipListFile readClipListFile(const QString& path)
{
    QFile file;
    if (openRegularFile(file, path) != FileKind::Regular) {
        ClipListFile list;
        list.problem = ClipListProblem::CannotRead;
        return list;
    }
    // Lines past the header and the last storable clip are never used.
    QByteArray bytes;
    // The form is not known yet, so the longer header sets the limit. Stopping only at line ends
    // also keeps a UTF-8 character from being cut in half.
    for (int n = 0; n < kCommaHeader + kMaxClipLines && !file.atEnd(); ++n)
        bytes += file.readLine();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoding happens on conversion to QString, so hasError() means something only after this
    // line.
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);   // lists written on Windows are in its 8-bit code page
    return readClipListText(text);
}

ClipRecord clipRecord(const QString& line, ClipListForm form, int clip, int lastFrame)
{
    ClipRecord record;
    const bool v1 = form == ClipListForm::VersionOne;
    const QStringList fields = line.split(v1 ? ':' : ',');
    const int inField = v1 ? 3 : 5;
    const int lastTextField = v1 ? 2 : 4;
    // Text and marks are judged separately: a line too short for its text just leaves text empty.
    if (fields.size() > lastTextField) {
        record.text = v1 ? fields[1] + " Clip" + numericText(clip + 1) + ":" + fields[2]
                         : QStringList{fields[1], fields[2], fields[3], fields[4]}.join(',');
    }
    // Lists come from outside: keep their marks inside the video.
    const auto mark = [&](int index) -> std::optional<double> {
        bool numeric = false;
        const double value = index < fields.size() ? fields[index].trimmed().toDouble(&numeric) : 0;
        if (!numeric)
            return std::nullopt;
        // With lastFrame 150, a mark of 180 becomes 150. The inner max keeps the bounds in order
        // when lastFrame is negative.
        return std::clamp(value, 0.0, double(std::max(lastFrame, 0)));
    };
    record.markin = mark(inField);
    record.markout = mark(inField + 1);
    return record;
}

std::optional<int> nextClipIndex(const QStringList& lines, int current)
{
    const int next = current + 1;
    // An empty line ends the walk even if more clips follow it.
    if (current >= kMaxClipLines - 1 || next < 0 || next >= lines.size() || lines[next].isEmpty())
        return std::nullopt;
    return next;
}

QStringList clipListItems(const QStringList& lines)
{
    QStringList items;
    items.reserve(lines.size());
    // Empty lines get an item too, so item i stands for lines[i].
    for (const QString& line : lines)
        items << "Clip " + line;
    return items;
}

} // namespace kestrova
