#pragma once
// The kite tail: the path of one tracked object over the Film Canister frames. The user clicks
// the object on each canister frame in turn; segment k ends at the point clicked on frame k and
// starts at the point clicked on frame k - 1. During replay each segment is shown at its own
// frame and hidden KiteTailLength frames later, so a short trail follows the object.
// Plain state with no window: the main window mirrors `segments` onto its line items
// KiteTailLines(0..100) and does the showing of canister pictures, captions and beeps.
#include <QString>

#include <array>

namespace kestrova {

// Segment colours of the speed display, alternating from orange at canister frame 0.
constexpr unsigned int kKiteSpeedOrange = 0x80FF;
constexpr unsigned int kKiteSpeedRed = 0xFF;

// Texts of the kite-tail button and entry mode.
inline const QString kKiteEntryMessage = QStringLiteral(
    "You are now entering kite tail data entry mode. Click on the object you wish to track as the "
    "sequence advances. RIGHT CLICK to stop entering data points.");
inline const QString kKiteEntryCaption =
    QStringLiteral("Kite Tail data entry mode. RIGHT CLICK to stop entering data points.");
inline const QString kKiteEraseQuestion = QStringLiteral(
    "This will clear your current Kite Tail data points. (You can enter new kite tails by clicking "
    "the icon again.) Are you sure you want to clear the current kite tails?");
inline const QString kKiteEnterTip = QStringLiteral("Enter new kite tail data points.");
inline const QString kKiteEraseTip = QStringLiteral("Erase current kite tail data points.");

// One line item of the tail; coordinates in twips of the canister picture's container.
struct KiteSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int borderWidth = 4;        // pixels
    unsigned int borderColor = 0x00FF00;
    bool visible = false;
    bool entered = false;       // Tag "1": the segment belongs to the entered tail
};

class KiteTail {
public:
    static constexpr int kSegmentCount = 101; // KiteTailLines(0..100)
    static constexpr int kLastEntryFrame = 99;

    enum class Click { NextFrame, Ended };

    std::array<KiteSegment, kSegmentCount> segments{};
    int kitetailindex = 0;      // current canister frame
    int currentKiteTail = 0;    // the segment opened by the last click, still in progress
    bool KiteTailExists = false;
    bool kitetailsunderway = false;
    int KiteTailLength = 9;     // frames a segment stays visible; the tail-length bar starts at 91 of 100
    unsigned int currentspeedcolor = kKiteSpeedOrange;

    // Starts an entry on the frame the canister slider shows.
    void startEntry(int sliderValue, int fsnumframes);

    // One click of entry mode at (x, y) twips relative to the canister picture, whose own
    // position is (imageLeft, imageTop). `lineInProgress` is the main window's flag shared with
    // the line tool. NextFrame: the caller shows canister frame `kitetailindex` for the next
    // click. Ended: the entry is over; the caller beeps and restores the window.
    Click addPoint(double x, double y, int button, double imageLeft, double imageTop, int fsnumframes,
                   int lineWidth, unsigned int toolColor, bool& lineInProgress);

    // The rubber band between two clicks: the open segment's end follows the pointer.
    void dragOpenEnd(double x, double y, double imageLeft, double imageTop, bool lineInProgress);

    // Shows and hides segments for canister frame `kitetailindex` during replay: the segments
    // of the last KiteTailLength frames up to it are shown. With Show Speed the segments take
    // orange and red in turn as they appear, from orange at the start of each round.
    void refresh(bool showSpeed, int lineWidth, unsigned int toolColor);

    // A zoom step of the canister picture: every segment's end points move away from (or
    // towards) the picture's top-left corner (left, top) by `factor`, so the tail stays on the
    // motion.
    void scaleAbout(double factor, double left, double top);

    // Erases the tail; coordinates are kept.
    void clear(unsigned int toolColor);

    // The tail-length scroll bar moved; returns the text of the length box (" 9").
    QString setLengthFromScrollBar(int maximum, int value);
};

// A canister slider value as a canister frame: inside the canister's frames and the segments.
int canisterFrameFromSlider(int sliderValue, int fsnumframes);

} // namespace kestrova
