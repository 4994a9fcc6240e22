// The library's thumbnails: the yellow name over a bright picture stays readable.
#include "export/mithumbnail.h"
#include "support/testvideo.h"
#include "support/waiting.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrova {
namespace {

TEST(LibraryThumbnail, NameStandsOutOnAWhitePicture)
{
    QTemporaryDir dir;
    qputenv("XDG_CACHE_HOME", dir.filePath("cache").toUtf8());   // decoded afresh, cached in the test's folder
    const QString white = dir.filePath("white.avi");
    test::runAndRead("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "color=c=white:s=300x200:d=0.2", "-c:v", "mjpeg",
                                "-q:v", "2", "-y", white});
    ASSERT_TRUE(QFile::exists(white));

    MIThumbnail strip;
    strip.resize(400, 300);
    strip.AddClip(white, "Ann Lee");
    strip.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.PendingPictures() == 0; }, test::kPatienceMs));
    ASSERT_TRUE(strip.HasPicture(0));

    // The band the name is written in, in the middle of the cell, where the picture is white.
    const QRect cell = strip.visualItemRect(strip.item(0)).adjusted(3, 3, -3, -3);
    const QRect band(cell.center().x() - 40, cell.top() + strip.ClipFontTopPos - 10, 80, 20);
    const QImage shown = strip.viewport()->grab(band).toImage();
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            dark += std::max({qRed(p), qGreen(p), qBlue(p)}) < 100;
        }
    EXPECT_GT(dark, shown.width() * shown.height() / 4);
}

} // namespace
} // namespace kestrova
