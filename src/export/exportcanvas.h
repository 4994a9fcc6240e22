#pragma once
// Composes one export frame on the canvas: the left video alone, the left and right videos in a
// comparison layout, the film canister picture with its kite tail, or the film-strip tiles.
// Plain function of its inputs, in canvas pixels; needs no window.
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>

namespace kestrova {

enum class ComparisonLayout {
    SideBySide50,   // both videos at half size, side by side
    Clipped30,      // both at two thirds, the right one over the left from the middle on
    Overlay13,      // the right video small over the top right corner of the full-size left one
    HiLow,          // the top halves of both, one above the other
};

// A kite-tail line as placed on the canister picture: end points in twips, drawn unscaled.
struct KiteTailLine {
    bool visible = false;
    QPointF from, to;           // twips
    int width = 2;              // pixels
    unsigned int colour = 0x00FF00; // 0xBBGGRR
};

// A film-strip picture: its top in twips (tiles of one row share it).
struct FilmStripTile {
    QImage picture;
    long top = 0;
};

struct ExportFrameInput {
    enum class Source { Comparison, LeftVideo, CanisterPicture, FilmStrip };
    Source source = Source::LeftVideo;
    QImage left, right;                 // the players' current pictures
    ComparisonLayout layout = ComparisonLayout::SideBySide50;
    bool centerVideo = true;            // side-by-side layouts start lower down
    QImage canisterPicture;
    QList<KiteTailLine> kiteTail;
    QList<FilmStripTile> filmStrip;     // every strip picture, index 0 first
    int firstTile = 0;                  // the canister slider's value
};

// Which source an export tick composes: the comparison when it is asked for and the right
// player is shown, else the left video on the Video Analysis panel (panel 1), else the canister
// picture or, in film-strip mode, the strip.
ExportFrameInput::Source exportFrameSource(bool comparisonTicked, bool rightPlayerVisible, int panel,
                                           bool filmStripMode);

// Where the 30 % layout starts reading a frame of `frame` size (pixels): a fifteenth of its
// width and height in from the top left, whose part up to there it leaves out.
QPoint clippedLayoutOrigin(QSize frame);

// Where the texts drawn over a left video of `video` size start in an export composed from
// `source` in `layout`: inside the part of the picture that is kept, so that they stay whole.
QPoint exportTextOrigin(ExportFrameInput::Source source, ComparisonLayout layout, QSize video);

// The canvas of the given size in pixels, cleared to black or white, with the frame composed.
// A null picture paints nothing and leaves the background in its place. `recycled`: an earlier
// canvas whose memory is drawn on when it has the size and no one else holds it.
QImage composeExportFrame(const ExportFrameInput& input, QSize canvas, bool blackBackground,
                          QImage recycled = QImage());

} // namespace kestrova
