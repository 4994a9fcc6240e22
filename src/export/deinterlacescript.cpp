/*
 * Writes the deinterlacing script to one fixed path, overwriting the previous one, and picks the
 * video it should read.
 */
#include "export/deinterlacescript.h"

#include "app/paths.h"

#include <QFile>
#include <QFileInfo>

namespace kestrova {

QString deinterlaceScriptPath()
{
    return nativePath("\\aviscript1.avs");
}

QString deinterlaceSource(const QString& openFile, const QString& rememberedSource)
{
    // Both paths are made absolute first, so a relative spelling of the script's path is
    // recognised too.
    const bool scriptIsOpen = !openFile.isEmpty()
        && QFileInfo(openFile).absoluteFilePath() == QFileInfo(deinterlaceScriptPath()).absoluteFilePath();
    return scriptIsOpen && !rememberedSource.isEmpty() ? rememberedSource : openFile;
}

QString writeDeinterlaceScript(const QString& sourcePath, bool reverseOrder)
{
    const QString path = deinterlaceScriptPath();
    const QByteArray text = "clip=DirectShowSource(\"" + sourcePath.toUtf8() + "\")\r\n"
        + (reverseOrder ? "dgbob(clip,1,1)" : "dgbob(clip,0,1)") + "\r\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    // Writes are buffered, so a full disk may show up only at the flush or the close; both are
    // checked before the path is returned.
    if (file.write(text) != text.size() || !file.flush())
        return {};
    file.close();
    return file.error() == QFileDevice::NoError ? path : QString();
}

} // namespace kestrova
