/*
 * Converts capture formats to and from the text of the size list, reads and writes numbers as
 * text, decides automatic zooming and fills or selects list entries. The functions keep no state
 * between calls. Refilling a list is silent and leaves nothing selected, so callers follow it with
 * selectEntry(), whose signal runs the list's step.
 */
#include "capture/capturelogic.h"

#include "app/paths.h"
#include "app/vbcompat.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <limits>

namespace kestrova {

QString formatEntry(const CaptureFormat& format)
{
    return QString::number(format.width) + "x" + QString::number(format.height) + "x" + format.rate + "," +
           format.pixelFormat;
}

// Needs a positive number on both sides of the first x; anything after the height is ignored.
std::optional<QSize> sizeOfEntry(const QString& entry)
{
    const long width = long(readAsNumber(entry));
    const int x = entry.indexOf('x');
    const long height = x < 0 ? 0 : long(readAsNumber(entry.mid(x + 1)));
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return QSize(int(width), int(height));
}

std::optional<CaptureFormat> formatOfEntry(const QString& entry)
{
    const std::optional<QSize> size = sizeOfEntry(entry);
    if (!size)
        return std::nullopt;
    CaptureFormat format{size->width(), size->height(), {}, {}};
    // In "640x480x30,YUY2" the second x is at 7, so the rate starts at 8 and the comma at 10 ends
    // it. Plain "640x480" gives 0 here, and rate and pixel format stay empty.
    const int rateAt = entry.indexOf('x', entry.indexOf('x') + 1) + 1;
    const int comma = rateAt > 0 ? entry.indexOf(',', rateAt) : -1;
    if (comma > 0) {
        format.rate = entry.mid(rateAt, comma - rateAt);
        format.pixelFormat = entry.mid(comma + 1);
    }
    return format;
}

std::optional<int> wholeValue(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const long long whole = roundHalfEven(value);
    // Checked after rounding: 32767.5 becomes 32768 and is refused.
    if (whole < std::numeric_limits<short>::min() || whole > std::numeric_limits<short>::max())
        return std::nullopt;
    return int(whole);
}

QString numberForm(long value) { return value < 0 ? QString::number(value) : " " + QString::number(value); }

QString plainForm(long value) { return QString::number(value); }

QString defaultCaptureFile() { return nativePath("\\capture.avi"); }

AutoZoomWay captureZoomWay(long viewWidth, long viewHeight, long boxWidth, long boxHeight, bool pair)
{
    if (pair)
        return 2.0 * viewWidth < boxWidth ? AutoZoomWay::In : AutoZoomWay::Out;
    return viewHeight * kZoomInFactor < boxHeight ? AutoZoomWay::In : AutoZoomWay::Out;
}

bool captureZoomPassSteps(AutoZoomWay way, long viewWidth, long viewHeight, long boxWidth, long boxHeight, bool pair)
{
    // With views of 500 in a box of 1000, captureZoomWay() answers Out, yet no step follows
    // because the pair already fits exactly.
    if (pair)
        return way == AutoZoomWay::In ? viewWidth * kPairZoomMargin < boxWidth : 2.0 * viewWidth > boxWidth;
    return way == AutoZoomWay::In ? viewHeight * kZoomInFactor < boxHeight : viewHeight > boxHeight;
}

void refillList(QComboBox* list, const QStringList& entries)
{
    // Adding to an empty list selects entry 0, which would otherwise run the list's step.
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(entries);
    list->setCurrentIndex(-1);
}

bool selectEntry(QComboBox* list, long index)
{
    // -1 clears the selection; an index past the end, such as a stale stored one, leaves it
    // unchanged.
    if (index < -1 || index >= list->count())
        return false;
    list->setCurrentIndex(int(index));
    return true;
}

} // namespace kestrova
