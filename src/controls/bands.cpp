/*
 * Cuts a pass over a picture's rows into bands and runs them side by side. The band count comes
 * from the pixel count and the processor's threads. The pool takes band 1 and up, the caller works
 * on band 0 and then waits on a latch, so what the bands capture by reference outlives them.
 */
#include "controls/bands.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <latch>

namespace kestrova {

namespace {

constexpr qint64 kBandedPixels = 1280 * 720;
constexpr int kMostBands = 4;

// Threads of their own, so that a band never waits behind other work; never destroyed, as
// pictures may be worked on until the program ends.
QThreadPool& bandThreads()
{
    static QThreadPool* const threads = [] {
        auto* pool = new QThreadPool;
        // One fewer than the most bands, as the calling thread does band 0.
        pool->setMaxThreadCount(kMostBands - 1);
        return pool;
    }();
    return *threads;
}

int firstRowOfBand(int rows, int band, int bands)
{
    // Each band ends where the next starts, so no row is missed or done twice: 10 rows in 4 bands
    // start at 0, 2, 5 and 7.
    return int(qint64(rows) * band / bands);
}

} // namespace

int bandsFor(qint64 pixels)
{
    return pixels >= kBandedPixels ? std::clamp(QThread::idealThreadCount(), 1, kMostBands) : 1;
}

void runBands(int bands, const std::function<void(int band)>& work)
{
    std::latch done(std::max(bands - 1, 0));
    for (int band = 1; band < bands; ++band) {
        bandThreads().start([&work, &done, band] {
            work(band);
            done.count_down();
        });
    }
    if (bands > 0)
        work(0);
    done.wait();
}

void forEachBand(int rows, qint64 pixels, const std::function<void(int firstRow, int endRow)>& work)
{
    if (rows <= 0)
        return;
    // Capped at the row count, so that no band is empty.
    const int bands = std::min(bandsFor(pixels), rows);
    runBands(bands, [&](int band) { work(firstRowOfBand(rows, band, bands), firstRowOfBand(rows, band + 1, bands)); });
}

QImage bandOf(uchar* bits, const QImage& picture, int firstRow, int endRow)
{
    return QImage(bits + qsizetype(firstRow) * picture.bytesPerLine(), picture.width(), endRow - firstRow,
                  picture.bytesPerLine(), picture.format());
}

} // namespace kestrova
