#include "controls/replacefile_p.h"

#include "controls/temporaryfile.h"

#include <QFile>

#include <filesystem>

namespace kestrova {

bool replaceFile(const QString& from, const QString& to, QString* error)
{
    std::error_code code;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), code);
    if (code) {
        *error = QString("cannot replace %1: %2").arg(to, QString::fromStdString(code.message()));
        return false;
    }
    temporaryRenamed(from, to);   // nothing of this process may hold a finished file open
    return true;
}

} // namespace kestrova
