// The main window's drawing handlers: each hands over to the drawing core.
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/twips.h"
#include "controls/videocapx.h"
#include "drawing/anglegeometry.h"
#include "drawing/stopwatch.h"
#include "drawing/textform.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>

namespace kestrova {

// --- The overlay picture and the items --------------------------------------------------------

void form1::refreshPicturebox() { overlay.refreshPicturebox(); }
void form1::Timer4_Timer() { overlay.refreshPicturebox(); }

// Whoever opens a video or lays out the players calls this; it clears the pictures, no redraw.
// The canvas is the left video's own size (the drawing frame is its pixels, pointer positions
// are brought there by the zoom correction), whatever size the player shows it at now.
void form1::sizeOverlayCanvas()
{
    const int players = VideoCapX3->Visible() ? 2 : 1;
    const QSize left = overlayFrameSize(*VideoCapX1);
    drawing.resizeCanvas(left.width() * players, left.height());
}

void form1::placeLine(float x1, float y1, float x2, float y2, int index, long colour)
{
    tools.placeLine(x1, y1, x2, y2, index, colour);
}

void form1::lineToolClick(float x, float y) { tools.lineToolClick(x, y); }
void form1::shapeToolClick(float x, float y) { tools.shapeToolClick(x, y); }
void form1::updateAngleReadout() { kestrova::updateAngleReadout(drawing); }
void form1::GridMenu_Click() { tools.GridMenu(); }

// --- Tool choice, colours and width -----------------------------------------------------------

void form1::LineMenu_Click() { tools.LineMenu(); }
void form1::SquareMenu_Click() { tools.SquareMenu(); }
void form1::CircleMenu_Click() { tools.CircleMenu(); }
void form1::anglemenu_Click() { tools.anglemenu(); }
void form1::CircLineOpt_Click() { tools.CircLineOpt(); }
void form1::DrawGridOrBox_Click(int index) { tools.DrawGridOrBox(index); }
void form1::colourOpt_Click(int index) { tools.chooseColour(kPalette[index].toolColor); }

void form1::LineWidthText_Click()
{
    const bool show = ColorPalette->isHidden();
    ColorPalette->setVisible(show);
    ColorPalette->setEnabled(show);
    if (show)
        ColorPalette->raise();
}

void form1::LineButton_Click()
{
    extraToolBar->setVisible(extraToolBar->isHidden());
    if (!extraToolBar->isHidden())
        extraToolBar->raise();
}

void form1::LineWidth_Change() { tools.LineWidth_Change(LineWidth->value(), KiteTailExists, filmStripMode); }

// --- History, erasing and the hand-over -------------------------------------------------------

void form1::UndoOpt_Click() { history.UndoOpt_Click(); }
void form1::ClearLastMenu_Click() { history.UndoOpt_Click(); }
void form1::Redo_Click() { history.Redo_Click(); }
void form1::RedoButton_Click() { history.Redo_Click(); }
void form1::eraseAllDrawings() { history.eraseAllDrawings(); }
void form1::ClearMenu_Click() { history.eraseAllDrawings(); }
void form1::ClearOpt_Click() { history.eraseAllDrawings(); }
void form1::SaveDrawingState() { history.SaveDrawingState(); }
void form1::SaveAndHideAllDrawing() { history.SaveAndHideAllDrawing(); }
void form1::RestoreAllDrawing() { history.RestoreAllDrawing(); }
void form1::saveCanState() { canisterHandOver.saveCanState(); }
void form1::restoreCanState() { canisterHandOver.restoreCanState(); }

// --- On-screen text and the stopwatch ---------------------------------------------------------

// Loaded on first use (the first redraw reads it) and kept for the life of the window.
TextForm* form1::textForm()
{
    if (!textForm_) {
        textForm_ = new TextForm(*this);
        textForm_->Form_Load();
    }
    return textForm_;
}

void form1::OpenText_Click()
{
    saveCanState();
    textForm()->exec();
    somethingchanged = true;
}

void form1::textEditMenu_Click() { OpenText_Click(); }

void form1::updateStopwatchText()
{
    if (!StopWatch->isChecked())
        return;
    // A new time redraws through the text box's change handler: the overlay is drawn (and handed
    // to the players, which compose it) once a frame, not twice.
    if (!TextForm::setText(textForm()->TimerText, stopwatchText(Slider1->value(), markin, stopwatchFrameLenMS())))
        refreshPicturebox();
}

double form1::stopwatchFrameLenMS() const
{
    return stopwatchFrameLength(VideoCapX1->FrameRate(), frameLenMS);
}

void form1::StopWatch_Click()
{
    if (!StopWatch->isChecked()) {
        TextForm::setText(textForm()->TimerText, QString());
        refreshPicturebox();
        return;
    }
    const int panel = SStab->Tab();
    // Only a video that plays at the full rate is slowed; a paused one stays where it is.
    if (playing && vcxRate == 1.0 && panel == 1)
        Slower_Click();
    updateStopwatchText();
    if (panel == 0) {
        somethingchanged = true;
        reloadFilmCanister();
    }
}

// Flipping the box raises its click action once.
void form1::toggleClockMenu_Click() { StopWatch->setChecked(!StopWatch->isChecked()); }

} // namespace kestrova
