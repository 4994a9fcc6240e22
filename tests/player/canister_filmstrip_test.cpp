#include "player/filmstrip.h"

#include <gtest/gtest.h>

using namespace kestrova;

namespace {
// Thumbnails of 2400 x 1800 twips in a 12000-twip window: five across.
FilmStripInput strip(int frames, int first = 0, QString zoom = "none")
{
    return FilmStripInput{first, frames, 2400, 1800, 12000, zoom};
}
} // namespace

TEST(FilmStrip, TilesOneNineAndOneHundredFrames)
{
    FilmStripLayout l = filmStripLayout(strip(1));
    ASSERT_TRUE(l.tiled);
    ASSERT_EQ(l.tiles.size(), 1u);
    EXPECT_EQ(l.tiles[0], QRect(0, 0, 2400, 1800));
    EXPECT_EQ(l.shownFrom, 0);
    EXPECT_EQ(l.shownTo, 0);

    l = filmStripLayout(strip(9));
    ASSERT_EQ(l.tiles.size(), 9u);
    EXPECT_EQ(l.tiles[4], QRect(9600, 0, 2400, 1800));
    EXPECT_EQ(l.tiles[5], QRect(0, 1800, 2400, 1800));
    EXPECT_EQ(l.tiles[8], QRect(7200, 1800, 2400, 1800));

    l = filmStripLayout(strip(100));
    ASSERT_EQ(l.tiles.size(), 100u);
    EXPECT_EQ(l.tiles[99], QRect(9600, 19 * 1800, 2400, 1800));
    EXPECT_EQ(l.shownTo, 99);

    // From frame 5 of 30: the strip starts with slot 5.
    l = filmStripLayout(strip(30, 5));
    ASSERT_EQ(l.tiles.size(), 25u);
    EXPECT_EQ(l.tiles[0], QRect(0, 0, 2400, 1800));
    EXPECT_EQ(l.shownFrom, 5);
    EXPECT_EQ(l.shownTo, 29);
}

TEST(FilmStrip, LargerAndSmallerChangeTheCountAcross)
{
    FilmStripLayout l = filmStripLayout(strip(9, 0, "larger"));
    EXPECT_EQ(l.thumbWidth, 3000); // four across
    EXPECT_EQ(l.thumbHeight, 2250);
    EXPECT_EQ(l.tiles[4], QRect(0, 2250, 3000, 2250));

    l = filmStripLayout(strip(9, 0, "smaller"));
    EXPECT_EQ(l.thumbWidth, 2000); // six across
    EXPECT_EQ(l.tiles[6], QRect(0, 1500, 2000, 1500));

    // The limits, a window narrower than one thumbnail, and no thumbnail size at all leave the
    // strip as it is, without failing.
    struct Case {
        double thumbWidth, windowWidth;
        const char* zoom;
    };
    for (const Case c : {Case{6000, 12000, "larger"}, Case{9000, 12000, "larger"}, Case{30000, 12000, "larger"},
                         Case{570, 12000, "smaller"}, Case{0, 12000, "none"}, Case{0, 12000, "larger"},
                         Case{2400, 0, "smaller"}}) {
        FilmStripInput in = strip(9, 0, c.zoom);
        in.thumbWidth = c.thumbWidth;
        in.windowWidth = c.windowWidth;
        l = filmStripLayout(in);
        EXPECT_FALSE(l.tiled) << c.thumbWidth << " in " << c.windowWidth << " " << c.zoom;
        EXPECT_TRUE(l.tiles.empty());
        EXPECT_EQ(l.shownTo, 8);
    }

    // One thumbnail wider than the window starts at the top, one per row.
    FilmStripInput wide = strip(2);
    wide.windowWidth = 2000;
    l = filmStripLayout(wide);
    EXPECT_EQ(l.tiles[0], QRect(0, 0, 2400, 1800));
    EXPECT_EQ(l.tiles[1], QRect(0, 1800, 2400, 1800));
}
