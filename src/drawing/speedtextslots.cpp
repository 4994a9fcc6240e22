/*
 * Prepares text slot writes as plain values and sends them to a player in a separate step, so
 * texts and positions can be worked out without a player.
 */
#include "drawing/speedtextslots.h"

#include "app/vbcompat.h"
#include "controls/picturecomposer.h"
#include "controls/videocapx.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>

namespace kestrova {

TextSlotWrite clearedTextSlot(long slot)
{
    return {slot, QStringLiteral(" "), 0, 0, QStringLiteral("Arial"), 12, 255, -1};
}

// Both ends are included: 17 to 20 gives four writes, and a first slot above the last gives none.
QList<TextSlotWrite> clearedTextSlots(long first, long last)
{
    QList<TextSlotWrite> writes;
    for (long slot = first; slot <= last; ++slot)
        writes << clearedTextSlot(slot);
    return writes;
}

std::array<long, 3> readoutRows(long pictureHeight, long speedFont, double videoPixelsPerScreenPixel)
{
    const double step = 25 * videoPixelsPerScreenPixel;
    QFont font(kSpeedTextFont);
    font.setPixelSize(fontPixelsOnVideo(double(speedFont), videoPixelsPerScreenPixel));
    const double block = 2 * step + QFontMetrics(font).height();
    // Half-way down wins unless the block of three lines would not fit below it. With step 25 and
    // a font 20 high the block is 70: a 480 picture gives rows 240, 265 and 290, a 100 picture
    // gives 30, 55 and 80. A picture lower than the block starts at row 0.
    const double top = std::max(0.0, std::min(pictureHeight / 2.0, pictureHeight - block));
    const auto row = [&](int n) { return long(roundHalfEven(top + n * step)); };
    return {row(0), row(1), row(2)};
}

void writeTextSlots(VideoCapX* player, const QList<TextSlotWrite>& writes)
{
    if (!player)
        return;
    for (const TextSlotWrite& w : writes)
        player->SetTextOverlay(w.slot, w.text, w.x, w.y, w.fontName, w.fontSize, w.colour, w.enabled);
}

} // namespace kestrova
