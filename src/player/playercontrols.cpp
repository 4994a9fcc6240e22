// The analysis player's own controls on the console: transport, range and jump buttons, the
// speed bar, the mode boxes, the engine timer, the clip-list window, and drops on the video.
#include "app/form1.h"

#include "app/pictureform.h"
#include "app/namedwidgets.h"
#include "controls/videocapx.h"
#include "player/cliplistwindow.h"
#include "player/positionslider.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QFrame>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace kestrova {

namespace {

// Runs `hook` on every event of `target` before the target sees it; true swallows the event.
class EventHook : public QObject {
public:
    // The hook is a child of the widget it watches, so Qt deletes it with that widget. That is why
    // callers create one with a bare new and keep no pointer. Whatever the hook captures must live
    // as long as the widget does.
    EventHook(QWidget* target, std::function<bool(QEvent*)> hook) : QObject(target), hook_(std::move(hook))
    {
        target->installEventFilter(this);
    }

protected:
    // The answer goes straight back to Qt: false passes the event on to the widget, true ends its
    // handling there.
    bool eventFilter(QObject*, QEvent* event) override { return hook_(event); }

private:
    std::function<bool(QEvent*)> hook_;
};

// Files dragged onto the video area: their local paths.
bool takeDroppedFiles(QEvent* event, const std::function<void(const QStringList&)>& dropped)
{
    // Drag enter is consumed with or without URLs, but only a drag that carries URLs has its
    // proposed action accepted.
    if (event->type() == QEvent::DragEnter) {
        auto* e = static_cast<QDragEnterEvent*>(event);
        if (e->mimeData()->hasUrls())
            e->acceptProposedAction();
        return true;
    }
    // Everything except drag enter and drop goes on to the widget, so painting, resizing and mouse
    // input keep working under the filter.
    if (event->type() != QEvent::Drop)
        return false;
    auto* e = static_cast<QDropEvent*>(event);
    QStringList files;
    // The list keeps one entry per URL in the order dropped. A URL that is not a local file gives
    // an empty string, as toLocalFile does for those.
    for (const QUrl& url : e->mimeData()->urls())
        files << url.toLocalFile();
    e->acceptProposedAction();
    dropped(files);
    return true;
}

// Makes a button of the transport row's common size with no caption; the caller sets the icon
// afterwards.
QPushButton* button(QWidget* parent, const QString& name, const QString& tip, long left, long top)
{
    return pushButton(parent, name, QString(), tip, left, top, 420, 285);
}

} // namespace

// Creates the controls first and connects them last, so that initial values set on the way run no
// handler. Frame11, Pause, Slider1, Slider3, both capture controls and videoFrame are used here
// without being created, so they must exist before this call.
void form1::buildPlayerControls()
{
    ex_timer = new QTimer(this);
    ex_timer->setObjectName("ex_timer");
    // Qt's default coarse timer may be off by about 5 percent, which would show as uneven playback
    // when each tick steps a frame.
    ex_timer->setTimerType(Qt::PreciseTimer);
    // Only a starting value: the timer is not started here, and the interval for playing depends
    // on frame length and rate.
    ex_timer->setInterval(10);
    connect(ex_timer, &QTimer::timeout, this, [this] { ex_timer_Timer(); });
    Timer3 = new QTimer(this);
    Timer3->setObjectName("Timer3");
    Timer3->setInterval(250);
    connect(Timer3, &QTimer::timeout, this, [this] { Timer3_Timer(); });

    const PictureForm* store = pictureForm();
    Slower = button(Frame11, "Slower", "Step Backward/Slow Down", 6450, 120);
    Slower->setIcon(store->SlowerImage);
    Faster = button(Frame11, "Faster", "Step Forward/Speed Up", 6900, 120);
    Faster->setIcon(store->FasterImage);
    Direction = button(Frame11, "Direction", "Reverse Direction", 7350, 120);
    Direction->setIcon(store->ReverseImage);
    AutoReverse = button(Frame11, "AutoReverse", "Select a range within the video file", 7800, 120);
    AutoReverse->setIcon(store->MarkInImage);
    jumpstart = button(Frame11, "jumpstart", "Go to the Begin point", 8250, 120);
    jumpstart->setIcon(buttonPicture("jumpstart"));
    JumpStop = button(Frame11, "JumpStop", "Go to the End point", 8700, 120);
    JumpStop->setIcon(buttonPicture("jumpstop"));
    videoOpenFile = button(Frame11, "videoOpenFile", "Open a video file ", 9150, 120);
    videoOpenFile->setIcon(buttonPicture("open"));
    Pause->setIcon(store->PlayImage);
    SpeedBar = placed(new QScrollBar(Qt::Horizontal, Frame11), "SpeedBar", 9660, 150, 1200, 240);
    // Three positions only, with 0 in the middle as the rest position and one step to either side.
    SpeedBar->setRange(-1, 1);
    SpeedBar->setToolTip("Auto-Step Video");
    mark3in = placed(new QPushButton("Mark In", Frame11), "mark3in", 9300, 780, 900, 240);
    mark3in->hide();
    trim = placed(new QPushButton("Trim", Frame11), "trim", 10950, 120, 600, 285);

    dualLock = placed(new QCheckBox("Lock", Frame11), "dualLock", 10260, 780, 900, 240);
    dualLock->hide();
    deinterlace = placed(new QCheckBox("Deinterlace", Frame11), "deinterlace", 9300, 480, 1300, 285);
    dontusefilter = placed(new QCheckBox("Raw", Frame11), "dontusefilter", 10650, 480, 800, 285);
    Sound = placed(new QCheckBox("Sound", Frame11), "Sound", 10950, 150, 900, 240);
    // Must stay ahead of the toggled connection below, or building the window would already run
    // Sound_Click.
    Sound->setChecked(true);

    ClipList = new ClipListWindow(this);

    connect(Pause, &QPushButton::clicked, this, [this] { Pause_Click(); });
    connect(Slower, &QPushButton::clicked, this, [this] { Slower_Click(); });
    connect(Faster, &QPushButton::clicked, this, [this] { Faster_Click(); });
    connect(Direction, &QPushButton::clicked, this, [this] { Direction_Click(); });
    connect(AutoReverse, &QPushButton::clicked, this, [this] { AutoReverse_Click(); });
    connect(jumpstart, &QPushButton::clicked, this, [this] { jumpstart_Click(); });
    connect(JumpStop, &QPushButton::clicked, this, [this] { JumpStop_Click(); });
    connect(mark3in, &QPushButton::clicked, this, [this] { mark3in_Click(); });
    connect(videoOpenFile, &QPushButton::clicked, this, [this] { videoOpenFile_Click(); });
    // The bar is held to one side: press and release around the bar's own handling.
    new EventHook(SpeedBar, [this](QEvent* event) {
        // A filter sees the press before the bar does, so SpeedBar_MouseDown runs while the bar
        // still has its old value. The release handler is queued with a zero timer instead, so it
        // runs after the bar has finished its own release handling.
        if (event->type() == QEvent::MouseButtonPress)
            SpeedBar_MouseDown();
        else if (event->type() == QEvent::MouseButtonRelease)
            QTimer::singleShot(0, this, [this] { SpeedBar_MouseUp(); });
        // The bar must still get every event, or it could no longer be dragged or clicked.
        return false;
    });
    // valueChanged also fires when code sets the value, so SpeedBar_Scroll runs for those changes
    // too, unlike the Scroll signal of the position sliders.
    connect(SpeedBar, &QScrollBar::valueChanged, this, [this] { SpeedBar_Scroll(); });
    // toggled, unlike clicked, also reports a change made by setChecked, so setting either box
    // from code runs its handler whenever the state really changes.
    connect(deinterlace, &QCheckBox::toggled, this, [this] { deinterlace_Click(); });
    connect(Sound, &QCheckBox::toggled, this, [this] { Sound_Click(); });
    connect(Slider1, &PositionSlider::Scroll, this, [this] { Slider1_Scroll(); });
    connect(Slider1, &PositionSlider::MouseDown, this, [this] { Slider1_MouseDown(); });
    connect(Slider3, &PositionSlider::Scroll, this, [this] { Slider3_Scroll(); });
    connect(VideoCapX1, &VideoCapX::PlayEnded, this, [this] { VideoCapX1_PlayEnded(); });
    connect(VideoCapX3, &VideoCapX::PlayEnded, this, [this] { VideoCapX3_PlayEnded(); });
    connect(VideoCapX1, &VideoCapX::DoubleClick, this, [this] { VideoCapX1_DoubleClick(); });
    connect(VideoCapX3, &VideoCapX::DoubleClick, this, [this] { VideoCapX3_DoubleClick(); });
    connect(ClipList, &ClipListWindow::clipChosen, this, [this](int clip) { setLogSelection(clip); });
    connect(ClipList, &ClipListWindow::hidden, this, [this] { clearClipText(); });
    // Without this Qt delivers no drag or drop events to the frame, and the hook below would have
    // nothing to act on.
    videoFrame->setAcceptDrops(true);
    new EventHook(videoFrame, [this](QEvent* event) {
        return takeDroppedFiles(event, [this](const QStringList& files) { videoFrame_OLEDragDrop(files); });
    });
}

// Records the picture in rangeImage as well as showing it, so code can tell which one the button
// carries without comparing icons. Change the picture through this method to keep the two in step.
void form1::setRangeImage(RangeButtonImage picture)
{
    rangeImage = picture;
    const PictureForm* store = pictureForm();
    switch (picture) {
    case RangeButtonImage::MarkInImage: AutoReverse->setIcon(store->MarkInImage); break;
    case RangeButtonImage::MarkOutImage: AutoReverse->setIcon(store->MarkOutImage); break;
    case RangeButtonImage::MarkAllImage: AutoReverse->setIcon(store->MarkAllImage); break;
    case RangeButtonImage::AutoReverseImage: AutoReverse->setIcon(store->AutoReverseImage); break;
    }
}

} // namespace kestrova
