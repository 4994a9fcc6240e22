#include "export/exportrun.h"

#include "app/vbcompat.h"
#include "export/bmpfinish.h"
#include "export/exportnames.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace kestrova {

int exportTimerInterval(double frameLenMS, double rate)
{
    if (!(rate > 0) || !(frameLenMS > 0))
        return 1;
    const double ms = frameLenMS / rate;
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
    return value > range.markout - skip;
}

bool exportStepModeEnds(double markout, int sliderValue)
{
    return sliderValue >= markout - 1;
}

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
    const double w = picture.width() * std::max(s, 0.0), h = picture.height() * std::max(s, 0.0);
    return QRectF((page.width() - w) / 2, (page.height() - h) / 2, w, h);
}

} // namespace kestrova
