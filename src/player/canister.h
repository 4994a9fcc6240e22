#pragma once
// The Film Canister's picture slots: up to 100 still frames, each kept at the size it is shown
// (never larger than its source), with its place on the panel in twips. Window-free: the main
// window copies pictures and places onto its FilmStrip(0..100) controls and Image1.
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <array>

namespace kestrova {

// Texts of the canister's controls and messages.
inline const QString kNoVideoMessage = QStringLiteral("You must open or record a video file first");
inline const QString kLoadingCaption = QStringLiteral("Loading Film Canister.... please wait.");
inline const QString kLoadCanCaption = QStringLiteral("(Re)Load Film Canister (100 frames max)");
inline const QString kLoadCanMenuCaption = QStringLiteral("Load/Reload Film Canister");
inline const QString kLoadPicsMenuCaption = QStringLiteral("Load Pictures Into Film Canister (BETA)");
inline const QString kLoadPicsDialogTitle = QStringLiteral("Load pictures into Film Canister");
inline const QString kLoadPicsDefaultExt = QStringLiteral("Picture Files|*.bmp;*.jpg");
inline const QString kLoadPicsFilter = QStringLiteral("All Picture Files|*.bmp;*.jpg");

// "Film Canister:  50 frames." after a load.
QString canisterStatusText(int fsnumframes);

// The skip factor d shown by FilmSkip for a value of FilmSkipScroll (Min 2, Max 50): 51 - value.
int skipFactorFromScroll(int scrollValue, int scrollMax = 50);
// FilmSkip's text for a skip factor: " 1" .. " 49".
QString skipFactorText(int skip);
// The skip factor read from FilmSkip's text, rounded halves to even and kept within 1 .. 49,
// so that an odd text can neither stall the load on one frame nor skip past every frame.
int skipFactorOfText(const QString& filmSkipText);

// Memory of the stored pictures: a 4K source must not take 100 full-resolution copies.
constexpr qint64 kDefaultCanisterBudget = 512LL * 1024 * 1024; // bytes for all 100 pictures

// The size a picture of `natural` pixels is stored at: scaled down (proportions kept) to fit
// `displayBox` (empty: no limit) and `bytesPerSlot` at 4 bytes a pixel; never enlarged.
QSize canisterStoredSize(QSize natural, QSize displayBox, qint64 bytesPerSlot);

struct CanisterSlot {
    QImage picture;     // Format_RGB32 at the stored size; null when empty or unreadable
    QSize naturalSize;  // the source picture's size, pixels (empty when it could not be read)
    bool taken = false; // Tag "Y": the slot holds a canister frame (even one that failed to read)
    bool visible = false;
    QRectF place;       // Left, Top, Width, Height in twips inside frm

    QString Tag() const { return taken ? QStringLiteral("Y") : QStringLiteral("N"); }
};

class FilmCanister {
public:
    static constexpr int kSlotCount = 101;  // FilmStrip(0..100)
    static constexpr int kMaxFrames = 100;  // slot 100 always stays empty

    // Every slot emptied and hidden; both counts 0.
    void clear();

    int fsnumframes() const { return fsnumframes_; }
    // Slots taken by the last load: fsnumframes, or 101 when the load stopped at the limit.
    int filmStripCount() const { return filmStripCount_; }

    const CanisterSlot& slot(int index) const;
    // The picture of canister frame `index`; a null picture outside 0 .. 100 or for an empty slot.
    const QImage& picture(int index) const;
    qint64 storedBytes() const;

    // Used by the loader.
    CanisterSlot& slotForLoad(int index) { return slots_.at(size_t(index)); }
    void setCounts(int fsnumframes, int filmStripCount);

private:
    std::array<CanisterSlot, kSlotCount> slots_;
    int fsnumframes_ = 0;
    int filmStripCount_ = 0;
};

} // namespace kestrova
