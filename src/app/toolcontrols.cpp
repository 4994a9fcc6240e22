// The tool row and console controls that the panels enable and show, and the holder of the
// panel buttons.
#include "app/form1.h"

#include "app/namedwidgets.h"
#include "app/pictureform.h"
#include "sports/taglistmodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace kestrova {

namespace {
// A tool-row button: its picture and its tool tip.
QPushButton* tool(QWidget* parent, const QString& name, const QString& picture, const QString& tip, long left,
                  long top = 30, long width = 300)
{
    return pictureButton(parent, name, buttonPicture(picture), tip, left, top, width, 300);
}

// A tool-row check box shown as its picture.
QCheckBox* box(QWidget* parent, const QString& name, const QString& picture, long left, long width)
{
    auto* b = placed(new QCheckBox(parent), name, left, 30, width, 300);
    showAsPicture(b, buttonPicture(picture));
    return b;
}

// A control the player made, placed in the row it belongs to with its tip.
template <typename W>
W* adopt(W* widget, QWidget* parent, const QString& tip, long left, long top, long width, long height)
{
    widget->setParent(parent);
    placeTwips(widget, left, top, width, height);
    widget->setToolTip(tip);
    widget->show();
    return widget;
}

// A player button moved into a tool row, showing a picture in place of its caption.
QPushButton* adoptPicture(QPushButton* b, QWidget* parent, const QString& picture, const QString& tip, long left)
{
    adopt(b, parent, tip, left, 30, 300, 300);
    b->setText(QString());
    b->setIcon(buttonPicture(picture));
    return b;
}
} // namespace

void form1::buildToolControls()
{
    // Open, save and compare.
    adoptPicture(videoOpenFile, Frame1, "open", "Open a video file ", 60);
    SaveVideo = pictureButton(Frame1, "SaveVideo", pictureForm()->createLibraryImage,
                              "Save current selection as images or as a new video file", 390, 30, 300, 300);
    compare = box(Frame1, "compare", "compare", 720, 300);
    compare->setToolTip("Compare");

    // Drawing tools, after the line width bar and its swatch.
    long x = 1650;
    auto next = [&x](long width = 290) { const long left = x; x += width; return left; };
    StepOpt = tool(dtoolsframe, "StepOpt", "step", "Video Step Tool", next(), 30, 290);
    PanOpt = tool(dtoolsframe, "PanOpt", "pan", "Pan", next(), 30, 290);
    LineOpt = tool(dtoolsframe, "LineOpt", "line", "Line Tool", next(), 30, 290);
    LineButton = tool(dtoolsframe, "LineButton", "more", "More tools...", next(), 30, 290);
    SquareOpt = tool(dtoolsframe, "SquareOpt", "rectangle", "Rectangle", next(), 30, 290);
    CircleOpt = tool(dtoolsframe, "CircleOpt", "circle", "Circle Tool", next(), 30, 290);
    AngleOpt = tool(dtoolsframe, "AngleOpt", "angle", "Angle Measurement Tool", next(), 30, 290);
    OpenText = tool(dtoolsframe, "OpenText", "text", "Overlay text on top of video", next(), 30, 290);
    UndoOpt = tool(dtoolsframe, "UndoOpt", "undo", "Erase Last Line or Shape Drawn", next(), 30, 290);
    ClearOpt = tool(dtoolsframe, "ClearOpt", "eraseall", "Erase All Lines and Shapes", next(), 30, 290);
    StopWatch = box(dtoolsframe, "StopWatch", "stopwatch", next(), 290);
    StopWatch->setToolTip("Display Elapsed Time from Mark In");
    ColorPalette = placed(new QFrame(dtoolsframe), "ColorPalette", next(), 30, 290, 300);
    ColorPalette->setFrameShape(QFrame::Box);
    for (QPushButton* b : {StepOpt, PanOpt, LineOpt, SquareOpt, CircleOpt, AngleOpt})
        b->setCheckable(true);

    // Display and canister buttons.
    x = 60;
    ZoomIn = tool(Frame5, "ZoomIn", "zoomin", "Zoom In (Larger)", next());
    ZoomOut = tool(Frame5, "ZoomOut", "zoomout", "Zoom out (Smaller)", next());
    FullScreen1 = tool(Frame5, "FullScreen1", "fullscreen",
                       "Full Screen View - Click Mouse or press ALT-TAB keys to restore normal view", next());
    Flip = tool(Frame5, "Flip", "flip", "Flip Video Horizontally", next());
    adoptPicture(trim, Frame5, "trim", "Trim the video to the currently selected length.", next());
    adopt(deinterlace, Frame5, "Deinterlace Video", next(), 30, 290, 300);
    showAsPicture(deinterlace, buttonPicture("deinterlace"));
    adopt(dontusefilter, Frame5, "Raw video player mode - smooth playback but no drawing tools", next(), 30, 290, 300);
    showAsPicture(dontusefilter, buttonPicture("rawmode"));
    LoadCan = tool(Frame5, "LoadCan", "loadcan", "(Re)Load Film Canister (100 frames max)", next());
    FilmSkip = placed(new QLineEdit("1", Frame5), "FilmSkip", next(), 30, 300, 300);
    FilmSkipScroll = placed(new QScrollBar(Qt::Vertical, Frame5), "FilmSkipScroll", next(), 30, 200, 300);

    // The panel buttons move into their holder, at the same places in the console.
    panelButtons = placed(new QWidget(Frame11), "panelButtons", 0, 0, 180 + 3 * 1710, 405);
    for (QPushButton* b : Option1) {
        const QRect place = b->geometry();
        b->setParent(panelButtons);
        b->setGeometry(place);
        b->show();
    }

    // Comparison and tag controls of the console, clear of the transport row and above the
    // status bar: the tag combo right of Slider1, the capture panel's tag button and label in
    // the third row, which that panel leaves empty.
    adopt(dualLock, Frame11, QString(), 9300, 780, 1350, 240);
    dualLock->setText("Lock Videos");
    ReSync = placed(new QPushButton("ReSync", Frame11), "ReSync", 10700, 780, 900, 240);
    loadtag = placed(new QComboBox(Frame11), "loadtag", 9300, 480, 2300, 285);
    giveTagList(loadtag);
    loadtag->setPlaceholderText("Select Tag to Load");
    settagcapture = placed(new QPushButton("Set Tag", Frame11), "settagcapture", 9300, 780, 1100, 240);
    LabelGen[0] = placed(new QLabel(Frame11), "LabelGen(0)", 10450, 780, 1000, 480);
    LabelGen[0]->setWordWrap(true);
    QFont tagLabelFont = LabelGen[0]->font();
    tagLabelFont.setBold(true);
    LabelGen[0]->setFont(tagLabelFont);
    for (QWidget* w : std::initializer_list<QWidget*>{dualLock, ReSync, loadtag, settagcapture, LabelGen[0]})
        w->hide();

    // Capture settings strip.
    RecLines = placed(new QCheckBox("Embed Drawings", RecorderControlsFrame), "RecLines", 5640, 80, 1900, 285);
    AudTrigFrame = placed(new QLabel(RecorderControlsFrame), "AudTrigFrame", 9000, 60, 1500, 330);
    AudTrigFrame->hide();

    connect(SaveVideo, &QPushButton::clicked, this, [this] { SaveVideo_Click(); });
    connect(trim, &QPushButton::clicked, this, [this] { trim_Click(); });
    connect(settagcapture, &QPushButton::clicked, this, [this] { settagcapture_Click(); });
    connect(loadtag, &QComboBox::activated, this, [this](int index) { loadtag_Click(index); });
    // Ticking or clearing these from code runs their handlers, as a user's click does.
    connect(compare, &QCheckBox::toggled, this, [this] { compare_Click(); });
    connect(dualLock, &QCheckBox::toggled, this, [this] { dualLock_Click(); });
    connect(dontusefilter, &QCheckBox::toggled, this, [this] { dontusefilter_Click(); });
}

} // namespace kestrova
