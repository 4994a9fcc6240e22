// The recorder's controls on the capture panel: buttons and camera options in the top row, the
// settings frame with the device, size and input lists below, and the lists kept hidden.
#include "app/form1.h"

#include "app/namedwidgets.h"
#include "app/panelholder.h"
#include "app/vbcompat.h"
#include "capture/capturelogic.h"
#include "capture/recordinglogic.h"
#include "controls/videocapx.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <functional>

namespace kestrova {

namespace {
// A caption ends at 270, just above the fields, which start at 300, so a caption and its field can
// share the same left edge.
QLabel* caption(QWidget* parent, const QString& text, long left, long width)
{
    return placed(new QLabel(text, parent), "", left, 30, width, 240);
}

// The size policy makes the list's size hint independent of its entries, so a long camera name
// does not ask for more room.
QComboBox* dropDown(QWidget* parent, const QString& name, long left, long width)
{
    auto* list = placed(new QComboBox(parent), name, left, 300, width, 330);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return list;
}

// A list the program fills and reads but never shows.
QComboBox* hiddenList(QWidget* parent, const QString& name)
{
    auto* list = named(new QComboBox(parent), name);
    list->hide();
    return list;
}

// Read-only binds the user alone: setText from code still changes the field.
QLineEdit* lockedText(QWidget* parent, const QString& name, long left, long width)
{
    auto* text = placed(new QLineEdit(parent), name, left, 300, width, 330);
    text->setReadOnly(true);
    return text;
}

// The bar clamps values set by code to 0..maximum, so the maximum must cover the largest value
// other code sets.
QScrollBar* upDownBar(QWidget* parent, const QString& name, long left, int maximum, int small, int large)
{
    auto* bar = placed(new QScrollBar(Qt::Vertical, parent), name, left, 300, 240, 330);
    bar->setRange(0, maximum);
    bar->setSingleStep(small);
    bar->setPageStep(large);
    return bar;
}

// Runs an action on one kind of event of a widget, leaving the event to the widget.
class EventHook : public QObject {
public:
    // The widget becomes the hook's parent and deletes it, so callers create a hook with new and
    // keep no pointer to it.
    EventHook(QWidget* widget, QEvent::Type type, std::function<void()> action)
        : QObject(widget), type_(type), action_(std::move(action))
    {
        widget->installEventFilter(this);
    }
    // A filter sees the event first, so the action runs before the widget's own handling.
    // Returning true would swallow the click or focus change.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == type_)
            action_();
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void()> action_;
};
} // namespace

int form1::selectedCamera() const { return SelCam1[0]->isChecked() ? 0 : 1; }

// Widgets are created and given their first values before the signals are connected, so no handler
// runs against controls that do not exist yet. The frame, the camera views, ShowCamControls and
// what connectRecording() uses without creating must exist before the call.
void form1::buildCaptureControls()
{
    QFrame* row = RecorderControlsFrame;
    Command7 = pushButton(row, "Command7", "Camera Controls", QString(), 120, 60, 1620, 330);
    Command3 = pushButton(row, "Command3", "I/O", QString(), 1800, 60, 540, 330);
    SaveCamSettings = pushButton(row, "SaveCamSettings", "Set", "Save these settings and connect the camera",
                                 2340, 60, 600, 330);
    SwapCams = pushButton(row, "SwapCams", "Swap", "Swap camera 1 and camera 2", 3000, 60, 720, 330);
    // Never shown, but kept as a button so that code can click it; ConnectButton_Click() is also
    // called directly.
    ConnectButton = named(new QPushButton("Connect", row), "ConnectButton");
    ConnectButton->hide();
    auto* cameraOptions = new QButtonGroup(this);
    for (int c = 0; c < 2; ++c) {
        SelCam1[c] = placed(new QRadioButton(c == 0 ? "Cam1" : "Cam2", row), QString("SelCam1(%1)").arg(c),
                            3840 + 840 * c, 80, 800, 285);
        // The id is the camera's index, 0 or 1, and reaches SelCam1_Click() through idToggled.
        cameraOptions->addButton(SelCam1[c], c);
    }
    SelCam1[0]->setChecked(true);
    SelCam1[1]->setEnabled(false);   // only in Dual Camera Mode

    CameraSettingsFrame = placed(new QFrame(row), "CameraSettingsFrame", 60, 450, 11880, 870);
    CameraSettingsFrame->setFrameShape(QFrame::StyledPanel);
    QFrame* box = CameraSettingsFrame;
    caption(box, "Camera", 60, 2700);
    cams = dropDown(box, "cams", 60, 2700);
    caption(box, "Size", 2820, 1900);
    vidsize = dropDown(box, "vidsize", 2820, 1900);
    // vidsize has no step in the table below: a chosen size is stored and applied when
    // SaveCamSettings_Click() runs.
    vidsize->addItems({"160x120", "320x240", "640x480"});
    caption(box, "Input", 4780, 1700);
    Combo3 = dropDown(box, "Combo3", 4780, 1700);
    caption(box, "Capture File", 6540, 2400);
    RecFilename = placed(new QLineEdit(box), "RecFilename", 6540, 300, 2400, 330);
    caption(box, "Frame Rate", 9000, 1080);
    TargetFrameRate = lockedText(box, "TargetFrameRate", 9000, 600);
    TargetRate = upDownBar(box, "TargetRate", 9600, 50, 5, 5);
    // The leading space is the sign position numberForm() leaves for a number that is not
    // negative. connectCamera() reads the rate back from this text, not from the bar.
    TargetFrameRate->setText(" 60");
    caption(box, "Time Limit (sec)", 10140, 1700);
    RecordTimeLimit = placed(new QLineEdit(box), "RecordTimeLimit", 10140, 300, 900, 330);
    // The bar counts from 0, hence the minus one. AudioTrigger_Click() sets it to 115, which the
    // range must reach or the value is clamped.
    Rec_Hscroll1 = upDownBar(box, "Rec_Hscroll1", 11040, kLongestTimeLimit - 1, 5, 10);
    RecordTimeLimit->setText(numberForm(kLongestTimeLimit));

    // Hidden lists still carry live choices: connectCamera() takes the audio device from Combo4
    // and the compressor from AudioCodec, where entry 0 becomes index -1.
    Combo4 = hiddenList(row, "Combo4");
    Combo5 = hiddenList(row, "Combo5");
    Combo6 = hiddenList(row, "Combo6");
    VideoCodec = hiddenList(row, "VideoCodec");
    AudioCodec = hiddenList(row, "AudioCodec");
    UseVMR9 = named(new QCheckBox(row), "UseVMR9");
    UseVMR9->hide();

    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(SaveCamSettings, &QPushButton::clicked, this, [this] { SaveCamSettings_Click(); });
    connect(SwapCams, &QPushButton::clicked, this, [this] { SwapCams_Click(); });
    connect(ConnectButton, &QPushButton::clicked, this, [this] { ConnectButton_Click(); });
    // Changing from Cam1 to Cam2 toggles both buttons; only the one switched on loads its camera's
    // choices. Checking the button that is already on emits nothing.
    connect(cameraOptions, &QButtonGroup::idToggled, this, [this](int c, bool on) {
        if (on)
            SelCam1_Click(c);
    });
    // A selection made by code runs the list's step as the user's does; clearing it does not.
    const std::pair<QComboBox*, void (form1::*)()> steps[] = {
        {cams, &form1::cams_Click},           {Combo3, &form1::Combo3_Click},
        {Combo4, &form1::Combo4_Click},       {Combo5, &form1::Combo5_Click},
        {Combo6, &form1::Combo6_Click},       {VideoCodec, &form1::VideoCodec_Click},
        {AudioCodec, &form1::AudioCodec_Click},
    };
    // The signal comes only when the index changes. Selecting the current entry again runs no
    // step, which is why ConnectButton_Click() calls cams_Click() itself in that case.
    for (const auto& [list, step] : steps)
        connect(list, &QComboBox::currentIndexChanged, this, [this, step](int index) {
            // SelCam1_Click() selects index -1 for a camera without a device, and that must not
            // run cams_Click().
            if (index >= 0)
                (this->*step)();
        });
    connect(TargetRate, &QScrollBar::valueChanged, this, [this] { TargetRate_Change(); });
    // Code that sets the bar triggers this too; AudioTrigger_Click() blocks the signal and calls
    // the handler itself so that it runs exactly once.
    connect(Rec_Hscroll1, &QScrollBar::valueChanged, this, [this] { Rec_Hscroll1_Change(); });
    // Runs at each edit, including text set by code, so it can see half-typed numbers;
    // editingFinished waits for Return or the loss of focus.
    connect(RecordTimeLimit, &QLineEdit::textChanged, this, [this] { RecordTimeLimit_Change(); });
    connect(RecordTimeLimit, &QLineEdit::editingFinished, this, [this] { RecordTimeLimit_Validate(); });
    connect(RecFilename, &QLineEdit::textChanged, this, [this] { RecFilename_Change(); });
    connect(ShowCamControls, &QCheckBox::toggled, this, [this] { ShowCamControls_Click(); });
    for (VideoCapX* camera : VideoCapX2)
        connect(camera, &VideoCapX::DeviceLost, this, [this](const QString& name) { cameraLost(name); });
    // What is drawn over camera 1's picture is laid out by where the picture shows: it is drawn
    // anew when the picture moves or takes another shape.
    connect(VideoCapX2[0], &VideoCapX::PictureRectChanged, this, [this] {
        if (SStab->Tab() == 2)
            refreshPicturebox();
    });
    connectRecording();
}

// Called last by buildCaptureControls() because the event hooks need RecFilename to exist.
void form1::connectRecording()
{
    RecTimer = named(new QTimer(this), "RecTimer");
    // Ticks twice a second once started; nothing here starts it.
    RecTimer->setInterval(500);
    connect(RecTimer, &QTimer::timeout, this, [this] { RecTimer_Timer(); });
    connect(AutoCoachTimer, &QTimer::timeout, this, [this] { AutoCoachTimer_Timer(); });
    connect(GoRecorder, &QPushButton::clicked, this, [this] { GoRecorder_Click(); });
    // QLineEdit has no clicked signal, so the hook watches for the mouse release.
    new EventHook(RecFilename, QEvent::MouseButtonRelease, [this] { RecFilename_Click(); });
    // Runs at every loss of focus; pressing Return alone does not trigger it.
    new EventHook(RecFilename, QEvent::FocusOut, [this] { RecFilename_Validate(); });
    for (int c = 0; c < 2; ++c) {
        // The index is captured by value, so each view's handler keeps its own camera number.
        connect(VideoCapX2[c], &VideoCapX::DoubleClick, this, [this, c] { VideoCapX2_DoubleClick(c); });
        connect(VideoCapX2[c], &VideoCapX::CaptureFinished, this, [this, c] { VideoCapX2_CaptureFinished(c); });
        // The click (or Esc) that closes a camera's full screen ends it: the next click on the
        // views is the coach's own.
        connect(VideoCapX2[c], &VideoCapX::FullScreenEnded, this, [this] { VideoCapX2[0]->Tag.clear(); });
    }
    // clicked, unlike toggled, is not emitted when code calls setChecked(), so restoring the box
    // does not run the handler.
    connect(RecLines, &QCheckBox::clicked, this, [this] { RecLines_Click(); });
    // At pressed the box still has its old check state; at the release that completes a click it
    // already has the new one.
    connect(deinterlace, &QCheckBox::pressed, this, [this] { deinterlace_MouseDown(); });
    connect(deinterlace, &QCheckBox::released, this, [this] { deinterlace_MouseUp(); });
}

} // namespace kestrova
