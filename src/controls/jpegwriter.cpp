#include "controls/videowriter.h"

#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>

namespace kestrova {

long savePictureAsJpeg(const QImage& picture, const QString& fileName, long quality)
{
    if (picture.isNull() || fileName.isEmpty())
        return 0;
    // QSaveFile writes beside the target and renames on commit: a failed write leaves nothing.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(int(std::clamp(quality, 0L, 100L)));
    if (!writer.write(picture)) {
        file.cancelWriting();
        return 0;
    }
    return file.commit() ? 1 : 0;
}

} // namespace kestrova
