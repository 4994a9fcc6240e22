/*
 * Saves a small two-colour picture with savePictureAsJpeg and reads the files back to check size,
 * colours, the effect of quality and the zero returned on failure. Each test writes into a
 * temporary folder of its own, so what it finds there comes from that test alone.
 */
#include "controls/videowriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// The patch covers x 24 to 71 and y 16 to 47, so (48, 32) lies inside it and (4, 4) well out in
// the background.
QImage patchPicture()
{
    QImage image(96, 64, QImage::Format_RGB32);
    image.fill(QColor(30, 60, 200));
    for (int y = 16; y < 48; ++y)
        for (int x = 24; x < 72; ++x)
            image.setPixel(x, y, qRgb(200, 40, 90));
    return image;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each colour channel must be within the tolerance by itself, and alpha is ignored. JPEG is lossy,
// so exact equality would fail: with 12, a red of 200 may come back as 188 to 212.
bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

TEST(JpegWriter, WritesAPictureThatReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("still frame.jpg");
    ASSERT_NE(savePictureAsJpeg(patchPicture(), path, 90), 0);
    const QImage back(path);
    ASSERT_EQ(back.size(), QSize(96, 64));
    EXPECT_TRUE(near(back.pixel(48, 32), qRgb(200, 40, 90), 12)) << std::hex << back.pixel(48, 32);
    EXPECT_TRUE(near(back.pixel(4, 4), qRgb(30, 60, 200), 12)) << std::hex << back.pixel(4, 4);
}

// Out-of-range qualities write as the nearest bound does; in range, quality changes the file.
TEST(JpegWriter, QualityIsClamped)
{
    QTemporaryDir dir;
    const QImage picture = patchPicture();
    QMap<long, QByteArray> written;
    for (long quality : {-5L, 0L, 50L, 100L, 500L}) {
        const QString path = dir.filePath(QString("q%1.jpg").arg(quality));
        ASSERT_NE(savePictureAsJpeg(picture, path, quality), 0) << quality;
        written[quality] = contents(path);
        EXPECT_EQ(QImage(path).size(), picture.size()) << quality;
    }
    EXPECT_EQ(written[-5], written[0]);
    EXPECT_EQ(written[500], written[100]);
    EXPECT_NE(written[0], written[100]);
}

TEST(JpegWriter, FailuresReturnZeroAndLeaveNothing)
{
    QTemporaryDir dir;
    // A plain file used as a folder in a path below, so that nothing can be created inside it.
    QFile regular(dir.filePath("regular"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    EXPECT_EQ(savePictureAsJpeg(QImage(), dir.filePath("null.jpg"), 80), 0);
    EXPECT_EQ(savePictureAsJpeg(patchPicture(), dir.filePath("regular/inside.jpg"), 80), 0);
    EXPECT_EQ(savePictureAsJpeg(patchPicture(), QString(), 80), 0);
    // Hidden entries are listed too, so a temporary file left by a failed save would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"regular"});
}
