// The tool row and console controls that the panels enable and show, and the holder of the
// panel buttons.
#include "app/form1.h"

#include "app/namedwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace kestrova {

namespace {
// A small tool button: a short caption, the tool's name as its tip.
QPushButton* tool(QWidget* parent, const QString& name, const QString& caption, const QString& tip,
                  long left, long top = 30, long width = 300)
{
    return pushButton(parent, name, caption, tip, left, top, width, 300);
}

QCheckBox* box(QWidget* parent, const QString& name, const QString& caption, long left, long top, long width)
{
    return placed(new QCheckBox(caption, parent), name, left, top, width, 285);
}

// A control the player made, placed in the row it belongs to with its caption and tip.
template <typename W>
W* adopt(W* widget, QWidget* parent, const QString& caption, const QString& tip, long left, long top,
         long width, long height)
{
    widget->setParent(parent);
    placeTwips(widget, left, top, width, height);
    widget->setText(caption);
    widget->setToolTip(tip);
    widget->show();
    return widget;
}
} // namespace

void form1::buildToolControls()
{
    // Open, save and compare.
    adopt(videoOpenFile, Frame1, "O", "Open a video file ", 60, 30, 300, 300);
    SaveVideo = tool(Frame1, "SaveVideo", "", "Save Current Video Selection", 390);
    compare = box(Frame1, "compare", "", 720, 45, 300);
    compare->setToolTip("Compare");

    // Drawing tools, after the line width bar and its swatch.
    long x = 1650;
    auto next = [&x](long width = 290) { const long left = x; x += width; return left; };
    StepOpt = tool(dtoolsframe, "StepOpt", "St", "Video Step Tool", next(), 30, 290);
    PanOpt = tool(dtoolsframe, "PanOpt", "Pn", "Pan", next(), 30, 290);
    LineOpt = tool(dtoolsframe, "LineOpt", "Ln", "Line", next(), 30, 290);
    LineButton = tool(dtoolsframe, "LineButton", "Ar", "Arrow", next(), 30, 290);
    SquareOpt = tool(dtoolsframe, "SquareOpt", "Sq", "Rectangle", next(), 30, 290);
    CircleOpt = tool(dtoolsframe, "CircleOpt", "Ci", "Circle", next(), 30, 290);
    AngleOpt = tool(dtoolsframe, "AngleOpt", "An", "Angle Measurement", next(), 30, 290);
    OpenText = tool(dtoolsframe, "OpenText", "Tx", "Onscreen Text Editor", next(), 30, 290);
    UndoOpt = tool(dtoolsframe, "UndoOpt", "Un", "Erase Last Line or Shape", next(), 30, 290);
    ClearOpt = tool(dtoolsframe, "ClearOpt", "Cl", "Erase All Lines and Shapes", next(), 30, 290);
    StopWatch = box(dtoolsframe, "StopWatch", "", next(), 45, 290);
    StopWatch->setToolTip("Stopwatch");
    ColorPalette = placed(new QFrame(dtoolsframe), "ColorPalette", next(), 30, 290, 300);
    ColorPalette->setFrameShape(QFrame::Box);
    for (QPushButton* b : {StepOpt, PanOpt, LineOpt, SquareOpt, CircleOpt, AngleOpt})
        b->setCheckable(true);

    // Display and canister buttons.
    x = 60;
    ZoomIn = tool(Frame5, "ZoomIn", "+", "Zoom In", next());
    ZoomOut = tool(Frame5, "ZoomOut", "-", "Zoom Out", next());
    FullScreen1 = tool(Frame5, "FullScreen1", "F", "Full Screen", next());
    Flip = tool(Frame5, "Flip", "Fl", "Flip Video Horizontally", next());
    adopt(trim, Frame5, "Tr", "Trim", next(), 30, 300, 300);
    adopt(deinterlace, Frame5, "", "Deinterlace", next(), 45, 290, 285);
    adopt(dontusefilter, Frame5, "", "Raw Mode", next(), 45, 290, 285);
    LoadCan = tool(Frame5, "LoadCan", "LC", "Load/Reload Film Canister", next());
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
    adopt(dualLock, Frame11, "Lock Videos", QString(), 9300, 780, 1350, 240);
    ReSync = placed(new QPushButton("ReSync", Frame11), "ReSync", 10700, 780, 900, 240);
    loadtag = placed(new QComboBox(Frame11), "loadtag", 9300, 480, 2300, 285);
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
    RecLines = placed(new QCheckBox("Embed Drawings", RecorderControlsFrame), "RecLines", 1500, 150, 2000, 285);
    AudTrigFrame = placed(new QLabel(RecorderControlsFrame), "AudTrigFrame", 3700, 120, 1500, 360);
    AudTrigFrame->hide();

    connect(SaveVideo, &QPushButton::clicked, this, [this] { SaveVideo_Click(); });
    connect(settagcapture, &QPushButton::clicked, this, [this] { settagcapture_Click(); });
    connect(loadtag, &QComboBox::activated, this, [this](int index) { loadtag_Click(index); });
    // Ticking or clearing these from code runs their handlers, as a user's click does.
    connect(compare, &QCheckBox::toggled, this, [this] { compare_Click(); });
    connect(dualLock, &QCheckBox::toggled, this, [this] { dualLock_Click(); });
    connect(dontusefilter, &QCheckBox::toggled, this, [this] { dontusefilter_Click(); });
}

} // namespace kestrova
