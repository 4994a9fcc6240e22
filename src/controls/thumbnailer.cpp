#include "controls/thumbnailer.h"

#include "controls/firstpicture_p.h"
#include "controls/framesource.h"
#include "controls/regularfile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

namespace kestrova {

namespace {

QThreadPool& thumbnailPool();

// As the application ends, decodes not begun are dropped and those under way (their loaders are
// gone, so they stop at their next read) are waited for: none may still run while the program's
// statics are torn down.
void finishThumbnailsAtExit()
{
    thumbnailPool().clear();
    thumbnailPool().waitForDone();
}

// One pool for every loader, so that a loader going away never waits for its decodes: they stop
// at their next read and finish on the pool.
QThreadPool& thumbnailPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        qAddPostRoutine(finishThumbnailsAtExit);
        return p;
    }();
    return *pool;
}

QString cacheFileOf(const QString& path, const QString& cacheFolder, QSize box)
{
    const QFileInfo info(path);
    const QString key = QStringLiteral("%1|%2|%3|%4x%5")
                            .arg(info.absoluteFilePath())
                            .arg(info.size())
                            .arg(info.lastModified().toMSecsSinceEpoch())
                            .arg(box.width())
                            .arg(box.height());
    return cacheFolder + "/" + QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex() + ".png";
}

} // namespace

QImage decodeThumbnail(const QString& path, QSize box, const std::function<bool()>& stop)
{
    const QImage frame = av::firstPicture(mediaPathOf(path), stop);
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
}

ThumbnailLoader::~ThumbnailLoader() { cancel(); }

void ThumbnailLoader::request(int slot, const QString& path)
{
    Request r{slot, path, cacheFolder_, box_, *generation_, generation_, this};
    thumbnailPool().start([r] { run(r); });
}

void ThumbnailLoader::cancel() { ++*generation_; }

void ThumbnailLoader::waitForDone() { thumbnailPool().waitForDone(); }

void ThumbnailLoader::run(const Request& r)
{
    const auto stale = [&r] { return *r.current != r.generation; };
    if (stale())
        return;
    const QString cached = cacheFileOf(r.path, r.cacheFolder, r.box);
    QImage image = readPictureFile(cached);
    const bool fromCache = !image.isNull();
    if (!fromCache) {
        image = decodeThumbnail(r.path, r.box, stale);
        if (!image.isNull() && QDir().mkpath(r.cacheFolder)) {
            QSaveFile file(cached);
            if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG"))
                file.commit();
        }
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (stale() || !app)
        return;
    // The loader lives on the window thread; it is looked at there, where it can go away.
    QMetaObject::invokeMethod(
        app,
        [r, image, fromCache] {
            if (r.loader && *r.current == r.generation)
                emit r.loader->thumbnailReady(r.slot, r.path, image, fromCache);
        },
        Qt::QueuedConnection);
}

} // namespace kestrova
