/*
 * Formats tag texts and works out replay starts: tagLeadFromText yields whole seconds, which
 * tagReplayStartMs subtracts from a tag's milliseconds.
 */
#include "sports/tagreplay.h"

#include "app/vbcompat.h"

#include <algorithm>
#include <limits>

namespace kestrova {

QString tagListEntry(const TagRow& row)
{
    const double minutes = double(row.timeMs) / 1000.0 / 60.0;
    return "Tag #" + numericText(double(row.clipNum)) + "  " + formatPattern(minutes, "000.00") + "  Mins";
}

QString tagCreatedText(long clipNum)
{
    return "Created Tag#" + numericText(double(clipNum));
}

long tagLeadFromText(const QString& text)
{
    const double lowest = std::numeric_limits<qint32>::min();
    const double highest = std::numeric_limits<qint32>::max();
    // Clamped while still a double, since converting one beyond long's range is undefined.
    return long(roundHalfEven(std::clamp(readAsNumber(text), lowest, highest)));
}

double tagReplayStartMs(long tagMs, long leadSeconds)
{
    // Widened before multiplying, as a 32-bit long would overflow on a large lead. A tag at 5000
    // ms with lead 8 gives -3000, so 0.
    const long long start = (long long)tagMs - (long long)leadSeconds * 1000;
    return double(std::max(0LL, start));
}

} // namespace kestrova
