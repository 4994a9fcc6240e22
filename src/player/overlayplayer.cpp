/*
 * Plays two videos as layers of a single VideoMixerX inside a dialog. The constructor builds the
 * controls first; Form_Load then adds both layers, and the ids it stores address them in later
 * mixer calls. Clicks and bar moves update a layer's status, rate, place or size and pass the
 * change to the mixer, whose Complete signal comes back to loop the videos. The play buttons'
 * pictures are state as well: stepping and the joint play button read them to choose what to do.
 * Closing runs through done() to Form_Unload, which releases the mixer once.
 */
#include "player/overlayplayer.h"

#include "app/form1.h"
#include "app/pictureform.h"
#include "app/services.h"
#include "app/namedwidgets.h"
#include "controls/videomixerx.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace kestrova {

namespace {
// A stopped layer steps this far whatever its frame rate, ms.
constexpr double kLayerStepMs = 36;
// The mixer's design size: layer places and sizes are counted in these units, 720 x 480 filling
// the mixer whatever its size in pixels.
constexpr double kMixerDesignWidth = 720, kMixerDesignHeight = 480;

QScrollBar* scrollBar(QWidget* parent, const QString& name, Qt::Orientation way, int min, int max, long left, long top,
                      long width, long height)
{
    auto* s = placed(new QScrollBar(way, parent), name, left, top, width, height);
    // A new bar stands at 0: a range of -100 to 100 keeps that as its centre, while a range of 1
    // to 10 pulls it up to 1.
    s->setRange(min, max);
    return s;
}

QLabel* label(QWidget* parent, const QString& text, long left, long top)
{
    auto* l = new QLabel(text, parent);
    moveTwips(l, left, top);
    // The size is fitted to the font inherited from the parent at this moment, so the window's
    // font must be set before labels are made.
    l->adjustSize();
    return l;
}
} // namespace

// A rate at the limit comes back unchanged, which stepOrSpeed reads as nothing to do. Below it,
// 0.5 gives 0.6.
float fasterLayerRate(float rate) { return rate < 1.0f ? float(double(rate) + 0.1) : rate; }

float slowerLayerRate(float rate) { return rate > 0.2f ? float(double(rate) - 0.1) : rate; }

// Seven digits hide the rounding that repeated float steps pick up: 0.5 raised twice is about
// 0.70000005 and still reads "0.7".
QString layerRateText(float rate) { return QString::number(double(rate), 'g', 7); }

// Width alone decides when to stop. Eight steps lead from 720 x 480 to 320 x 280, and eight calls
// of largerLayer lead back.
LayerSize smallerLayer(LayerSize size)
{
    return size.width <= 320 ? size : LayerSize{size.width - 50, size.height - 25};
}

LayerSize largerLayer(LayerSize size)
{
    return size.width >= 720 ? size : LayerSize{size.width + 50, size.height + 25};
}

overlayplayer::overlayplayer(form1& main) : QDialog(&main), main_(main), pictures_(*main.pictureForm())
{
    setObjectName("overlayplayer");
    setWindowTitle("Overlay Videos");
    setFixedSize(toPixels(12150), toPixels(8970));
    // The order matters: Form_Load uses the mixer and the labels that buildControls creates.
    buildControls();
    Form_Load();
}

// The mixer is made with this dialog as its parent, so it still exists here; Qt deletes child
// widgets only after this body has run. If done() came first, the call does nothing.
overlayplayer::~overlayplayer() { Form_Unload(); }

// The ends of a layer's position bars: "L", "Position", "R" above the horizontal bar at
// `horizontalLeft`, "U" above and "D" below the vertical bar at `verticalLeft` (twips).
void overlayplayer::labelScrollBars(long horizontalLeft, long verticalLeft)
{
    label(this, "L", horizontalLeft, 7080);
    label(this, "Position", horizontalLeft + 390, 7080);
    label(this, "R", horizontalLeft + 1155, 7080);
    label(this, "U", verticalLeft + 90, 6450);
    label(this, "D", verticalLeft + 90, 7995);
}

void overlayplayer::buildControls()
{
    // The window's places are sized for a small font: 7.5 points at 96 dpi, held in pixels, as
    // the fixed window and its canvas do not grow with the screen's dpi.
    QFont small = font();
    small.setPixelSize(10);
    setFont(small);
    vmx = mixerFactory ? mixerFactory(this) : createVideoMixerX(this);
    placed(vmx, "vmx", 1080, -240, 9150, 7065);
    // Lets eventFilter see the mixer being resized, so both layers can be placed again.
    vmx->installEventFilter(this);

    // The transport rows sit edge to edge without overlapping; the size and sync buttons are wide
    // enough for their captions and lie beside each other, clear of the transport.
    leftstatus = pushButton(this, "leftstatus", "", "Play/Stop", 2475, 7290, 990, 420);
    Slower = pushButton(this, "Slower", "", "Step Backward/Slow Down", 1935, 7245, 525, 390);
    Slower->setIcon(pictures_.SlowerImage);
    Faster = pushButton(this, "Faster", "", "Step Forward/Speed Up", 3480, 7245, 525, 390);
    Faster->setIcon(pictures_.FasterImage);
    label(this, "Speed", 3735, 7740);
    Vlspeed = placed(new QLabel(this), "Vlspeed", 3735, 7965, 600, 240);
    leftzoomin = pushButton(this, "leftzoomin", "Zoom In", "", 1740, 7740, 870, 510);
    leftzoomout = pushButton(this, "leftzoomout", "Zoom Out", "", 2640, 7740, 960, 510);
    // The numbering runs against the sides: the bars ending in 2 move the left layer, those ending
    // in 1 the right one. Command2 and Command3 are the right layer's counterparts of Slower and
    // Faster.
    HScroll2 = scrollBar(this, "HScroll2", Qt::Horizontal, -100, 100, 405, 7290, 1275, 240);
    VScroll2 = scrollBar(this, "VScroll2", Qt::Vertical, -100, 100, 45, 6660, 285, 1320);
    label(this, "LEFT VIDEO", 405, 7560);
    labelScrollBars(405, 45);

    rightstatus = pushButton(this, "rightstatus", "", "Play/Stop", 8550, 7290, 915, 390);
    Command2 = pushButton(this, "Command2", "", "Step Backward/Slow Down", 8010, 7290, 525, 390);
    Command2->setIcon(pictures_.SlowerImage);
    Command3 = pushButton(this, "Command3", "", "Step Forward/Speed Up", 9480, 7290, 525, 390);
    Command3->setIcon(pictures_.FasterImage);
    label(this, "Speed", 9855, 7785);
    vl2speed = placed(new QLabel(this), "vl2speed", 9855, 8010, 600, 240);
    zoominright = pushButton(this, "zoominright", "Zoom In", "", 7800, 7740, 870, 510);
    zoomoutright = pushButton(this, "zoomoutright", "Zoom Out", "", 8700, 7740, 960, 510);
    HScroll1 = scrollBar(this, "HScroll1", Qt::Horizontal, -100, 100, 10395, 7335, 1275, 240);
    VScroll1 = scrollBar(this, "VScroll1", Qt::Vertical, -100, 100, 11655, 6660, 285, 1320);
    label(this, "RIGHT VIDEO", 10395, 7605);
    labelScrollBars(10395, 11655);

    Transright = scrollBar(this, "Transright", Qt::Vertical, 1, 10, 5805, 7695, 285, 510);
    // Matches the 0.3 alpha that Form_Load gives the right layer. It is set before valueChanged is
    // connected, so Transright_Change does not run while the layer has no id yet.
    Transright->setValue(3);
    label(this, "Fade In/Out", 5355, 8250);
    Both_play_stop = pushButton(this, "Both_play_stop", "", "Play/Stop", 5355, 7020, 1020, 420);
    Sync = pushButton(this, "Sync", "Set Sync", "", 6420, 6930, 960, 510);
    StopSync = pushButton(this, "StopSync", "Stop Sync", "", 6420, 7470, 960, 510);
    SaveOverlay = pushButton(this, "SaveOverlay", "Start Capture",
                         "This will start capturing the Overlay videos into a new video with both videos merged!",
                         8640, 8400, 1215, 495);
    Stop = pushButton(this, "Stop", "Stop Capture", "", 10200, 8400, 1215, 495);
    CaptureStatus = placed(new QLabel(this), "CaptureStatus", 4200, 8520, 3975, 375);
    exit_form = pushButton(this, "exit_form", "EXIT", "", 10665, 135, 1185, 510);
    // Buttons in a QDialog are auto-default, so Enter could press one by accident. The loop
    // reaches only buttons that already exist, so new ones must be created above it.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    connect(leftstatus, &QPushButton::clicked, this, &overlayplayer::leftstatus_Click);
    connect(rightstatus, &QPushButton::clicked, this, &overlayplayer::rightstatus_Click);
    connect(Both_play_stop, &QPushButton::clicked, this, &overlayplayer::Both_play_stop_Click);
    connect(Faster, &QPushButton::clicked, this, &overlayplayer::Faster_Click);
    connect(Slower, &QPushButton::clicked, this, &overlayplayer::Slower_Click);
    connect(Command3, &QPushButton::clicked, this, &overlayplayer::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &overlayplayer::Command2_Click);
    connect(leftzoomin, &QPushButton::clicked, this, &overlayplayer::leftzoomin_Click);
    connect(leftzoomout, &QPushButton::clicked, this, &overlayplayer::leftzoomout_Click);
    connect(zoominright, &QPushButton::clicked, this, &overlayplayer::zoominright_Click);
    connect(zoomoutright, &QPushButton::clicked, this, &overlayplayer::zoomoutright_Click);
    connect(HScroll1, &QScrollBar::valueChanged, this, &overlayplayer::HScroll1_Change);
    connect(VScroll1, &QScrollBar::valueChanged, this, &overlayplayer::VScroll1_Change);
    connect(HScroll2, &QScrollBar::valueChanged, this, &overlayplayer::HScroll2_Change);
    connect(VScroll2, &QScrollBar::valueChanged, this, &overlayplayer::VScroll2_Change);
    connect(Transright, &QScrollBar::valueChanged, this, &overlayplayer::Transright_Change);
    connect(Sync, &QPushButton::clicked, this, &overlayplayer::Sync_Click);
    connect(StopSync, &QPushButton::clicked, this, &overlayplayer::StopSync_Click);
    connect(vmx, &VideoMixerX::Complete, this, &overlayplayer::vmx_Complete);
    connect(SaveOverlay, &QPushButton::clicked, this, &overlayplayer::SaveOverlay_Click);
    connect(Stop, &QPushButton::clicked, this, &overlayplayer::Stop_Click);
    connect(exit_form, &QPushButton::clicked, this, &overlayplayer::exit_form_Click);
}

// Prepares the mixer, adds both videos and starts them at half speed. The ids from AddVideoLayer
// must be stored before anything else addresses a layer; until then they are -1.
void overlayplayer::Form_Load()
{
    rightX = 30;
    rightY = 10;
    vmx->setDebugMode(0);
    vmx->setMonitorIndex(0);
    vmx->Init();
    leftLayerId = vmx->AddVideoLayer(main_.lastVideoFile, 0);
    rightLayerId = vmx->AddVideoLayer(main_.overlaysecondvideo, 0);
    vmx->ModifyAlpha(rightLayerId, 0.3f);
    // In design units the box ends at 30 + 670 = 700 across and 10 + 430 = 440 down, inside the
    // 720 x 480 surface.
    placeLayer(rightLayerId, rightPlace_, QRect(30, 10, 670, 430));
    // The left layer gets the same box: a video larger than the mixing surface (HD) is shown
    // whole, not its top-left corner at its own size.
    placeLayer(leftLayerId, leftPlace_, QRect(leftX, leftY, 670, 430));
    vmx->Run();
    // The value returned by VLStart becomes the status: 1 counts as playing, and with any other
    // value the layer's button shows Play.
    leftStatus = vmx->VLStart(leftLayerId);
    rightStatus = vmx->VLStart(rightLayerId);
    leftRate = 0.5f;
    vmx->VLSetRate(leftLayerId, leftRate);
    Vlspeed->setText(layerRateText(leftRate));
    rightRate = 0.5f;
    vmx->VLSetRate(rightLayerId, rightRate);
    vl2speed->setText(layerRateText(rightRate));
    showStatus(leftstatus, leftStatus == 1);
    showStatus(rightstatus, rightStatus == 1);
    showStatus(Both_play_stop, true);
    syncOn = 0;
    leftSize = rightSize = LayerSize{720, 480};
}

// The picture set here is read back by showsPlay, so it steers later clicks and is not mere
// decoration. Change a button's picture together with the state it stands for.
void overlayplayer::showStatus(QPushButton* control, bool playing)
{
    control->setIcon(playing ? pictures_.StopImage : pictures_.PlayImage);
}

bool overlayplayer::showsPlay(const QPushButton* control) const
{
    return samePicture(control->icon(), pictures_.PlayImage);
}

// Any status other than 1 is treated as stopped and starts the layer. The joint button keeps its
// picture, so it does not follow a layer toggled alone.
void overlayplayer::toggleLayer(long layer, long& status, QPushButton* control)
{
    if (status == 1) {
        vmx->VLPause(layer);
        status = 0;
        showStatus(control, false);
    } else {
        vmx->VLStart(layer);
        showStatus(control, true);
        status = 1;
    }
}

void overlayplayer::leftstatus_Click() { toggleLayer(leftLayerId, leftStatus, leftstatus); }
void overlayplayer::rightstatus_Click() { toggleLayer(rightLayerId, rightStatus, rightstatus); }

// The play button's picture decides the meaning of the click: Play showing means the layer is
// stopped and is stepped, otherwise its rate changes. A forward step from 1000 ms goes to 1036, a
// backward one to 964.
void overlayplayer::stepOrSpeed(long layer, QPushButton* status, float& rate, QLabel* label, int direction)
{
    if (showsPlay(status)) {
        // A seek to -1 serves as a query: its result is used as the current position, as in
        // Sync_Click.
        const double position = vmx->VLSeek(layer, -1);
        vmx->VLSeek(layer, position + direction * kLayerStepMs);
        vmx->VLPause(layer);
        return;
    }
    const float next = direction > 0 ? fasterLayerRate(rate) : slowerLayerRate(rate);
    // Exact float comparison works because the rate functions return their argument untouched at a
    // limit; the mixer and the label are then left alone.
    if (next == rate)
        return;
    rate = next;
    vmx->VLSetRate(layer, rate);
    label->setText(layerRateText(rate));
}

void overlayplayer::Faster_Click() { stepOrSpeed(leftLayerId, leftstatus, leftRate, Vlspeed, 1); }
void overlayplayer::Slower_Click() { stepOrSpeed(leftLayerId, leftstatus, leftRate, Vlspeed, -1); }
void overlayplayer::Command3_Click() { stepOrSpeed(rightLayerId, rightstatus, rightRate, vl2speed, 1); }
void overlayplayer::Command2_Click() { stepOrSpeed(rightLayerId, rightstatus, rightRate, vl2speed, -1); }

// The layer's place in the mixer's design units, handed to the mixer in its own pixels: the
// whole design fills the mixer at any window size, so a layer inside it shows whole.
void overlayplayer::placeLayer(long layer, QRect& kept, const QRect& place)
{
    // The place is remembered in design units, not pixels, so it can be scaled afresh after a
    // resize. eventFilter passes the same rectangle for both parameters, which makes this a plain
    // self-assignment.
    kept = place;
    // The two directions scale separately. In a mixer of 1440 x 960 pixels both factors are 2, so
    // the box 30, 10, 670 x 430 becomes 60, 20, 1340 x 860.
    const double across = vmx->width() / kMixerDesignWidth, down = vmx->height() / kMixerDesignHeight;
    vmx->ModifyPosition(layer, float(place.x() * across), float(place.y() * down), float(place.width() * across),
                        float(place.height() * down));
}

void overlayplayer::placeLeftLayer()
{
    placeLayer(leftLayerId, leftPlace_, QRect(leftX, leftY, leftSize.width, leftSize.height));
}

void overlayplayer::placeRightLayer()
{
    placeLayer(rightLayerId, rightPlace_, QRect(rightX, rightY, rightSize.width, rightSize.height));
}

// The layers follow the mixer's size, which changes when the window is laid out for the screen.
bool overlayplayer::eventFilter(QObject* watched, QEvent* event)
{
    // The remembered places are used rather than the size fields: after Form_Load the boxes are
    // 670 x 430 while leftSize and rightSize hold 720 x 480, so rebuilding from the fields would
    // change the picture on a mere resize.
    if (watched == vmx && event->type() == QEvent::Resize) {
        placeLayer(leftLayerId, leftPlace_, leftPlace_);
        placeLayer(rightLayerId, rightPlace_, rightPlace_);
    }
    // The event is passed on, so the mixer still handles its own resize.
    return QDialog::eventFilter(watched, event);
}

void overlayplayer::leftzoomin_Click()
{
    // Only the size changes; leftX and leftY stay, so the layer shrinks towards its top left
    // corner.
    leftSize = smallerLayer(leftSize);
    placeLeftLayer();
}

void overlayplayer::leftzoomout_Click()
{
    leftSize = largerLayer(leftSize);
    placeLeftLayer();
}

void overlayplayer::zoominright_Click()
{
    rightSize = smallerLayer(rightSize);
    placeRightLayer();
}

void overlayplayer::zoomoutright_Click()
{
    rightSize = largerLayer(rightSize);
    placeRightLayer();
}

void overlayplayer::HScroll2_Change()
{
    // One bar step is 10 design units: 5 gives 50, and the ends give -1000 and 1000, far enough to
    // push the layer wholly out of the 720 wide surface.
    leftX = HScroll2->value() * 10;
    placeLeftLayer();
}

void overlayplayer::VScroll2_Change()
{
    leftY = VScroll2->value() * 10;
    placeLeftLayer();
}

void overlayplayer::HScroll1_Change()
{
    rightX = HScroll1->value() * 10;
    placeRightLayer();
}

void overlayplayer::VScroll1_Change()
{
    rightY = VScroll1->value() * 10;
    placeRightLayer();
}

void overlayplayer::Transright_Change()
{
    // The bar's 1 to 10 becomes 0.1 to 1.0, so it cannot hide the right layer completely. The left
    // layer's alpha is not touched.
    rightAlpha = Transright->value() / 10.0f;
    vmx->ModifyAlpha(rightLayerId, rightAlpha);
}

// Only records where each layer is now; neither is moved. The two positions matter later through
// their difference, which vmx_Complete restores.
void overlayplayer::Sync_Click()
{
    syncLeftMs = vmx->VLSeek(leftLayerId, -1);
    syncRightMs = vmx->VLSeek(rightLayerId, -1);
    syncOn = -1;
}

void overlayplayer::StopSync_Click()
{
    syncLeftMs = 0;
    syncRightMs = 0;
    syncOn = 0;
}

// The joint button's own picture picks stop or start, whatever the single layers are doing. Both
// branches then rewrite the two statuses and pictures, so the single buttons agree with the layers
// again.
void overlayplayer::Both_play_stop_Click()
{
    if (syncOn == -1) {
        vmx->VLSeek(leftLayerId, syncLeftMs);
        vmx->VLPause(leftLayerId);
        vmx->VLSeek(rightLayerId, syncRightMs);
        vmx->VLPause(rightLayerId);
    }
    if (!showsPlay(Both_play_stop)) {
        showStatus(Both_play_stop, false);
        vmx->VLStop(leftLayerId);
        showStatus(leftstatus, false);
        leftStatus = 0;
        vmx->VLStop(rightLayerId);
        showStatus(rightstatus, false);
        rightStatus = 0;
        return;
    }
    // Both start from their beginnings.
    showStatus(Both_play_stop, true);
    // Only a layer marked as playing needs stopping before it is sent back to 0.
    if (rightStatus == 1)
        vmx->VLStop(rightLayerId);
    rightStatus = 1;
    showStatus(rightstatus, true);
    vmx->VLSeek(rightLayerId, 0);
    vmx->VLStart(rightLayerId);
    if (leftStatus == 1)
        vmx->VLStop(leftLayerId);
    vmx->VLSeek(leftLayerId, 0);
    vmx->VLStart(leftLayerId);
    showStatus(leftstatus, true);
    leftStatus = 1;
}

// Keeps playback looping. The statuses and pictures stay as they are, since the layers go on
// playing.
void overlayplayer::vmx_Complete(long LayerID)
{
    if (syncOn != -1) {
        // Without sync the finished layer loops by itself.
        vmx->VLSeek(LayerID, 0);
        vmx->VLStart(LayerID);
        return;
    }
    // Both restart with the offset they had at Set Sync, whichever layer ended.
    const bool rightLater = syncRightMs > syncLeftMs;
    // With sync marks at 2000 ms left and 5000 ms right, the right layer is the later one: it
    // restarts at 3000 and the left at 0. Equal marks give an offset of 0, so both restart at 0.
    const long later = rightLater ? rightLayerId : leftLayerId;
    const long other = rightLater ? leftLayerId : rightLayerId;
    vmx->VLStop(later);
    vmx->VLSeek(later, std::abs(syncRightMs - syncLeftMs));
    vmx->VLSeek(other, 0);
    vmx->VLStart(leftLayerId);
    vmx->VLStart(rightLayerId);
}

void overlayplayer::SaveOverlay_Click()
{
    vmx->setVideoCompressor("DV");
    const QString file = GetSaveFileName("Save As", main_.CommonDialog1.InitDir, "AVI files (*.avi)|*.avi", this, ".avi");
    // An empty name means no file was chosen; playback and the status text then stay as they were.
    if (file.isEmpty())
        return;
    main_.CommonDialog1.FileName = file;
    // Forces the Play picture so that the next call takes its start branch even if both layers are
    // running. Without it, a click during playback would stop them just before the capture begins.
    showStatus(Both_play_stop, false);
    Both_play_stop_Click();
    vmx->StartCapture(file);
    CaptureStatus->setText("Saving In Progress...Click Stop Capture to End");
}

void overlayplayer::Stop_Click()
{
    vmx->StopCapture();
    CaptureStatus->setText("Your Capture is Complete!");
}

void overlayplayer::exit_form_Click()
{
    // The capture is ended before the layers stop. close() then leads through QDialog's reject to
    // done(), which releases the mixer.
    vmx->StopCapture();
    vmx->VLStop(leftLayerId);
    vmx->VLStop(rightLayerId);
    close();
}

void overlayplayer::done(int result)
{
    // The mixer is released before QDialog::done hides the window and emits finished, so listeners
    // to that signal find it already released.
    Form_Unload();
    QDialog::done(result);
}

// Releases the mixer; a capture still running is finished into a complete file.
void overlayplayer::Form_Unload()
{
    // Sets the flag and tests its old value in one step: the first caller goes on, and the
    // destructor's call after done() returns here. The flag is never cleared, so one object serves
    // one opening of the window.
    if (std::exchange(unloaded_, true))
        return;
    vmx->Cleanup();
}

} // namespace kestrova
