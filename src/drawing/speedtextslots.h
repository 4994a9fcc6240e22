#pragma once
// Texts the speed tools burn into the left player's video through its numbered text slots.
// Each tool writes its own slots: the speed window's result and the golf lines in 17 to 19
// (where the bowling readouts go too), the swing speeds from 21 upwards, one per measured
// kite-tail segment, so a swing speed never overwrites a ball speed or the other way round.
#include <QList>
#include <QString>

#include <array>

namespace kestrova {

class VideoCapX;

constexpr unsigned int kSpeedTextOrange = 0x00AAFF; // RGB(255,170,0) as 0xBBGGRR
constexpr unsigned int kSpeedTextRed = 0x0000FF;
inline const QString kSpeedTextFont = QStringLiteral("TIME");

constexpr long kSpeedWindowSlot = 17;
constexpr long kGolfAngleSlot = 17;
constexpr long kGolfCarrySlot = 18;
constexpr long kGolfSpeedSlot = 19;
constexpr long kSwingSpeedFirstSlot = 21;

// The arguments of one VideoCapX.SetTextOverlay call (x, y in picture pixels).
struct TextSlotWrite {
    long slot = 0;
    QString text;
    long x = 0;
    long y = 0;
    QString fontName;
    long fontSize = 0;
    long colour = 0;
    long enabled = -1;

    bool operator==(const TextSlotWrite&) const = default;
};

// A slot is cleared by writing one blank into it: "Arial" 12, red, at (0, 0).
TextSlotWrite clearedTextSlot(long slot);
QList<TextSlotWrite> clearedTextSlots(long first, long last);

// Rows (picture pixels) of the three readout lines that "Save In Video" writes, 25 screen pixels
// apart. They sit at the same place in the picture at every zoom: from half-way down a picture
// `pictureHeight` rows tall, raised when the last line would run past its foot.
std::array<long, 3> readoutRows(long pictureHeight, long speedFont, double videoPixelsPerScreenPixel);

// Writes each text into its slot of `player`, in order; nothing when `player` is null.
void writeTextSlots(VideoCapX* player, const QList<TextSlotWrite>& writes);

} // namespace kestrova
