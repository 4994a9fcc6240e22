/*
 * Works out the numbers that steer an export run, clears its picture folder and places pictures on
 * a page or screen. The functions keep no state between calls. frameByFrameSteps clears the folder
 * and sets the timer and writer rate before the first tick; the painter then asks for the skip
 * count on ticks outside step mode and tests the range before each advance.
 */
#include "export/exportrun.h"

#include "app/vbcompat.h"
#include "export/bmpfinish.h"
#include "export/exportnames.h"

#include <QDir>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace kestrova {

int exportTimerInterval(double frameLenMS, double rate)
{
    if (!(rate > 0) || !(frameLenMS > 0))
        return 1;
    const double ms = frameLenMS / rate;
    // Tested before rounding, so a huge or infinite quotient never reaches the integer conversion.
    if (ms >= 65535)
        return 65535;
    return int(std::clamp<long long>(roundHalfEven(ms), 1, 65535));
}

int exportWriterRate(double rateFromText)
{
    return int(roundHalfEven(rateFromText));
}

int exportSkipCount(bool withSkip, const QString& filmSkipText)
{
    if (!withSkip)
        return 1;
    bool ok = false;
    const double value = filmSkipText.trimmed().toDouble(&ok);
    if (!ok || !(value < 32767))
        return 1;
    return int(std::max<long long>(roundHalfEven(value), 1));
}

bool exportRangeEnds(const ExportRange& range, int value, int skip)
{
    if (range.panel == 0)
        return value > range.autoreverseStop - skip || (range.filmStripMode && value + 4 > range.autoreverseStop);
    // With Mark Out 100, last frame 99 and skip 1, the run goes on at 98 and ends at 99, already
    // written by then.
    return value > std::min(range.markout, range.lastFrame) - skip;
}

bool exportStepModeEnds(double markout, int sliderValue)
{
    return sliderValue >= markout - 1;
}

void emptyProgressBars(std::initializer_list<QProgressBar*> bars)
{
    for (QProgressBar* bar : bars)
        bar->reset();
}

// Deletes without asking; the caller gets the coach's consent first.
void clearSequenceFolder(const QString& folder, const QString& type)
{
    QDir dir(folder);
    const QString working = bmpWorkingFolder(folder);
    if (type.compare("bmp", Qt::CaseInsensitive) == 0)
        dir.mkpath(working);
    for (const QString& name : listSwingFiles(folder, type))
        dir.remove(name);
    dir.remove("vantrel.dat");
    QDir work(working);
    if (work.exists()) {
        for (const QString& name : work.entryList(QDir::Files | QDir::Hidden | QDir::System))
            work.remove(name);
    }
}

QRectF printPlacement(const QSizeF& page, const QSizeF& picture, double margin)
{
    if (picture.isEmpty() || page.isEmpty())
        return {};
    const double s = std::min((page.width() - margin) / picture.width(), (page.height() - margin) / picture.height());
    // A margin wider than the page would make the scale negative; zero gives an empty rectangle at
    // the page's centre.
    const double w = picture.width() * std::max(s, 0.0), h = picture.height() * std::max(s, 0.0);
    return QRectF((page.width() - w) / 2, (page.height() - h) / 2, w, h);
}

ViewerPlace viewerPlace(QSize picture, QSize extra, QMargins frame, QPoint anchor, const QRect& available)
{
    const QSize chrome = extra + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize room = available.size() - chrome;
    if (!picture.isEmpty() && (picture.width() > room.width() || picture.height() > room.height()))
        picture = picture.scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio);
    const QSize outer = picture + chrome;
    auto inside = [](int at, int size, int first, int room) {
        // The outer max wins when the window exceeds the area, keeping its top-left visible. In an
        // area 0 to 1000, a 300 wide window at 900 moves to 700.
        return std::max(first, std::min(at, first + room - size));
    };
    return {picture, QPoint(inside(anchor.x(), outer.width(), available.left(), available.width()),
                            inside(anchor.y(), outer.height(), available.top(), available.height()))};
}

} // namespace kestrova
