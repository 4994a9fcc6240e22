/*
 * Works out the canister's numbers and texts and holds its picture slots. The loader first clears
 * the canister, then fills slots in order through slotForLoad and sets both counts after each one.
 * canisterStoredSize decides how large each picture is kept, so that a full canister stays within
 * its memory budget.
 */
#include "player/canister.h"

#include "app/vbcompat.h"
#include "player/wholeframes.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

QString canisterStatusText(int fsnumframes)
{
    return "Film Canister: " + numericText(fsnumframes) + " frames.";
}

int skipFactorFromScroll(int scrollValue, int scrollMax)
{
    return scrollMax - scrollValue + 1;
}

QString skipFactorText(int skip)
{
    return numericText(skip);
}

int skipFactorOfText(const QString& filmSkipText)
{
    return std::clamp(roundToInt(readAsNumber(filmSkipText)), 1, 49);
}

QSize canisterStoredSize(QSize natural, QSize displayBox, qint64 bytesPerSlot)
{
    if (natural.isEmpty())
        return natural;
    const double w = natural.width();
    const double h = natural.height();
    double scale = 1.0;
    if (!displayBox.isEmpty())
        scale = std::min({scale, displayBox.width() / w, displayBox.height() / h});
    // The budget scale replaces the box scale only when it is the smaller, so the result fits
    // both. With no box and the default budget, a slot has 5368709 bytes or about 1342177 pixels:
    // 3840 x 2160 scales by about 0.4023 to 1544 x 868.
    const double pixels = double(std::max<qint64>(bytesPerSlot, 4)) / 4.0;
    if (w * h * scale * scale > pixels)
        scale = std::sqrt(pixels / (w * h));
    if (scale >= 1.0)
        return natural;
    // A hair above floor, so that an exact quotient (1080 x 800 / 1920) is not lost to rounding.
    const auto side = [scale](double length) { return std::max(1, int(std::floor(length * scale + 1e-9))); };
    return QSize(side(w), side(h));
}

void FilmCanister::clear()
{
    for (CanisterSlot& s : slots_)
        s = CanisterSlot{};
    fsnumframes_ = 0;
    filmStripCount_ = 0;
}

const CanisterSlot& FilmCanister::slot(int index) const
{
    return slots_.at(size_t(index));
}

const QImage& FilmCanister::picture(int index) const
{
    // A shared null image, since the function returns a reference that must outlive the call.
    static const QImage none;
    if (index < 0 || index >= kSlotCount)
        return none;
    return slots_[size_t(index)].picture;
}

qint64 FilmCanister::storedBytes() const
{
    qint64 total = 0;
    for (const CanisterSlot& s : slots_)
        total += s.picture.sizeInBytes();
    return total;
}

void FilmCanister::setCounts(int fsnumframes, int filmStripCount)
{
    fsnumframes_ = fsnumframes;
    filmStripCount_ = filmStripCount;
}

} // namespace kestrova
