// Laying the main window out on every resize, and the console toggle.
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/twips.h"
#include "controls/videocapx.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>

namespace kestrova {

// Snapshot of the current widget sizes in twips, so computeLayout can work on plain numbers
// without touching any widget.
LayoutInput form1::layoutInput() const
{
    LayoutInput in;
    in.W = toTwips(frameGeometry().width());
    in.H = toTwips(frameGeometry().height());
    // isHidden reflects the console's own hide flag, so it still counts as shown while the window
    // itself is not yet on screen.
    in.consoleShown = !Frame11->isHidden();
    in.panel = SStab->Tab();
    in.frame11Height = heightTwips(Frame11);
    in.statusFrameHeight = heightTwips(StatusFrame);
    in.progressBarHeight = heightTwips(ProgressBar1);
    in.caplabelHeight = heightTwips(caplabel);
    in.zoomTextWidth = widthTwips(ZoomText);
    in.playerSpeedWidth = widthTwips(PlayerSpeed);
    in.frameGen0Left = leftTwips(frameGen[0]);
    in.frame5Left = leftTwips(Frame5);
    // QRect::right() is the last pixel inside the rectangle, so children spanning pixels 0 to 99
    // give 99 and need the + 1 for a width of 100.
    in.frame5ContentsWidth = toTwips(Frame5->childrenRect().right() + 1);
    in.recorderControlsHeight = heightTwips(RecorderControlsFrame);
    in.frameGen3Height = heightTwips(frameGen[3]);
    in.lessonActive = lessonActive;
    return in;
}

void form1::Form_Resize()
{
    VideoCapX1->move(0, 0);
    // Every measurement is taken here, before the moves and resizes below can change one.
    const LayoutResult r = computeLayout(layoutInput());
    ProgressBar1->setVisible(r.progressBarShown);

    moveTwips(StatusFrame, r.statusLeft, r.statusTop);
    setWidthTwips(StatusFrame, r.statusWidth);
    setWidthTwips(frameGen[0], r.frameGen0Width);
    moveTwips(foldername, r.foldernameLeft, topTwips(foldername));
    moveTwips(ZoomText, r.zoomTextLeft, topTwips(ZoomText));
    moveTwips(PlayerSpeed, r.playerSpeedLeft, topTwips(PlayerSpeed));
    setHeightTwips(frameGen[0], r.frameGen0Height);
    moveTwips(Frame11, r.frame11Left, topTwips(Frame11));

    QWidget* panels[] = {ImageContentFrame, videoFrame, RecorderBox};
    const int panel = SStab->Tab();
    // Guards the array index; on another tab, no panel is resized.
    if (panel >= 0 && panel <= 2) {
        // An unset size keeps the panel as it is: with panel 1 and a panelSpace of 350 the height
        // stays, while 1000 sets it to 700.
        if (r.panelWidth)
            setWidthTwips(panels[panel], *r.panelWidth);
        if (r.panelHeight)
            setHeightTwips(panels[panel], *r.panelHeight);
        // Zooming and the film strip come after the panel has its new size.
        if (panel == 1 && AutoZoomMenu->isChecked())
            autoZoomVideo();
        if (panel == 2 && AutoZoomMenu->isChecked())
            autoZoomCapture();
        if (panel == 0 && filmStripMode)
            layoutFilmStrip();
    }

    // Completes the move begun above, keeping the left edge set there and changing only the top.
    moveTwips(Frame11, leftTwips(Frame11), r.frame11Top);
    setWidthTwips(Frame11, r.frame11Width);
    setWidthTwips(SStab, r.sstabWidth);
    setWidthTwips(VeryTopFrame, r.veryTopWidth);
    moveTwips(VeryTopFrame, r.veryTopLeft, topTwips(VeryTopFrame));
    if (r.recorderControlsPos)
        moveTwips(RecorderControlsFrame, r.recorderControlsPos->first, r.recorderControlsPos->second);
    if (r.frameGen3Pos)
        moveTwips(frameGen[3], r.frameGen3Pos->first, r.frameGen3Pos->second);
    if (r.frame5Width)
        setWidthTwips(Frame5, *r.frame5Width);
}

void form1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The progress bar is docked along the bottom edge over the full width.
    const QWidget* area = centralWidget();
    ProgressBar1->setGeometry(0, area->height() - ProgressBar1->height(), area->width(), ProgressBar1->height());
    Form_Resize();
}

void form1::toggleConsole()
{
    // Flips the console first, because both the recorder controls below and layoutInput read its
    // hidden flag.
    Frame11->setVisible(Frame11->isHidden());
    if (SStab->Tab() == 2)
        RecorderControlsFrame->setVisible(!Frame11->isHidden() && ShowCamControls->isChecked());
    // Toggling the console leaves the window's size alone, so the layout is run directly instead
    // of waiting for a resize event.
    Form_Resize();
}

void form1::ShowMenu_Click() { toggleConsole(); }

} // namespace kestrova
