#include "drawing/speedtextslots.h"

#include "controls/videocapx.h"

namespace kestrova {

TextSlotWrite clearedTextSlot(long slot)
{
    return {slot, QStringLiteral(" "), 0, 0, QStringLiteral("Arial"), 12, 255, -1};
}

QList<TextSlotWrite> clearedTextSlots(long first, long last)
{
    QList<TextSlotWrite> writes;
    for (long slot = first; slot <= last; ++slot)
        writes << clearedTextSlot(slot);
    return writes;
}

void writeTextSlots(VideoCapX* player, const QList<TextSlotWrite>& writes)
{
    if (!player)
        return;
    for (const TextSlotWrite& w : writes)
        player->SetTextOverlay(w.slot, w.text, w.x, w.y, w.fontName, w.fontSize, w.colour, w.enabled);
}

} // namespace kestrova
