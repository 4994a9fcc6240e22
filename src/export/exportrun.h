#pragma once
// Plain rules of a frame-by-frame export run: the engine's pace, the writer's rate, the skip
// count, where the range ends, the folder clean-up before a picture sequence and where the
// snapshot viewer prints its picture. No window needed.
#include <QMargins>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <initializer_list>
#include <limits>

class QProgressBar;

namespace kestrova {

// The engine timer's interval during an export: one frame length divided by the play rate, in
// whole milliseconds (halves to even), kept within the timer's range 1 .. 65535.
int exportTimerInterval(double frameLenMS, double rate);

// The writer's frame rate: the number in the rate text to the nearest whole number.
int exportWriterRate(double rateFromText);

// Frames advanced per tick: the canister skip box's number, rounded, when the skip applies;
// otherwise 1. A count below 1 counts as 1, so the export always moves on.
int exportSkipCount(bool withSkip, const QString& filmSkipText);

// Where the range ends. Each test is made before one single advance of the source.
struct ExportRange {
    int panel = 1;              // 0 Film Canister, 1 Video Analysis
    double markout = 0;         // frames (Video Analysis)
    int autoreverseStop = 0;    // last canister picture (Film Canister)
    bool filmStripMode = false;
    // The video's last frame (Video Analysis): Mark Out may stand at the slider's end, one place
    // past it, where the player shows the last frame again.
    double lastFrame = std::numeric_limits<double>::infinity();
};
// True when the position `value` ends the run with skip count `skip`.
bool exportRangeEnds(const ExportRange& range, int value, int skip);
// Step mode steps the left player itself: the run ends once the slider reaches Mark Out - 1.
bool exportStepModeEnds(double markout, int sliderValue);

// The run's progress bars show empty once it is over, however far its last step took them.
void emptyProgressBars(std::initializer_list<QProgressBar*> bars);

// Clears the chosen folder for a new sequence: the earlier "swing" pictures of the type, the
// file "vantrel.dat" and everything in the working folder "TEMPVANTREL", which a BMP sequence
// gets (created when missing). Every failure is ignored.
void clearSequenceFolder(const QString& folder, const QString& type);

// Where a picture of `picture` size goes on a page of `page` size (same units): as large as it
// can be with `margin` left over in both directions, proportions kept, centred.
QRectF printPlacement(const QSizeF& page, const QSizeF& picture, double margin);

// Where a picture viewer shows on a screen whose free area is `available` (pixels): its picture
// of `picture` size scaled down, proportions kept, until the whole window fits (the picture,
// `extra` room for its buttons, and the window frame `frame`); the frame's top-left at `anchor`,
// moved inside the free area as far as needed.
struct ViewerPlace {
    QSize picture;
    QPoint topLeft;
};
ViewerPlace viewerPlace(QSize picture, QSize extra, QMargins frame, QPoint anchor, const QRect& available);

} // namespace kestrova
