#pragma once
// Mark In / Mark Out of the two players and the single frame steps between them: the range
// button's cycle, the right video's range under the dual lock, and the locked right slider.
#include <QString>

namespace kestrova {

// The range button's state is the picture it shows; other code sets it too, and the picture
// decides what the next press does.
enum class RangeButtonImage { MarkInImage, MarkOutImage, MarkAllImage, AutoReverseImage };

// A mark (a Double frame number) as a slider value: rounded halves to even, kept in 0 .. max.
int markToSlider(double mark, int sliderMax);

// A slider's selection display for a range.
struct SliderSelection {
    int selStart = 0;
    int selLength = 0;
};
SliderSelection selectionOf(double markin, double markout);

// Left marks and the flags telling that the user set them.
struct MarkRange {
    double markin = 0;
    double markout = 0;
    bool MarkedIn = false;
    bool MarkedOut = false;
    RangeButtonImage picture = RangeButtonImage::MarkInImage;
};

struct MarkRangeStep {
    MarkRange marks;
    bool rightMarkIn = false;     // set the right video's Mark In at its own slider
    bool rightWholeRange = false; // restore the right video's whole range (when it is shown)
};

// One press of the range button on the analysis panel: Mark In -> Mark Out -> Mark All ->
// Mark In. A press at the frame of the other end, or on Mark All, restores the whole range
// dualGap .. sliderMax; a Mark Out before Mark In swaps the two ends.
MarkRangeStep cycleMarkRange(const MarkRange& current, int sliderValue, int sliderMax, long dualGap);

// The right video's marks and the selection display of its slider.
struct RightRange {
    double markin3 = 0;
    double markout3 = 0;
    SliderSelection selection;
    bool selLengthSet = true;    // false: the slider keeps its old selection length
};
// Mark In of the right video at its slider; Mark Out at its end.
RightRange rightMarkIn(int slider3Value, int slider3Max);
RightRange rightWholeRange(int slider3Max);
// Under the dual lock the right range is cut to the left range's length, or, when it is
// already shorter, runs to the end of the right video.
RightRange lockedRightRange(double markin, double markout, double markin3, double markout3,
                            int slider3SelStart, int slider3Max);

// The right slider under the dual lock follows the left one by the frames it moved since the
// reference in Slider1's tag (empty counts as 0), clamped to 0 .. slider3Max.
int lockedRightValue(int slider1Value, const QString& slider1Tag, int slider3Value, int slider3Max);

// Single steps while stopped. Forward stops at Mark Out; in step mode (the player is advanced
// with StepFrame) it has no mark bound but never passes the slider's end. Back stops at Mark In.
int stepForwardValue(int sliderValue, double markout, bool useStep, int sliderMax);
int stepBackwardValue(int sliderValue, double markin);

// Whether an overlay change re-seeks the players: not while they play at 0.5 or faster,
// where the next frame comes soon enough.
bool refreshPlayerSeeks(bool playing, double vcxRate);

} // namespace kestrova
