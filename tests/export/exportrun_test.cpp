#include "export/exportnames.h"
#include "export/exportrun.h"
#include "export/snapshot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrova;

TEST(ExportRun, PaceRateAndSkipCount)
{
    EXPECT_EQ(exportTimerInterval(40, 1.0), 40);
    EXPECT_EQ(exportTimerInterval(33.3667, 0.5), 67);
    EXPECT_EQ(exportTimerInterval(5, 2.0), 2);        // 2.5 halves to even
    EXPECT_EQ(exportTimerInterval(0.2, 1.0), 1);      // never below the timer's 1 ms
    EXPECT_EQ(exportTimerInterval(40, 0), 1);
    EXPECT_EQ(exportTimerInterval(1e6, 0.1), 65535);
    EXPECT_EQ(exportWriterRate(29.97002997003), 30);
    EXPECT_EQ(exportWriterRate(25), 25);
    EXPECT_EQ(exportWriterRate(24.5), 24);   // halves to even
    EXPECT_EQ(exportWriterRate(25.5), 26);

    const struct { bool withSkip; const char* text; int count; } skips[] = {
        {false, " 7", 1}, {true, " 3", 3}, {true, "2.5", 2}, {true, "0", 1}, {true, "-4", 1}, {true, "", 1}, {true, "x", 1},
    };
    for (const auto& c : skips)
        EXPECT_EQ(exportSkipCount(c.withSkip, c.text), c.count) << c.withSkip << " '" << c.text << "'";
}

// Each test is made before one advance: the frames written are the positions not yet past the end.
TEST(ExportRun, RangeEnds)
{
    const auto written = [](const ExportRange& r, int start, int skip) {
        std::vector<int> frames;
        for (int value = start; frames.size() < 200; ) {
            frames.push_back(value);
            bool ended = false;
            for (int i = 0; i < skip && !ended; ++i) {
                ended = exportRangeEnds(r, value, skip);
                if (!ended)
                    ++value;
            }
            if (ended)
                break;
        }
        return frames;
    };
    EXPECT_EQ(written({1, 10, 0, false}, 0, 3), (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(written({1, 14, 0, false}, 10, 1), (std::vector<int>{10, 11, 12, 13, 14}));
    EXPECT_EQ(written({0, 0, 6, false}, 2, 1), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(written({0, 0, 20, true}, 14, 1), (std::vector<int>{14, 15, 16, 17}));   // ends once past 16
    // Mark Out at the slider's end, one place past the last frame: the last frame once.
    EXPECT_EQ(written({1, 100, 0, false, 99}, 97, 1), (std::vector<int>{97, 98, 99}));
    EXPECT_FALSE(exportStepModeEnds(20, 18));
    EXPECT_TRUE(exportStepModeEnds(20, 19));
}

// Only the type's own "swing" pictures and the working files go; other files stay.
TEST(ExportRun, ClearingTheSequenceFolder)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    for (const char* name : {"swing0001.bmp", "SWING0002.BMP", "swing0003.jpg", "keep.bmp", "vantrel.dat"})
        QFile(d.filePath(name)).open(QIODevice::WriteOnly);
    d.mkpath("TEMPVANTREL");
    QFile(d.filePath("TEMPVANTREL/swing0000.bmp")).open(QIODevice::WriteOnly);

    EXPECT_EQ(listSwingFiles(dir.path(), "bmp"), (QStringList{"swing0001.bmp", "SWING0002.BMP"}));
    clearSequenceFolder(dir.path(), "bmp");
    EXPECT_EQ(d.entryList(QDir::Files, QDir::Name), (QStringList{"keep.bmp", "swing0003.jpg"}));
    EXPECT_TRUE(QDir(d.filePath("TEMPVANTREL")).isEmpty());

    // A JPG sequence gets no working folder.
    QTemporaryDir jpg;
    clearSequenceFolder(jpg.path(), "jpg");
    EXPECT_FALSE(QDir(jpg.path()).exists("TEMPVANTREL"));
}

// The picture fits the page less the margin both ways, whatever its shape, and is centred.
TEST(ExportRun, PrintPlacementFitsBothWays)
{
    const QSizeF page(1000, 700);
    const struct { QSizeF picture; QRectF place; } cases[] = {
        {{400, 300}, {500 - 1000.0 / 3, 100, 2000.0 / 3, 500}},   // held by the height
        {{800, 100}, {100, 300, 800, 100}},                       // held by the width
        {{100, 800}, {468.75, 100, 62.5, 500}},                   // narrow and tall: the whole height shows
    };
    for (const auto& c : cases) {
        const QRectF placed = printPlacement(page, c.picture, 200);
        EXPECT_NEAR(placed.x(), c.place.x(), 1e-6);
        EXPECT_NEAR(placed.y(), c.place.y(), 1e-6);
        EXPECT_NEAR(placed.width(), c.place.width(), 1e-6);
        EXPECT_NEAR(placed.height(), c.place.height(), 1e-6);
    }
}

// Tiles go where the strip shows them; painting stops at the first one below the canvas.
TEST(ExportRun, FilmStripSnapshotStopsAtTheFirstTileBelow)
{
    QImage red(10, 10, QImage::Format_RGB32), blue(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    const QImage shot = filmStripSnapshot({40, 30}, Qt::white,
                                          {{red, {0, 0, 10, 10}}, {blue, {20, 0, 20, 20}}, {red, {0, 31, 10, 10}},
                                           {red, {0, 20, 10, 10}}});
    EXPECT_EQ(shot.size(), QSize(40, 30));
    EXPECT_EQ(shot.pixel(5, 5), QColor(Qt::red).rgb());
    EXPECT_EQ(shot.pixel(35, 15), QColor(Qt::blue).rgb());   // stretched to its place
    EXPECT_EQ(shot.pixel(15, 5), QColor(Qt::white).rgb());
    EXPECT_EQ(shot.pixel(5, 25), QColor(Qt::white).rgb());   // after the tile below: not painted
}
