#pragma once
// The film strip: the canister's frames as thumbnails tiled in rows across the panel, from a
// chosen first frame, one size larger or smaller on request. Sizes and places in twips.
#include <QRect>
#include <QString>

#include <vector>

namespace kestrova {

struct FilmStripInput {
    int first = 0;              // firstFilmStripImage
    int fsnumframes = 0;        // frames in the canister (slots 0 .. fsnumframes - 1 taken)
    double thumbWidth = 0;      // slot 0's Width and Height: the current thumbnail size
    double thumbHeight = 0;
    double windowWidth = 0;     // the main window's Width
    QString filmZoom = QStringLiteral("none"); // "larger", "smaller" or "none"
};

struct FilmStripLayout {
    // False: the request could not be met (no thumbnail size, or "larger" at 2 across, "smaller"
    // at more than 20): every slot keeps its size and place.
    bool tiled = false;
    int thumbWidth = 0;
    int thumbHeight = 0;
    // Places of slots first, first + 1, ...; slots 0 .. first also take the thumbnail size
    // (hidden), so that slot 0 carries it to the next layout.
    std::vector<QRect> tiles;
    int shownFrom = 0;          // slots shown: shownFrom .. shownTo (none when shownTo < shownFrom)
    int shownTo = -1;
};

// Lays the strip out. filmZoom reads "none" afterwards, whatever the outcome.
FilmStripLayout filmStripLayout(const FilmStripInput& input);

} // namespace kestrova
