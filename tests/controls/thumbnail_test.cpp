// Thumbnails come from the start of a file, without reading the rest of it, and stop when the
// loader is cancelled or goes away.
#include "controls/thumbnailer.h"
#include "support/testvideo.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// Bytes this process has read through read calls so far.
qint64 bytesRead()
{
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

struct LongClip {
    const char* name;
    const char* extension;
    QStringList encodeArgs;
};

// 30 s at 320x240, (nearly) lossless so that the file is large beside what opening it needs.
QString longClip(const LongClip& c)
{
    return test::makeTestClip({c.name, c.extension, 320, 240, "25", 750, c.encodeArgs});
}

const QList<LongClip> kLongClips = {
    {"thumb_h264_bframes", "mp4", {"-c:v", "libx264", "-preset", "veryfast", "-qp", "2", "-bf", "2", "-g", "250"}},
    {"thumb_h264_ts", "ts", {"-c:v", "libx264", "-preset", "ultrafast", "-qp", "0", "-g", "250"}},
    {"thumb_mjpeg", "avi", {"-c:v", "mjpeg", "-q:v", "2"}},
};

TEST(Thumbnail, IsTheFirstFrameReadFromTheStartOfTheFile)
{
    for (const LongClip& c : kLongClips) {
        const QString path = longClip(c);
        ASSERT_FALSE(path.isEmpty());
        const qint64 size = QFileInfo(path).size();
        const qint64 before = bytesRead();
        const QImage thumbnail = decodeThumbnail(path, QSize(320, 240));
        const qint64 read = bytesRead() - before;
        ASSERT_FALSE(thumbnail.isNull()) << c.name;
        EXPECT_EQ(test::readFrameIndex(thumbnail), 0) << c.name;
        EXPECT_LT(read, size / 4) << c.name << ": read " << read << " of " << size << " bytes";
    }
}

TEST(Thumbnail, StopsWhenAskedAndLoadersNeverDeliverAfterCancelOrEnd)
{
    const QString path = longClip(kLongClips.first());
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(decodeThumbnail(path, QSize(150, 100), [] { return true; }).isNull());

    QTemporaryDir cache;
    int delivered = 0;
    auto* cancelled = new ThumbnailLoader(cache.path());
    auto* dropped = new ThumbnailLoader(cache.path());
    ThumbnailLoader kept(cache.path() + "/kept");
    for (ThumbnailLoader* loader : {cancelled, dropped, &kept})
        QObject::connect(loader, &ThumbnailLoader::thumbnailReady, [&](int slot, const QString&, const QImage& image, bool) {
            EXPECT_EQ(slot, 7);
            EXPECT_FALSE(image.isNull());
            ++delivered;
        });
    for (int slot = 0; slot < 4; ++slot) {
        cancelled->request(slot, path);
        dropped->request(slot, path);
    }
    cancelled->cancel();
    delete dropped;   // returns at once; its decodes finish on the shared pool
    kept.request(7, path);
    ThumbnailLoader::waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 1);
    delete cancelled;
}

} // namespace
} // namespace kestrova
