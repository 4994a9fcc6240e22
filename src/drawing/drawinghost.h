#pragma once
// What the drawing core needs of the main window: the state it reads and the window steps it
// triggers (redraw, canister hand-over, timers, focus, other subsystems). form1 implements it;
// tests override the few they watch. Every default does nothing.
#include "drawing/drawingmodel.h"

#include <QImage>
#include <QPointF>

namespace kestrova {

class DrawingHost {
public:
    virtual ~DrawingHost() = default;

    // --- Window state read by the tools ---------------------------------------------------
    virtual int panelIndex() const { return 1; }        // 0 canister, 1 analysis, 2 capture
    virtual bool playing() const { return false; }
    virtual bool singleStepping() const { return false; } // useStep or useStep3
    virtual bool panSelected() const { return false; }    // PanOpt
    virtual QPointF image1Origin() const { return {}; }   // Image1's left and top, twips
    virtual QImage clockPicture() const { return {}; }    // PictureForm.ClockImage
    virtual QString angleText() const { return {}; }      // TextForm.AngleText

    // --- Steps of the window ---------------------------------------------------------------
    virtual void redraw() {}                               // form1.refreshPicturebox
    virtual void setSomethingChanged() {}                  // somethingchanged = True
    virtual void saveCanState() {}
    virtual void restoreCanState() {}
    virtual void focusCanisterSlider() {}                  // HScroll1, when visible
    virtual void stepForward() {}                          // form1.Faster_Click
    virtual void stepBack() {}                             // form1.Slower_Click
    virtual void startDragTimer() {}                       // Timer4 on
    virtual void stopDragTimer() {}                        // Timer4 off
    virtual void showStepTool() {}                         // default pointer, StepOpt, focus Slider1
    virtual void setCrosshairPointer() {}                  // Image1's pointer for a drawing tool
    // Selects an option button (LineOpt, CircLineOpt, NoToolOpt, ...); the window runs its
    // click action when it was not selected before.
    virtual void selectOption(const char* optionButton) { (void)optionButton; }
    virtual void hideExtraToolBar() {}                     // frameGen(4)
    virtual void showLineWidth(int swatchWidthTwips) { (void)swatchWidthTwips; } // LineWidthText
    virtual void deselectPan() {}                          // PanOpt's Tag cleared, deselected
    virtual void movePanFrame(float dx, float dy) { (void)dx; (void)dy; } // the canister's frm
    virtual void setGridMenuTick(bool ticked) { (void)ticked; }
    virtual void showPaletteColour(long colour) { (void)colour; } // LineWidthText fill, palette hidden
    virtual void setAngleText(const QString& text) { (void)text; } // TextForm.AngleText
    virtual void beep() {}
    virtual void playOrStop() {}                           // form1.Pause_Click
    virtual void undo() {}                                 // form1.UndoOpt_Click

    // --- Other subsystems ------------------------------------------------------------------
    virtual void kiteTailPress(float x, float y, int button) { (void)x; (void)y; (void)button; }
    virtual void kiteTailMove(float x, float y) { (void)x; (void)y; }
    virtual void hideKiteTail() {}                         // KiteTailLines(0..100) hidden
    virtual void sendLineToCalibration(const LineItem& line) { (void)line; }
};

} // namespace kestrova
