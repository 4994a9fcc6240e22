/*
 * Answers the drawing core's questions from the main window's live controls and fields, and turns
 * its requests into calls of the window's own handlers. The adapter keeps no state of its own, so
 * an answer holds only for the moment of the call. Requests run synchronously: setting a slider or
 * checking a button can fire signals, and the window's handlers may have changed other state
 * before the call returns. For a redraw, redrawState and overlayTexts collect what is needed into
 * plain structures. Positions and distances passed to the window's widgets are in twips.
 */
#include "drawing/form1hosts.h"

#include "app/form1.h"
#include "app/panelholder.h"
#include "app/pictureform.h"
#include "app/services.h"
#include "app/twips.h"
#include "app/vbcompat.h"
#include "controls/videocapx.h"
#include "drawing/textform.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

namespace kestrova {

namespace {
// isHidden() is true only for a widget that is itself hidden. One that is merely on a hidden
// parent still passes, and Qt then gives it the focus when it becomes visible.
void focusIfShown(QWidget* w)
{
    if (!w->isHidden())
        w->setFocus();
}
} // namespace

int Form1DrawingHosts::panelIndex() const { return w_.SStab->Tab(); }

// --- DrawingHost ----------------------------------------------------------------------------

bool Form1DrawingHosts::playing() const { return w_.playing; }
// Either flag is enough.
bool Form1DrawingHosts::singleStepping() const { return w_.useStep || w_.useStep3; }
bool Form1DrawingHosts::panSelected() const { return w_.PanOpt->isChecked(); }
// In twips, the unit in which Image1's mouse positions are delivered too.
QPointF Form1DrawingHosts::image1Origin() const { return {double(leftTwips(w_.Image1)), double(topTwips(w_.Image1))}; }
// 256 is an upper limit in size: an icon that only has smaller pictures gives a smaller one, so
// callers should go by the image's real size.
QImage Form1DrawingHosts::clockPicture() const { return w_.pictureForm()->ClockImage.pixmap(256).toImage(); }
QString Form1DrawingHosts::angleText() const { return w_.textForm()->AngleText->text(); }
void Form1DrawingHosts::redraw() { w_.refreshPicturebox(); }
void Form1DrawingHosts::setSomethingChanged() { w_.somethingchanged = true; }
void Form1DrawingHosts::saveCanState() { w_.saveCanState(); }
void Form1DrawingHosts::restoreCanState() { w_.restoreCanState(); }
void Form1DrawingHosts::focusCanisterSlider() { focusIfShown(w_.HScroll1); }
void Form1DrawingHosts::stepForward() { w_.Faster_Click(); }
void Form1DrawingHosts::stepBack() { w_.Slower_Click(); }
void Form1DrawingHosts::startDragTimer() { w_.Timer4->start(); }
void Form1DrawingHosts::stopDragTimer() { w_.Timer4->stop(); }

// Also takes back the cross cursor that setCrosshairPointer or the kite tail entry put on the
// canister picture. Slider1 gets the focus on panel 1 only.
void Form1DrawingHosts::showStepTool()
{
    w_.Image1->setCursor(Qt::ArrowCursor);
    w_.StepOpt->setChecked(true);
    if (panelIndex() == 1)
        focusIfShown(w_.Slider1);
}

void Form1DrawingHosts::setCrosshairPointer() { w_.Image1->setCursor(Qt::CrossCursor); }

// Finds the button by its Qt object name, anywhere below the window. An unknown name does nothing
// and gives no message, so renaming a button means changing the callers' strings as well.
void Form1DrawingHosts::selectOption(const char* optionButton)
{
    if (auto* button = w_.findChild<QAbstractButton*>(QLatin1String(optionButton)))
        button->setChecked(true);
}

void Form1DrawingHosts::hideExtraToolBar() { w_.extraToolBar->hide(); }
void Form1DrawingHosts::showLineWidth(int swatchWidthTwips) { setWidthTwips(w_.LineWidthText, swatchWidthTwips); }

void Form1DrawingHosts::deselectPan()
{
    // The tool buttons are exclusive: one cannot be cleared while the group enforces that.
    w_.PanOpt->setProperty("Tag", QString());
    w_.toolOptions->setExclusive(false);
    w_.PanOpt->setChecked(false);
    // Without this the next tool chosen would leave the former one checked beside it.
    w_.toolOptions->setExclusive(true);
}

void Form1DrawingHosts::movePanFrame(float dx, float dy)
{
    // The sum is cut to whole twips, toward zero: a left edge of 1200 moved by 14.9 lands on 1214.
    // The fraction is not carried over to the next move.
    moveTwips(w_.frm, long(leftTwips(w_.frm) + dx), long(topTwips(w_.frm) + dy));
}

void Form1DrawingHosts::setGridMenuTick(bool ticked) { w_.GridMenu->setChecked(ticked); }

// The colour number has red in its lowest byte, while a style sheet wants #rrggbb: 255 becomes
// #ff0000. Choosing a colour also closes the palette.
void Form1DrawingHosts::showPaletteColour(long colour)
{
    w_.LineWidthText->setStyleSheet("background-color: " + colorFromBgr(unsigned(colour)).name());
    w_.ColorPalette->hide();
    w_.ColorPalette->setEnabled(false);
}

void Form1DrawingHosts::setAngleText(const QString& text) { TextForm::setText(w_.textForm()->AngleText, text); }
void Form1DrawingHosts::beep() { Beep(); }
void Form1DrawingHosts::playOrStop() { w_.Pause_Click(); }
void Form1DrawingHosts::undo() { w_.UndoOpt_Click(); }
// A press can end the entry within this call. addKiteTailPoint then selects the step tool, so the
// caller must not assume that the kite tail tool is still active afterwards.
void Form1DrawingHosts::kiteTailPress(float x, float y, int button) { w_.addKiteTailPoint(x, y, button); }
void Form1DrawingHosts::kiteTailMove(float x, float y) { w_.kiteTailMove(x, y); }
void Form1DrawingHosts::hideKiteTail() { w_.hideKiteTail(); }
void Form1DrawingHosts::sendLineToCalibration(const LineItem& line) { w_.sendLineToCalibration(line); }

// --- RedrawHost -----------------------------------------------------------------------------

RedrawHost::State Form1DrawingHosts::redrawState() const
{
    // The numbers and texts are copies taken now, but the view entries point to the live controls.
    // Use the state for one redraw and do not keep it.
    State s;
    s.panelIndex = panelIndex();
    s.playing = w_.playing;
    s.lessonActive = w_.lessonActive;
    // A property that was never set reads as an empty string.
    s.lessonTag = w_.frameGen[3]->property("Tag").toString();
    s.style.LineWidth = w_.LineWidth->value();
    s.style.vendorLink = w_.vendorLink;
    // The same height goes into the style and, below, into the views; a change to one must be made
    // to the other.
    s.style.origVidHeight = w_.origVidHeight;
    s.style.videoPixelsPerScreenPixel = w_.VideoCapX1->videoPixelsPerScreenPixel();
    s.style.textOrigin = w_.overlayTextOrigin;
    s.views.VideoCapX1 = w_.VideoCapX1;
    s.views.VideoCapX3 = w_.VideoCapX3;
    s.views.VideoCapX3Visible = w_.VideoCapX3->Visible();
    s.views.VideoCapX2_0 = w_.VideoCapX2[0];
    s.views.origVidWidth = w_.origVidWidth;
    s.views.origVidHeight = w_.origVidHeight;
    s.views.origVid3Width = w_.origVid3Width;
    s.views.origVid3Height = w_.origVid3Height;
    s.views.offsetX3 = w_.offsetX3;
    const VideoCapX* camera1 = w_.VideoCapX2[0];
    s.views.camera1Picture = zoomCorrected(w_.zoomLevel, camera1->pictureRect());
    s.views.camera1Pixels = QSize(int(camera1->VideoWidthPixels()), int(camera1->VideoHeightPixels()));
    return s;
}

OverlayTexts Form1DrawingHosts::overlayTexts() const
{
    // The values are matched to the fields by order alone. The first three are all strings, so
    // swapping two of them would still compile and show the wrong text.
    const TextForm* t = w_.textForm();
    return {t->PictureText->toPlainText(), t->AngleText->text(), t->TimerText->text(), t->fontsz->value(),
            t->Label1ForeColor};
}

void Form1DrawingHosts::refreshPlayer() { w_.refreshPlayer(); }

void Form1DrawingHosts::lessonPictureChanged()
{
    // -1 is no frame number, so the remembered positions no longer match a frame already shown.
    w_.lastslider1 = -1;
    w_.lastslider3 = -1;
}

// --- PointerHost ----------------------------------------------------------------------------

int Form1DrawingHosts::zoomLevel() const { return w_.zoomLevel; }
float Form1DrawingHosts::rightPlayerLeft() const { return float(w_.VideoCapX3->Left()); }
// The tag must be exactly "full", in lower case; after clearCamera1Tag the answer is false.
bool Form1DrawingHosts::camera1FullScreen() const { return w_.VideoCapX2[0]->Tag == QLatin1String("full"); }
void Form1DrawingHosts::clearCamera1Tag() { w_.VideoCapX2[0]->Tag.clear(); }
void Form1DrawingHosts::focusSlider1() { focusIfShown(w_.Slider1); }
void Form1DrawingHosts::focusSlider3() { focusIfShown(w_.Slider3); }
void Form1DrawingHosts::setPlayer2Selected(bool selected) { w_.player2selected = selected; }

// --- CanisterHost ---------------------------------------------------------------------------

long Form1DrawingHosts::canisterPosition() const { return w_.HScroll1->value(); }
QString Form1DrawingHosts::canisterTag() const { return w_.HScroll1->property("Tag").toString(); }
void Form1DrawingHosts::setCanisterTag(const QString& tag) { w_.HScroll1->setProperty("Tag", tag); }
// Read from the text field at each call, so an edit counts from the next call on.
double Form1DrawingHosts::canisterSkip() const { return readAsNumber(w_.FilmSkip->text()); }
double Form1DrawingHosts::markin() const { return w_.markin; }
void Form1DrawingHosts::setSlider1(long frame) { w_.Slider1->setValue(int(frame)); }
// The index is not checked here: it must be a valid place in Option1, such as 0 for the canister
// or 1 for the analysis panel. Checking a button that is already checked emits no signal.
void Form1DrawingHosts::selectPanel(int index) { w_.Option1[index]->setChecked(true); }

void Form1DrawingHosts::scrollCanister(long position)
{
    // Qt keeps the value within the slider's range: 12 on a slider that ends at 8 becomes 8. It
    // signals only a changed value, so the explicit call below brings the picture up to date even
    // when the position stays the same.
    w_.HScroll1->setValue(int(position));
    w_.HScroll1_scroll();
}

void Form1DrawingHosts::showLoopPicture(bool loopOn)
{
    w_.AutoReverse->setIcon(loopOn ? w_.pictureForm()->MarkInImage : w_.pictureForm()->MarkAllImage);
}

bool Form1DrawingHosts::loopModeOn() const { return w_.DoAutoReverse != 0; }

} // namespace kestrova
