#pragma once
// Small pictures of videos and pictures for the library's thumbnail strip. Decoding runs on one
// pool of worker threads shared by every loader; each result reaches the window thread queued, in
// the order the pictures are ready. Thumbnails are kept on disk, keyed by the file's path, size
// and modification time, so a file that changes gets a new one.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace kestrova {

// The first frame of a video or the picture of a picture file, fitted into `box` with its
// shape kept; null when the file cannot be decoded or `stop` (asked between reads) answered
// true. Reads from the start of the file only. Runs on the calling thread.
QImage decodeThumbnail(const QString& path, QSize box, const std::function<bool()>& stop = {});

// The program's thumbnail cache folder (the user's cache folder for the program).
QString defaultThumbnailCacheFolder();

class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailLoader(const QString& cacheFolder = defaultThumbnailCacheFolder(),
                             QObject* parent = nullptr);
    ~ThumbnailLoader() override;   // cancels; running decodes stop at their next read, unwaited

    void setBox(QSize box) { box_ = box; }
    // Queues one file; its thumbnailReady carries `slot` back.
    void request(int slot, const QString& path);
    // Drops every queued request and stops the decodes running for this loader.
    void cancel();
    // Waits until every queued request of every loader has run (for tests and benchmarks).
    static void waitForDone();

signals:
    // `image` is null when the file cannot be decoded.
    void thumbnailReady(int slot, const QString& path, const QImage& image, bool fromCache);

private:
    // What a queued request needs; copied into it, as the loader may be gone when it runs.
    struct Request {
        int slot = 0;
        QString path;
        QString cacheFolder;
        QSize box;
        quint64 generation = 0;
        std::shared_ptr<std::atomic<quint64>> current;
        QPointer<ThumbnailLoader> loader;
    };
    static void run(const Request& request);   // on a pool thread

    QString cacheFolder_;
    QSize box_{150, 100};
    // Bumped by cancel(); a request made under an older value is skipped or stopped and its
    // result dropped.
    std::shared_ptr<std::atomic<quint64>> generation_ = std::make_shared<std::atomic<quint64>>(0);
};

} // namespace kestrova
