#pragma once
// One frame of a lesson video: the pictures of one or both analysis players, with their
// drawings, laid onto the lesson canvas in the layout the lesson panel's options choose.
// Sizes are output pixels; the canvas keeps whatever a layout leaves uncovered.
#include <QImage>

#include <functional>

namespace kestrova {

// The lesson panel's layout options and the export options' vertical centring.
struct LessonLayout {
    bool swap = false;        // the right player takes the left player's role
    bool both = true;         // both players, when the right one is visible
    bool sideBySide = false;  // side by side instead of a full picture with an inset
    bool zoom = false;        // side by side with larger, cropped pictures
    bool centre = true;       // side-by-side pictures moved down
};

// The main picture over the whole canvas, the inset at two thirds across, 40 % in size; a
// picture of another shape than its place is centred in it, never stretched.
void paintInset(QImage& canvas, const QImage& main, const QImage& inset);
// Two pictures side by side; `zoom` draws them at two thirds of the canvas, cropped.
void paintSideBySide(QImage& canvas, const QImage& left, const QImage& right, bool zoom, bool centre);
// One picture over the whole canvas, centred at its own shape.
void paintWhole(QImage& canvas, const QImage& picture);

// What one composing pass reads of the panel.
struct LessonComposeInput {
    LessonLayout layout;
    bool rightVisible = false;
    long slider1 = 0;          // the players' positions, frames
    long slider3 = 0;
    long outputWidth = 0;      // pixels
    long leftVideoWidth = 0;   // the left video's own width, pixels
    std::function<QImage()> leftPicture;    // taken only when needed
    std::function<QImage()> rightPicture;
};

// One composing pass. The players' pictures are taken only when a slider moved since the
// remembered values (-1 forces it); a player that gives no picture leaves the canvas as it was.
void composeLessonFrame(QImage& canvas, long& lastSlider1, long& lastSlider3, const LessonComposeInput& in);

} // namespace kestrova
