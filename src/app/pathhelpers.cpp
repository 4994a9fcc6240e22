#include "app/pathhelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace kestrova {

namespace {
qsizetype lastSeparator(const QString& text)
{
    return std::max(text.lastIndexOf('/'), text.lastIndexOf('\\'));
}
} // namespace

bool isFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

QString folderWithSlash(const QString& text)
{
    const qsizetype p = lastSeparator(text);
    return p < 0 ? text : text.left(p + 1);
}

QString getTempFolder()
{
    QString temp = QDir::tempPath();
    if (!temp.endsWith('/'))
        temp += '/';
    return temp;
}

QString fileNameOf(const QString& text)
{
    return text.mid(lastSeparator(text) + 1);
}

QString extensionOf(const QString& text)
{
    const qsizetype dot = text.lastIndexOf('.');
    return dot < 0 ? text : text.mid(dot + 1);
}

QString baseNameOf(const QString& text)
{
    const QString name = fileNameOf(text);
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? name : name.left(dot);
}

QString folderOf(const QString& text)
{
    const qsizetype p = lastSeparator(text);
    return p < 0 ? QString() : text.left(p);
}

QString replaceAll(const QString& source, const QString& find, const QString& replacement)
{
    if (find.isEmpty())
        return QString();
    // A replacement that holds the search text would be found again for ever: one pass then.
    if (replacement.contains(find))
        return QString(source).replace(find, replacement);
    // Every round restarts from the beginning, so text formed by a replacement and the
    // characters after it is searched again ("abb", "ab" -> "a" gives "a").
    QString text = source;
    for (qsizetype at = text.indexOf(find); at >= 0; at = text.indexOf(find))
        text.replace(at, find.size(), replacement);
    return text;
}

QString Strip(QString& psLine, const QString& psRemoveStr)
{
    if (!psRemoveStr.isEmpty()) {
        for (qsizetype at = psLine.indexOf(psRemoveStr); at >= 0; at = psLine.indexOf(psRemoveStr))
            psLine.remove(at, psRemoveStr.size());
    }
    return psLine;
}

FileIdentity fileIdentity(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino)};
}

} // namespace kestrova
