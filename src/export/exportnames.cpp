/*
 * Builds the file names of exported pictures and lists the "swing" files of a folder in number
 * order. The order is worked out from the digits in each name, because plain text order fails once
 * the numbers outgrow their padding.
 */
#include "export/exportnames.h"

#include "app/pathhelpers.h"

#include <QDir>

#include <algorithm>

namespace kestrova {

QString bmpSequenceName(int n)
{
    const QString prefix = n < 10 ? "swing000" : n < 100 ? "swing00" : "swing0";
    return prefix + QString::number(n) + ".bmp";
}

QString jpgSequenceName(const QString& root, int n)
{
    // Three is a minimum width: 7 gives "-007" and 1234 gives "-1234".
    return root + "-" + QString("%1").arg(n, 3, 10, QChar('0')) + ".jpg";
}

QString jpgRootName(const QString& dialogFileName, const QString& lastVideoFile)
{
    QString root = fileNameOf(dialogFileName);
    if (root.endsWith(".jpg", Qt::CaseInsensitive))
        root.chop(4);
    if (root.isEmpty())
        root = baseNameOf(lastVideoFile);
    return root.isEmpty() ? QString("ROOT") : root;
}

namespace {
// The number after "swing"; -1 when there are no digits.
qint64 swingNumber(const QString& fileName)
{
    qint64 value = -1;
    // Starts after the five letters of "swing" and stops at the first non-digit. The 2^50 bound
    // ends very long digit runs before the value can overflow.
    for (int i = 5; i < fileName.size() && fileName[i].isDigit() && value < (qint64(1) << 50); ++i)
        value = (value < 0 ? 0 : value * 10) + fileName[i].digitValue();
    return value;
}
} // namespace

QStringList listSwingFiles(const QString& folder, const QString& extension)
{
    QStringList names = QDir(folder).entryList({extension.isEmpty() ? QString("swing*") : "swing*." + extension}, QDir::Files, QDir::Name);
    // Being stable, the sort keeps the name order from the listing for equal numbers; names
    // without digits count as -1 and come first.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return swingNumber(a) < swingNumber(b);
    });
    return names;
}

} // namespace kestrova
