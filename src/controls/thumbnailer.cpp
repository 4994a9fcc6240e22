#include "controls/thumbnailer.h"

#include "controls/framesource.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

namespace kestrova {

QImage decodeThumbnail(const QString& path, QSize box)
{
    FrameSourceOptions options;
    options.decoderThreads = 1;   // the pool already runs one decode per core
    const std::unique_ptr<FrameSource> source = openFrameSource(path, nullptr, options);
    if (!source || source->info().frameCount <= 0)
        return {};
    const QImage frame = source->frame(0);
    if (frame.isNull())
        return {};
    return frame.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QString defaultThumbnailCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/thumbnails";
}

ThumbnailLoader::ThumbnailLoader(const QString& cacheFolder, QObject* parent)
    : QObject(parent), cacheFolder_(cacheFolder)
{
    pool_.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
}

ThumbnailLoader::~ThumbnailLoader()
{
    cancel();
    pool_.waitForDone();
}

void ThumbnailLoader::request(int slot, const QString& path)
{
    const quint64 generation = *generation_;
    pool_.start([this, slot, path, generation] { run(slot, path, generation); });
}

void ThumbnailLoader::cancel()
{
    ++*generation_;
    pool_.clear();
}

QString ThumbnailLoader::cacheFile(const QString& path) const
{
    const QFileInfo info(path);
    const QString key = QStringLiteral("%1|%2|%3|%4x%5")
                            .arg(info.absoluteFilePath())
                            .arg(info.size())
                            .arg(info.lastModified().toMSecsSinceEpoch())
                            .arg(box_.width())
                            .arg(box_.height());
    return cacheFolder_ + "/" + QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex() + ".png";
}

// Runs on a pool thread.
void ThumbnailLoader::run(int slot, const QString& path, quint64 generation)
{
    if (*generation_ != generation)
        return;
    const QString cached = cacheFile(path);
    QImage image(cached);
    const bool fromCache = !image.isNull();
    if (!fromCache) {
        image = decodeThumbnail(path, box_);
        if (!image.isNull() && QDir().mkpath(cacheFolder_)) {
            QSaveFile file(cached);
            if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG"))
                file.commit();
        }
    }
    auto current = generation_;
    QMetaObject::invokeMethod(
        this,
        [this, current, generation, slot, path, image, fromCache] {
            if (*current == generation)
                emit thumbnailReady(slot, path, image, fromCache);
        },
        Qt::QueuedConnection);
}

} // namespace kestrova
