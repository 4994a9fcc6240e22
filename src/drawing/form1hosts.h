/*
 * Declares the single object through which the drawing tools, the overlay redraw, the pointer
 * router and the canister hand-over read and drive the main window. Questions are const methods
 * and requests are not. As the four interfaces end in one object on one window, a change requested
 * through one is seen at once through the others.
 */
#pragma once
// The main window as the drawing core sees it: one adapter answers the four host interfaces
// from form1's fields and controls, so the core classes stay window-free.
#include "drawing/canisterhandover.h"
#include "drawing/drawinghistory.h"
#include "drawing/drawinghost.h"
#include "drawing/drawingtools.h"
#include "drawing/overlayredraw.h"
#include "drawing/pointerrouter.h"

namespace kestrova {

// A forward declaration is enough for the reference kept below; only the source file needs the
// full class.
class form1;

// Where several bases declare the same method, one override here serves them all, so its answer
// cannot differ by interface.
class Form1DrawingHosts : public DrawingHost, public RedrawHost, public PointerHost, public CanisterHost {
public:
    // Only stores the reference and touches no control, so it may run before the controls are
    // built. The window must outlive the adapter.
    explicit Form1DrawingHosts(form1& window) : w_(window) {}

    // Shared by the tools and the canister hand-over.
    int panelIndex() const override;

    // --- DrawingHost ---
    bool playing() const override;
    bool singleStepping() const override;
    bool panSelected() const override;
    QPointF image1Origin() const override;
    QImage clockPicture() const override;
    QString angleText() const override;
    void redraw() override;
    void setSomethingChanged() override;
    void saveCanState() override;
    void restoreCanState() override;
    void focusCanisterSlider() override;
    void stepForward() override;
    void stepBack() override;
    void startDragTimer() override;
    void stopDragTimer() override;
    void showStepTool() override;
    void setCrosshairPointer() override;
    // Takes the button's object name, not its caption.
    void selectOption(const char* optionButton) override;
    void hideExtraToolBar() override;
    void showLineWidth(int swatchWidthTwips) override;
    void deselectPan() override;
    // Distances to move by, in twips, not a new position.
    void movePanFrame(float dx, float dy) override;
    void setGridMenuTick(bool ticked) override;
    void showPaletteColour(long colour) override;
    void setAngleText(const QString& text) override;
    void beep() override;
    void playOrStop() override;
    void undo() override;
    void kiteTailPress(float x, float y, int button) override;
    void kiteTailMove(float x, float y) override;
    void hideKiteTail() override;
    void sendLineToCalibration(const LineItem& line) override;

    // --- RedrawHost ---
    State redrawState() const override;
    OverlayTexts overlayTexts() const override;
    void refreshPlayer() override;
    void lessonPictureChanged() override;

    // --- PointerHost ---
    int zoomLevel() const override;
    float rightPlayerLeft() const override;
    bool camera1FullScreen() const override;
    void clearCamera1Tag() override;
    void focusSlider1() override;
    void focusSlider3() override;
    void setPlayer2Selected(bool selected) override;

    // --- CanisterHost ---
    long canisterPosition() const override;
    QString canisterTag() const override;
    void setCanisterTag(const QString& tag) override;
    double canisterSkip() const override;
    double markin() const override;
    // Takes a whole frame, while markin and canisterSkip return doubles: the caller decides how to
    // round.
    void setSlider1(long frame) override;
    void selectPanel(int index) override;
    void scrollCanister(long position) override;
    void showLoopPicture(bool loopOn) override;
    bool loopModeOn() const override;

private:
    form1& w_;
};

} // namespace kestrova
