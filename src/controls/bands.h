#pragma once
// Passes over a large picture (narrowing a deep frame, scaling) split into bands of rows that run
// at once on threads of their own.
#include <QImage>

#include <functional>

namespace kestrova {

// How many bands a pass over `pixels` pixels takes: one below about 1280x720.
int bandsFor(qint64 pixels);

// Runs `work(band)` for every band 0 .. bands-1 at once, band 0 on the calling thread, and
// returns when all are done. `work` must not wait for other banded work.
void runBands(int bands, const std::function<void(int band)>& work);

// Runs `work(firstRow, endRow)` over the rows of a picture of `rows` x `pixels / rows`, in bands.
void forEachBand(int rows, qint64 pixels, const std::function<void(int firstRow, int endRow)>& work);

// Rows `firstRow` .. `endRow`-1 of the picture whose memory starts at `bits` as a picture of
// their own, sharing that memory, so that a painter can draw into each band at once. Take
// `bits` from the picture once, on one thread, before the bands start.
QImage bandOf(uchar* bits, const QImage& picture, int firstRow, int endRow);

} // namespace kestrova
