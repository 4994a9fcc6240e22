#pragma once
// Small pictures of videos and pictures for the library's thumbnail strip. Decoding runs on a
// pool of worker threads of the loader's own; each result reaches the window thread queued, in
// the order the pictures are ready. Thumbnails are kept on disk, keyed by the file's path, size
// and modification time, so a file that changes gets a new one.
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace kestrova {

// The first frame of a video or the picture of a picture file, fitted into `box` with its
// shape kept; null when the file cannot be decoded. Runs on the calling thread.
QImage decodeThumbnail(const QString& path, QSize box);

// The program's thumbnail cache folder (the user's cache folder for the program).
QString defaultThumbnailCacheFolder();

class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailLoader(const QString& cacheFolder = defaultThumbnailCacheFolder(),
                             QObject* parent = nullptr);
    ~ThumbnailLoader() override;   // cancels and waits for running decodes

    void setBox(QSize box) { box_ = box; }
    // Queues one file; its thumbnailReady carries `slot` back.
    void request(int slot, const QString& path);
    // Drops every queued request; results of decodes already running are discarded.
    void cancel();
    // Waits until every queued request has run (for tests and benchmarks).
    void waitForDone() { pool_.waitForDone(); }

signals:
    // `image` is null when the file cannot be decoded.
    void thumbnailReady(int slot, const QString& path, const QImage& image, bool fromCache);

private:
    QString cacheFile(const QString& path) const;
    void run(int slot, const QString& path, quint64 generation);

    QString cacheFolder_;
    QSize box_{150, 100};
    // Bumped by cancel(); a request made under an older value is skipped or its result dropped.
    std::shared_ptr<std::atomic<quint64>> generation_ = std::make_shared<std::atomic<quint64>>(0);
    QThreadPool pool_;
};

} // namespace kestrova
