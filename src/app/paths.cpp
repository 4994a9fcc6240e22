/*
 * Locates outside tools from the running executable's folder, so a copy kept beside the program
 * wins over one on PATH.
 */
#include "app/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kestrova {

QString execpath()
{
    return QCoreApplication::applicationDirPath();
}

QString findTool(const QString& name)
{
    QString bare = name;
    // Letter case is ignored: "Tool.EXE" becomes "Tool".
    if (bare.endsWith(".exe", Qt::CaseInsensitive))
        bare.chop(4);
    const QFileInfo local(execpath() + "/" + bare);
    if (local.isFile() && local.isExecutable())
        return local.absoluteFilePath();
    return QStandardPaths::findExecutable(bare);
}

} // namespace kestrova
