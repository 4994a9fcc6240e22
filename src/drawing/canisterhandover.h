#pragma once
// A tool chosen on the Film Canister panel works on the Video Analysis panel at the canister
// picture's video frame and then returns to the canister at the same picture.
#include <QString>

namespace kestrova {

// The window's part of the hand-over.
class CanisterHost {
public:
    virtual ~CanisterHost() = default;
    virtual int panelIndex() const = 0;                // SStab.Tab
    virtual long canisterPosition() const = 0;         // HScroll1's value
    virtual QString canisterTag() const = 0;           // HScroll1's Tag
    virtual void setCanisterTag(const QString& tag) = 0;
    virtual double canisterSkip() const = 0;           // the number in FilmSkip
    virtual double markin() const = 0;
    virtual void setSlider1(long frame) = 0;           // the left player's slider
    virtual void selectPanel(int index) = 0;           // Option1(index), runs the panel switch
    virtual void scrollCanister(long position) = 0;    // HScroll1's value, then HScroll1_scroll
    virtual void showLoopPicture(bool loopOn) = 0;     // AutoReverse: MarkInImage / MarkAllImage
    virtual bool loopModeOn() const = 0;               // DoAutoReverse not 0
};

// The video frame of a canister picture: position x skip + Mark In, made whole.
long canisterVideoFrame(long canisterPosition, double skip, double markin);

class CanisterHandOver {
public:
    explicit CanisterHandOver(CanisterHost& host) : host_(host) {}

    void saveCanState();
    void restoreCanState();

    bool returnToCan = false;   // a tool took the user from the canister and must go back

private:
    CanisterHost& host_;
};

} // namespace kestrova
