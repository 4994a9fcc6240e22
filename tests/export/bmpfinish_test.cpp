/*
 * Checks the last step of a BMP export, which turns full-colour frames in a working folder into
 * 8-bit pictures numbered from 0 in the destination. Frames carry their index as a bar code, so a
 * test can tell which source a delivered picture came from after its name has changed. The fixture
 * supplies both folders and the hooks that record messages. Tests write frames, run the
 * conversion, then compare its result, the messages and what is left in either folder.
 */
#include "export/bmpfinish.h"

#include "app/services.h"
#include "support/testvideo.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace kestrova;

namespace {

// A full-colour frame: its index as a bar code on top, a colour gradient below (far more than
// 256 colours, so the reduction has work to do).
QImage codedFrame(int index)
{
    QImage f(192, 64, QImage::Format_RGB32);
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            f.setPixel(x, y, qRgb(x * 255 / 191, y * 4, (x * 7 + y * 13 + index) % 256));
    QPainter p(&f);
    // Twelve cells of 16 pixels fill the 192-pixel width, lowest bit at the left, so indexes up to
    // 4095 fit. Index 5 is binary 101: cells 0 and 2 are white.
    for (int b = 0; b < 12; ++b)
        p.fillRect(b * 16, 0, 16, 16, (index >> b) & 1 ? Qt::white : Qt::black);
    return f;
}

// Bits per pixel and palette size from a BMP file's own header.
std::pair<int, int> bmpDepthAndPalette(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {-1, -1};
    // The 14-byte file header and the 40-byte info header make 54 bytes; the bit depth sits at
    // offset 28 and the colour count at 46, both little-endian.
    const QByteArray h = f.read(54);
    if (h.size() < 54 || !h.startsWith("BM"))
        return {-1, -1};
    const int bits = qFromLittleEndian<quint16>(h.constData() + 28);
    int colours = int(qFromLittleEndian<quint32>(h.constData() + 46));
    // A stored count of 0 stands for the full palette of the depth: 256 colours at 8 bits.
    if (colours == 0 && bits <= 8)
        colours = 1 << bits;
    return {bits, colours};
}

class BmpFinish : public ::testing::Test {
protected:
    void SetUp() override
    {
        dest = dir.path() + "/";
        working = bmpWorkingFolder(dest);
        // The folder must exist before writeFrame saves into it.
        ASSERT_TRUE(QDir().mkpath(working));
        hooks = &installServiceHooks();
    }
    void TearDown() override { removeServiceHooks(); }

    void writeFrame(const QString& name, int index)
    {
        ASSERT_TRUE(codedFrame(index).save(QDir(working).filePath(name), "BMP"));
    }
    QStringList destinationPictures() const
    {
        return QDir(dest).entryList({"*.bmp"}, QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
    QString dest, working;
    ServiceHooks* hooks = nullptr;
};

} // namespace

TEST_F(BmpFinish, ReducesAndRenumbersInNumericOrder)
{
    // The working names jump and cross 1000; the delivered names run from 0 without gaps.
    const std::pair<const char*, int> frames[] = {
        {"swing01000.bmp", 1000}, {"swing0005.bmp", 5}, {"swing0999.bmp", 999}, {"swing01017.bmp", 1017}};
    // Sorted as text these names would run 0005, 01000, 01017, 0999, so frame 999 would come last
    // instead of second.
    for (const auto& [name, index] : frames)
        writeFrame(name, index);
    // A picture from an earlier run; it must be gone afterwards, or the list of four names below
    // would not match.
    QFile old(dest + "swing0042.bmp");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();

    const BmpConversion result = finishBmpSequence(dest);

    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.converted, 4);
    EXPECT_EQ(result.listFolder, dest);
    EXPECT_TRUE(hooks->messages.isEmpty());
    EXPECT_FALSE(QDir(working).exists());
    ASSERT_EQ(destinationPictures(),
              QStringList({"swing0000.bmp", "swing0001.bmp", "swing0002.bmp", "swing0003.bmp"}));
    const int expected[] = {5, 999, 1000, 1017};
    for (int i = 0; i < 4; ++i) {
        const QString path = dest + destinationPictures()[i];
        const auto [bits, colours] = bmpDepthAndPalette(path);
        EXPECT_EQ(bits, 8) << i;
        EXPECT_GE(colours, 2) << i;
        EXPECT_LE(colours, 256) << i;
        const QImage delivered(path);
        EXPECT_EQ(delivered.size(), QSize(192, 64)) << i;
        EXPECT_EQ(test::readFrameIndex(delivered), expected[i]) << i;
    }
}

TEST_F(BmpFinish, PositionThousandGetsFiveDigits)
{
    writeFrame("swing0000.bmp", 7);
    // The number in the delivered name comes from the position 1000, not from the source name's
    // 0000 or the bar code's 7.
    EXPECT_TRUE(convertImageFile(working, "swing0000.bmp", 256, 1000, dest));
    EXPECT_EQ(destinationPictures(), QStringList({"swing01000.bmp"}));
}

TEST_F(BmpFinish, AFailedPictureStopsTheRunAndKeepsTheRest)
{
    for (int i = 0; i < 4; ++i)
        writeFrame(QString("swing000%1.bmp").arg(i), i);
    // Frames 0 and 1 convert before this one fails, and frame 3 is left untouched behind it.
    QFile broken(QDir(working).filePath("swing0002.bmp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a picture");
    broken.close();
    setProductCaption("Coach Pro");

    const BmpConversion result = finishBmpSequence(dest);

    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.converted, 2);
    // After a failure the result points at the working folder, where the remaining frames are.
    EXPECT_EQ(result.listFolder, working);
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text, "Failed to open file " + QDir(working).filePath("swing0002.bmp"));
    EXPECT_EQ(hooks->messages[0].title, "Coach Pro");
    EXPECT_EQ(destinationPictures(), QStringList({"swing0000.bmp", "swing0001.bmp"}));
    // The frames not converted are still there to be recovered.
    EXPECT_EQ(QDir(working).entryList(QDir::Files, QDir::Name), QStringList({"swing0002.bmp", "swing0003.bmp"}));
    setProductCaption("Kestrova!");
}

TEST_F(BmpFinish, ASaveThatFailsNamesThePictureAndItsResult)
{
    writeFrame("swing0000.bmp", 1);
    // A folder holding the output name blocks the save while the source frame itself still reads
    // well.
    ASSERT_TRUE(QDir(dest).mkdir("swing0000.bmp")); // the output path cannot be written

    const BmpConversion result = finishBmpSequence(dest);

    EXPECT_FALSE(result.complete);
    ASSERT_EQ(hooks->messages.size(), 1);
    EXPECT_EQ(hooks->messages[0].text, "failed to save file swing0000.bmp 0  0");
    EXPECT_TRUE(QFile::exists(QDir(working).filePath("swing0000.bmp")));
}

TEST_F(BmpFinish, AnEmptySequenceStillClearsEarlierPictures)
{
    // The files are empty, so the name alone decides: the upper-case extension is cleared too,
    // while keep.bmp, without the swing name, stays.
    for (const char* name : {"swing0000.bmp", "swing01200.BMP", "keep.bmp"}) {
        QFile f(dest + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const BmpConversion result = finishBmpSequence(dest);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.converted, 0);
    EXPECT_EQ(result.listFolder, dest);
    EXPECT_EQ(destinationPictures(), QStringList({"keep.bmp"}));
    EXPECT_FALSE(QDir(working).exists());
}
