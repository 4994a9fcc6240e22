/*
 * Builds the main window's controls and hands out its secondary dialogs. The constructor installs
 * the caption fitter, runs the builders one after another, then hooks the window into the
 * application's events. buildControls creates the central area and its frames, so it must run
 * before any builder that places something in them. Coordinates are relative to the parent frame,
 * and stacking depends on the order in which siblings are created and raised. Panels start hidden,
 * and choosing a console button leads to Option1_Click. The dialogs are created on first request
 * and then kept.
 */
#include "app/form1.h"

#include "app/about.h"
#include "app/captionfit.h"
#include "app/hiddenlists.h"
#include "app/msgform.h"
#include "app/panelholder.h"
#include "app/paths.h"
#include "app/pictureform.h"
#include "app/product.h"
#include "app/services.h"
#include "app/namedwidgets.h"
#include "app/vbcompat.h"
#include "controls/audiodecoder.h"
#include "controls/audioplayback.h"
#include "controls/videocapx.h"
#include "export/bmporjpg.h"
#include "player/positionslider.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

namespace kestrova {

namespace {
QFrame* frame(QWidget* parent, const QString& name, unsigned int bgr)
{
    auto* f = named(new QFrame(parent), name);
    // Qt leaves a plain child widget's background unpainted unless this is set, so a palette
    // colour would not show.
    f->setAutoFillBackground(true);
    setBackColor(f, colorFromBgr(bgr));
    return f;
}

// No layout sizes these labels, so each takes the size of its text at creation. A caller that
// needs a fixed size places the label afterwards, as is done for caplabel.
QLabel* label(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = named(new QLabel(text, parent), name);
    l->adjustSize();
    return l;
}
} // namespace

// The caption fitter can be installed before any control exists because it skips widgets that are
// not visible yet. Qt runs the filter installed last first, so this window's own filter sees an
// event before the fitter does.
form1::form1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("form1");
    setWindowTitle(programTitle() + " : ");
    // Every window of the program shows its captions whole in the screen's font.
    fitCaptionsEverywhere(qApp);
    buildControls();
    buildToolControls();
    buildCaptureControls();
    buildComparisonControls();
    buildLessonControls();
    buildMenus();
    buildDrawingControls();
    buildCanisterControls();
    // The window sees every key before the control that has the focus (Form_KeyPress).
    qApp->installEventFilter(this);
    // The videos play on without sound while the sound system is away: the coach is told why.
    onSoundOutputGone(this, [this] { showNotice(soundOutputGoneText(), vbOKOnly | vbExclamation, QString(), this); });
}

// The export options window outlives this one: what it asks of this window goes with it.
form1::~form1()
{
    setDamagedSoundTeller({});   // first: a decoder's thread may be telling this window now
    bmporjpg::host() = {};
}

void form1::buildControls()
{
    auto* central = named(new QWidget(this), "centralArea");
    setCentralWidget(central);

    Drive1 = named(new DriveListBox(central), "Drive1");
    Drive1->Drive = driveRoot();
    Dir = named(new DirListBox(central), "Dir");
    File1 = named(new FileListBox(central), "File1");

    // Background frame with the tool rows and the console.
    frameGen[0] = frame(central, "frameGen(0)", 0xE0E0E0);
    // The frame starts 120 twips left of the central area, and Frame1 at 120 makes up for it: -120
    // + 120 = 0. The tool frames then adjoin without gaps: 120 + 1080 = 1200, 1200 + 5160 = 6360,
    // 6360 + 2490 = 8850. Widening one means shifting those after it.
    moveTwips(frameGen[0], -120, 0);
    Frame1 = frame(frameGen[0], "Frame1", 0xE0E0E0);
    placeTwips(Frame1, 120, 0, 1080, 360);
    dtoolsframe = frame(frameGen[0], "dtoolsframe", 0xE0E0E0);
    placeTwips(dtoolsframe, 1200, 0, 5160, 360);
    FilmCanFrame = frame(frameGen[0], "FilmCanFrame", 0xE0E0E0);
    placeTwips(FilmCanFrame, 6360, 0, 2490, 360);
    Frame5 = frame(frameGen[0], "Frame5", 0xE0E0E0);
    placeTwips(Frame5, 8850, 0, 1500, 360);
    VeryTopFrame = frame(frameGen[0], "VeryTopFrame", 0x808080);
    placeTwips(VeryTopFrame, 90, 360, 12000, 45);

    LineWidth = placed(new QScrollBar(Qt::Horizontal, dtoolsframe), "LineWidth", 60, 60, 1200, 240);
    LineWidth->setRange(1, 10);
    LineWidthText = placed(new QLabel(dtoolsframe), "LineWidthText", 1320, 90, 280, 180);
    LineWidthText->setAutoFillBackground(true);
    // Connected only after setRange, which lifts the value from 0 to 1 and emits valueChanged;
    // connecting earlier would run LineWidth_Change during construction.
    connect(LineWidth, &QScrollBar::valueChanged, this, [this] { LineWidth_Change(); });

    FilmstripButton = pictureButton(FilmCanFrame, "FilmstripButton", buttonPicture("filmstrip"), QString(), 60, 30, 600, 300);
    kiteTailOpt = placed(new QPushButton(FilmCanFrame), "kiteTailOpt", 690, 30, 600, 300);
    KiteTailLengthText = placed(new QLineEdit(FilmCanFrame), "KiteTailLengthText", 1320, 30, 450, 300);
    KiteTailScrollBar = placed(new QScrollBar(Qt::Horizontal, FilmCanFrame), "KiteTailScrollBar", 1800, 60, 630, 240);
    for (QWidget* w : std::initializer_list<QWidget*>{FilmstripButton, kiteTailOpt, KiteTailLengthText, KiteTailScrollBar})
        w->setEnabled(false);

    // The console: panel buttons, transport, sliders and the status bar.
    Frame11 = frame(frameGen[0], "Frame11", 0xD8D8D8);
    placeTwips(Frame11, 40, 6000, 12000, 1365);
    const std::array<QString, 3> captions{"Film Canister", "Video Analysis", "Capture New Video"};
    const std::array<unsigned int, 3> backs{0xEFFFEA, 0xFFFFFF, 0xFEE4E6};
    // A button group is exclusive by default, so checking one panel button releases the other.
    auto* optionGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        Option1[i] = named(new QPushButton(captions[i], Frame11), QString("Option1(%1)").arg(i));
        Option1[i]->setCheckable(true);
        // The word "bold" matters beyond the look: the caption fitter searches the style sheet for
        // it and then measures the caption in bold, so the text still fits once the button is
        // checked.
        Option1[i]->setStyleSheet(QString("QPushButton { background-color: %1; border: 1px solid gray; }"
                                          "QPushButton:checked { font-weight: bold; border: 2px inset black; }")
                                      .arg(colorFromBgr(backs[i]).name()));
        // The buttons start at 180, 1890 and 3600 twips and the last ends at 5310, just short of
        // Pause at 5490.
        placeTwips(Option1[i], 180 + 1710 * i, 120, 1710, 285);
        optionGroup->addButton(Option1[i], i);
    }
    // A switch from button 0 to button 2 reports both (0, false) and (2, true); testing `on`
    // leaves a single call, Option1_Click(2). Checking a button from code gets here too, not just
    // a mouse click.
    connect(optionGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            Option1_Click(id);
    });
    Pause = pushButton(Frame11, "Pause", QString(), "Play/Stop", 5490, 120, 900, 285);
    Slider1 = placed(new PositionSlider(Frame11), "Slider1", 180, 480, 9000, 285);
    Slider3 = placed(new PositionSlider(Frame11), "Slider3", 180, 780, 9000, 240);
    Slider3->hide();
    HScroll1 = named(new QScrollBar(Qt::Horizontal, Frame11), "HScroll1");
    HScroll1->hide();
    // On the capture panel the label takes the place of Slider1, which that panel hides.
    // Wide enough for the recording monitor's figures ("1234 frames (0 dropped) - 41.13 sec.").
    caplabel = label(Frame11, "caplabel", "Capture New Video");
    placeTwips(caplabel, 180, 510, 5400, 255);
    caplabel->setAutoFillBackground(true);
    setBackColor(caplabel, QColor(255, 255, 192));
    caplabel->hide();
    StatusFrame = frame(Frame11, "StatusFrame", 0x400000);
    placeTwips(StatusFrame, 0, 1030, 12000, 285);
    // Starts from the frame's current palette so that its other colours survive; the labels
    // created inside it inherit the white text.
    QPalette statusText = StatusFrame->palette();
    statusText.setColor(QPalette::WindowText, Qt::white);
    StatusFrame->setPalette(statusText);
    foldername = label(StatusFrame, "foldername", "");
    PlayerSpeed = label(StatusFrame, "PlayerSpeed", "Player Speed = 1x");
    ZoomText = label(StatusFrame, "ZoomText", "Zoom = 1");

    ProgressBar1 = named(new QProgressBar(central), "ProgressBar1");
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(toPixels(255));

    // The hidden frame of the panel holder.
    frameGen[2] = frame(central, "frameGen(2)", 0xE0E0E0);
    frameGen[2]->hide();
    SStab = named(new PanelHolder(frameGen[2]), "SStab");
    connect(SStab, &PanelHolder::Click, this, &form1::SStab_Click);

    // The three panels, all at (0, 400).
    videoFrame = frame(central, "videoFrame", 0xFFFFFF);
    // A factory set beforehand replaces the standard player for both video controls. It must
    // return a valid object, as Move is called on the result at once.
    const auto makePlayer = playerFactory ? playerFactory : +[](QWidget* parent) { return createVideoCapX(parent); };
    VideoCapX1 = named(makePlayer(videoFrame), "VideoCapX1");
    VideoCapX1->Move(0, 0, 10800, 7200);
    VideoCapX3 = named(makePlayer(videoFrame), "VideoCapX3");
    // Starts where the first player ends, at 10800, so the two stand side by side.
    VideoCapX3->Move(10800, 0, 10800, 7200);

    ImageContentFrame = frame(central, "ImageContentFrame", 0xF7FFF2);
    frm = frame(ImageContentFrame, "frm", 0xF7FFF2);
    Image1 = named(new QLabel(frm), "Image1");
    LaunchMon1 = named(new QLabel(ImageContentFrame), "LaunchMon1");

    RecorderBox = frame(central, "RecorderBox", 0xFFF4F5);
    const auto makeCamera = cameraFactory ? cameraFactory : +[](QWidget* parent) { return createVideoCapX(parent); };
    for (int i = 0; i < 2; ++i) {
        VideoCapX2[i] = named(makeCamera(RecorderBox), QString("VideoCapX2(%1)").arg(i));
        VideoCapX2[i]->Move(10800 * i, 0, 10800, 7200);
    }
    // Hiding a panel also hides the controls inside it, so they need no hide of their own.
    for (QWidget* panel : std::initializer_list<QWidget*>{videoFrame, ImageContentFrame, RecorderBox}) {
        moveTwips(panel, 0, 400);
        panel->hide();
    }

    RecorderControlsFrame = frame(central, "RecorderControlsFrame", 0xFFF4F5);
    placeTwips(RecorderControlsFrame, 0, 0, 12000, 1380);
    RecorderControlsFrame->hide();
    ShowCamControls = placed(new QCheckBox("Show Camera Controls", Frame11), "ShowCamControls", 9300, 480, 2400, 285);
    ShowCamControls->hide();
    GoRecorder = placed(new QPushButton("Record", RecorderControlsFrame), "GoRecorder", 7680, 60, 1200, 330);
    GoRecorder->setEnabled(false);

    frameGen[3] = frame(central, "frameGen(3)", 0xE6E4FE);
    placeTwips(frameGen[3], 0, 0, 12000, 600);
    frameGen[3]->hide();

    Timer1 = named(new QTimer(this), "Timer1");
    AutoCoachTimer = named(new QTimer(this), "AutoCoachTimer");
    // Sets the interval only; the timer is not started here.
    AutoCoachTimer->setInterval(2000);

    buildPlayerControls();

    frameGen[2]->raise();
    // Raising in list order leaves ProgressBar1 on top. It follows buildPlayerControls, so
    // siblings added there end up beneath these. raise() also reorders the parent's children,
    // which paintedOver reads, so a change here can alter how captions are fitted.
    for (QWidget* w : std::initializer_list<QWidget*>{videoFrame, ImageContentFrame, RecorderBox,
                                                      RecorderControlsFrame, frameGen[3], ProgressBar1})
        w->raise();
}

// Created on the first call and returned again afterwards; this window, as parent, deletes it. The
// icon is copied only at creation, so a later change of the window's icon does not reach it.
frmAbout* form1::aboutForm()
{
    if (!about_) {
        about_ = new frmAbout(this);
        about_->setWindowIcon(windowIcon());
    }
    return about_;
}

// Kept between calls like the About box, so whatever a caller sets on it is still there for the
// next one.
MsgForm* form1::msgForm()
{
    if (!msgForm_) {
        msgForm_ = new MsgForm(this);
        msgForm_->setWindowIcon(windowIcon());
    }
    return msgForm_;
}

// Callers share this one instance too, so they must not delete it: the stored pointer would be
// tested again on the next call.
PictureForm* form1::pictureForm()
{
    if (!pictureForm_) {
        pictureForm_ = new PictureForm(this);
        pictureForm_->setWindowIcon(windowIcon());
    }
    return pictureForm_;
}

} // namespace kestrova
