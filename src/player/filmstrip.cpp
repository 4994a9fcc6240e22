#include "player/filmstrip.h"

#include "player/canister.h"
#include "player/wholeframes.h"

#include <algorithm>

namespace kestrova {

FilmStripLayout filmStripLayout(const FilmStripInput& input)
{
    FilmStripLayout out;
    out.shownFrom = std::max(input.first, 0);
    out.shownTo = std::min(input.fsnumframes, FilmCanister::kMaxFrames) - 1;
    const double W = input.windowWidth;
    int w = roundToInt(input.thumbWidth);
    int h = roundToInt(input.thumbHeight);
    // Without a thumbnail size there is nothing to count across (an empty or unreadable slot 0).
    if (w <= 0)
        return out;
    const int across = roundToInt(W / w);
    if (input.filmZoom == QLatin1String("larger") || input.filmZoom == QLatin1String("smaller")) {
        const bool larger = input.filmZoom == QLatin1String("larger");
        // One thumbnail fewer across stops at 2 (and at any narrower window); one more stops
        // once more than 20 fit.
        if (larger ? across <= 2 : across > 20)
            return out;
        const double r = (W / (larger ? across - 1 : across + 1)) / w;
        w = roundToInt(w * r);
        h = roundToInt(h * r);
        if (w <= 0)
            return out;
    }
    out.tiled = true;
    out.thumbWidth = w;
    out.thumbHeight = h;
    int x = 0;
    int top = 0;
    for (int i = out.shownFrom; i <= out.shownTo; ++i) {
        // A thumbnail wider than the window still starts its own row at the left edge.
        if (x > 0 && W < x + w) {
            top += h;
            x = 0;
        }
        out.tiles.emplace_back(x, top, w, h);
        x += w;
    }
    return out;
}

} // namespace kestrova
