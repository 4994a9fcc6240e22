/*
 * Lets the user play a video, mark named ranges in it, and preview, delete or save those ranges as
 * AVI files. A mixer made anew at each opening plays the video, while VideoEditX1 here only plays
 * previews and lists codecs; files are written by the control of the saveclips window, which
 * reports back through onWriterProgress and onWriterComplete. Row i of List2 belongs to entry i of
 * clipInMs and clipOutMs, and clipcount says how many entries count. Between the begin and end
 * marks the list has one row more than that, so the methods that use clips first ask
 * endMarkPending. Form_Load must run before the player is used, and unload ends its life.
 */
#include "lessons/videocllpping.h"

#include "app/form1.h"
#include "app/pictureform.h"
#include "app/services.h"
#include "app/twips.h"
#include "app/vbcompat.h"
#include "controls/drivepaths.h"
#include "controls/videoeditx.h"
#include "controls/videomixerx.h"
#include "export/videoexplorer.h"
#include "lessons/saveclips.h"
#include "sports/tagreplay.h"
#include "sports/tagstore.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

namespace kestrova {

namespace {

// The mixer's design rate, and the slider unit derived from it (ms per unit while following).
constexpr double kMixerRate = 30;
// This gives 32.2 ms per unit: a player at 3220 ms puts the slider at 100.
constexpr double kFollowUnitMs = kMixerRate + 2.2;
// The view's full size in the units of viewwidth and viewheight; at it the view fills the mixer.
constexpr double kFullViewWidth = 720, kFullViewHeight = 480;

template <typename W>
W* placed(W* widget, const char* name, long left, long top, long width, long height)
{
    widget->setObjectName(name);
    placeTwips(widget, left, top, width, height);
    return widget;
}

// The selected entry; -1 when none is (the current entry alone does not count).
int selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// Waits in a local event loop, so buttons, painting and timers go on working meanwhile. Zero or
// less returns at once.
void waitServingEvents(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// The caller runs this dialog with exec and reads Text1 itself after Accepted; nothing is checked
// or stored here.
ClipName::ClipName(QWidget* parent) : QDialog(parent)
{
    setObjectName("ClipName");
    setWindowTitle("Name your Clip!");
    resize(toPixels(4680), toPixels(1920));
    Label1 = placed(new QLabel("Choose a name for the Clip!", this), "Label1", 240, 120, 4200, 300);
    Text1 = placed(new QLineEdit(this), "Text1", 240, 480, 4200, 360);
    OkClip = placed(new QPushButton("OK", this), "OkClip", 960, 1020, 1215, 420);
    CancelClip = placed(new QPushButton("Cancel", this), "CancelClip", 2520, 1020, 1215, 420);
    connect(OkClip, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelClip, &QPushButton::clicked, this, &QDialog::reject);
}

videocllpping& videocllpping::instance()
{
    // Lives as long as the program: its fields outlast every opening of the window.
    static videocllpping* window = new videocllpping;
    return *window;
}

videocllpping::videocllpping(QWidget* parent) : QDialog(parent)
{
    setObjectName("videocllpping");
    setWindowTitle("Video Clipping");
    resize(toPixels(12165), toPixels(9165));
    buildControls();
}

void videocllpping::buildControls()
{
    // The view's place holds no picture of its own: the mixer of each loading lies under it. It
    // keeps buttons whose captions grow clear of the view even while the window has no mixer.
    viewPlace = placed(new QWidget(this), "viewPlace", 120, 0, 10335, 7095);
    // Clicks pass through this empty widget, which lies above the mixer.
    viewPlace->setAttribute(Qt::WA_TransparentForMouseEvents);
    VideoEditX1 = placed(new VideoEditX(this), "VideoEditX1", 6840, 0, 3615, 3255);
    VideoEditX1->hide();
    List2 = placed(new QListWidget(this), "List2", 10560, 240, 1455, 2595);
    auto pictureButton = [this](const char* name, const char* picture, long left) {
        auto* b = placed(new QPushButton(this), name, left, 7560, 1020, 420);
        b->setIcon(buttonPicture(picture));
        return b;
    };
    Slower = pictureButton("Slower", "slower", 600);
    stopplay = pictureButton("stopplay", "play", 1680);
    Faster = pictureButton("Faster", "faster", 2760);
    markbegin = pictureButton("markbegin", "markin", 3960);
    Slider1 = placed(new QSlider(Qt::Horizontal, this), "Slider1", 600, 8040, 4215, 615);
    Slider1->setSingleStep(1);
    // A page is five units, so a click on the track makes Slider1_Scroll move the video 180 ms
    // forward or 170 ms back.
    Slider1->setPageStep(5);
    Label1 = placed(new QLabel("Speed:", this), "Label1", 5280, 7680, 900, 300);
    Speed = placed(new QLabel(this), "Speed", 6240, 7680, 900, 300);
    Framecount = placed(new QLabel(this), "Framecount", 5280, 8040, 1815, 495);
    leftzoomin = placed(new QPushButton("Zoom In", this), "leftzoomin", 8820, 7320, 555, 510);
    zoomout = placed(new QPushButton("Zoom Out", this), "zoomout", 9540, 7320, 555, 510);
    auto sideButton = [this](const char* name, const char* caption, long top) {
        return placed(new QPushButton(caption, this), name, 10680, top, 1215, 495);
    };
    playselected = sideButton("playselected", "Play Selected Clip", 3000);
    stopclip = sideButton("stopclip", "Stop Selected Clip", 3600);
    saveclip = sideButton("saveclip", "Save Selected Clip", 4200);
    saveallcips = sideButton("saveallcips", "Save All Clips", 4800);
    deleteclip = sideButton("deleteclip", "Delete Selected Clip", 5400);
    deleteallclips = sideButton("deleteallclips", "Delete All Clips", 6000);
    Set_compression = sideButton("Set_compression", "Set Compression", 6600);
    Command2 = sideButton("Command2", "Create Movie All Clips", 7320);
    exit = sideButton("exit", "EXIT", 8160);
    TagCombo = placed(new QComboBox(this), "TagCombo", 8640, 8400, 1935, 315);
    // An editable box can show the "Select Tag to Load" prompt as plain text, without making it an
    // entry that would shift the tag indexes.
    TagCombo->setEditable(true);
    TagCombo->hide();
    ProgressBar1 = placed(new QProgressBar(this), "ProgressBar1", 7080, 7800, 1935, 255);
    cancel_save = placed(new QPushButton("Cancel Save", this), "cancel_save", 7320, 8160, 1215, 255);
    savinglabel = placed(new QLabel("Saving In Progress", this), "savinglabel", 7080, 7560, 2055, 255);
    ProgressBar1->hide();
    cancel_save->hide();
    savinglabel->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(10);

    connect(stopplay, &QPushButton::clicked, this, [this] { stopplay_Click(); });
    connect(Faster, &QPushButton::clicked, this, [this] { Faster_Click(); });
    connect(Slower, &QPushButton::clicked, this, [this] { Slower_Click(); });
    connect(Slider1, &QSlider::sliderPressed, this, [this] { Slider1_Click(); });
    connect(Slider1, &QSlider::actionTriggered, this, [this](int action) {
        // A click on the track moves a page without pressing the handle: it is a click too.
        if (action == QAbstractSlider::SliderPageStepAdd || action == QAbstractSlider::SliderPageStepSub)
            Slider1_Click();
        // After the slider has moved; by then the window may have been closed and its player gone.
        QTimer::singleShot(0, this, [this] {
            if (VideoMixerX1)
                Slider1_Scroll();
        });
    });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(leftzoomin, &QPushButton::clicked, this, [this] { leftzoomin_Click(); });
    connect(zoomout, &QPushButton::clicked, this, [this] { zoomout_Click(); });
    connect(markbegin, &QPushButton::clicked, this, [this] { markbegin_Click(); });
    connect(List2, &QListWidget::itemClicked, this, [this] { List2_Click(); });
    connect(playselected, &QPushButton::clicked, this, [this] { playselected_Click(); });
    connect(stopclip, &QPushButton::clicked, this, [this] { stopclip_Click(); });
    connect(saveclip, &QPushButton::clicked, this, [this] { saveclip_Click(); });
    connect(saveallcips, &QPushButton::clicked, this, [this] { saveallcips_Click(); });
    connect(deleteclip, &QPushButton::clicked, this, [this] { deleteclip_Click(); });
    connect(deleteallclips, &QPushButton::clicked, this, [this] { deleteallclips_Click(); });
    connect(Set_compression, &QPushButton::clicked, this, [this] { Set_compression_Click(); });
    connect(cancel_save, &QPushButton::clicked, this, [this] { cancel_save_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(exit, &QPushButton::clicked, this, [this] { Exit_Click(); });
    connect(TagCombo, &QComboBox::activated, this, [this](int index) { TagCombo_Click(index); });
    connect(VideoEditX1, &VideoEditX::Complete, this, [this] { VideoEditX1->hide(); });
}

// Prepares one opening. The window and its fields survive between openings, so whatever the last
// video left behind is reset here, after the new mixer exists, because placeView and showPosition
// both call it.
void videocllpping::Form_Load()
{
    saveclips::instance().cleardatabase();
    // At the view's place, as the window is laid out for the screen (smaller, or scrolled).
    VideoMixerX1 = createVideoMixerX(viewPlace->parentWidget());
    VideoMixerX1->setObjectName("VideoMixerX1");
    VideoMixerX1->setGeometry(viewPlace->geometry());
    // Lets eventFilter see the mixer's resizes, so the view is placed again when the window's
    // layout changes.
    VideoMixerX1->installEventFilter(this);
    VideoMixerX1->lower();
    VideoMixerX1->setDebugMode(0);
    VideoMixerX1->setMonitorIndex(0);
    VideoMixerX1->Init();
    mixerlayer = VideoMixerX1->AddVideoLayer(main ? main->lastVideoFile : QString(), 0);
    VideoMixerX1->Run();
    VideoMixerX1->VLStart(mixerlayer);
    // Started and paused at once, so the player stands still, in step with isplaying being false
    // below.
    VideoMixerX1->VLPause(mixerlayer);
    // At the end the video starts over from 0. The connection ends with the mixer, so reopening
    // does not pile up handlers.
    connect(VideoMixerX1, &VideoMixerX::Complete, this, [this] {
        VideoMixerX1->VLSeek(mixerlayer, 0);
        VideoMixerX1->VLStart(mixerlayer);
    });
    playrate = 1.0;
    isplaying = false;
    markpending = false;
    clipcount = 0;
    List2->clear();
    stopplay->setIcon(buttonPicture("play"));
    markbegin->setIcon(buttonPicture("markin"));
    Speed->clear();
    viewleft = viewtop = 0;
    viewwidth = int(kFullViewWidth);
    viewheight = int(kFullViewHeight);
    placeView();
    // Keeps the slider's signals quiet until the method returns, so moving it in code is not taken
    // for the user's doing.
    const QSignalBlocker quiet(Slider1);
    Slider1->setRange(0, int(roundHalfEven(VideoMixerX1->VLGetFrameCount(mixerlayer))));
    Slider1->setValue(0);
    rememberedSlider = 1;
    showPosition();   // the window outlives its openings: the readout is this video's from the start
    TagCombo->clear();
    TagCombo->setEditText("Select Tag to Load");
    TagCombo->hide();
    loadTags();
}

// The box stays hidden unless tag mode is on and the tag file exists. If the file cannot be read,
// the box shows only its prompt.
void videocllpping::loadTags()
{
    if (!main || !main->tagmode->isChecked())
        return;
    // Must come before the test below, which looks at tagfile as it stands after this call.
    main->Check_Set_Tag_file_exist();
    if (main->tagfile.isEmpty() || !QFileInfo(main->tagfile).isFile())
        return;
    TagCombo->show();
    TagStore store(main->tagfile);
    if (const std::optional<FirstTags> read = store.readFirst(kTagListLength)) {
        QStringList entries;
        entries.reserve(read->tags.size());
        for (const TagRow& row : read->tags)
            entries << tagListEntry(row);
        TagCombo->addItems(entries);
        main->reportShortTagList(*read);
    }
    // Adding entries to an empty combo box makes the first one current and copies it into the edit
    // field, so the prompt has to be set again.
    TagCombo->setEditText("Select Tag to Load");
}

// The timer stops first, because its tick asks the mixer for the position and would otherwise
// reach a deleted object. clipcount and isplaying keep their values until Form_Load resets them.
void videocllpping::unload()
{
    Timer1->stop();
    VideoEditX1->Stop();
    VideoEditX1->hide();
    delete VideoMixerX1;
    // The slider's delayed call tests this pointer, so it must not be left pointing at the deleted
    // mixer.
    VideoMixerX1 = nullptr;
    List2->clear();
    markpending = false;
    hide();
}

// The view follows the mixer's size, which changes when the window is laid out for the screen.
bool videocllpping::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == VideoMixerX1 && event->type() == QEvent::Resize)
        placeView();
    return QDialog::eventFilter(watched, event);
}

void videocllpping::closeEvent(QCloseEvent* event)
{
    VideoEditX1->Stop();
    QDialog::closeEvent(event);
}

// Escape leaves as "EXIT" does, through its question: closing the window loses the clip list.
void videocllpping::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        Exit_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Seeking to -1 serves as a query: it returns the current position in ms without moving the
// player.
double videocllpping::position() { return VideoMixerX1->VLSeek(mixerlayer, -1); }

// The player stands anywhere within the frame it shows (a slider unit is not a frame). A mark
// takes the own time of that frame, or for an end the time of the frame after it, so the clip's
// range [start, end) holds both frames shown at its marks.
double videocllpping::shownFrameMs(qint64 framesAfter)
{
    // With frames 40 ms apart, a begin mark at frame 50 gives 2000 ms, and an end mark at frame 74
    // asks for frame 75 and gives 3000 ms, a range of 25 frames.
    const qint64 frame = VideoMixerX1->VLGetShownFrame(mixerlayer) + framesAfter;
    return double(wholeMsOfFrame(frame, qint64(VideoMixerX1->VLGetFrameCount(mixerlayer)),
                                 qint64(VideoMixerX1->VLGetDuration(mixerlayer))));
}

// Timer1 is not touched here; markbegin_Click, which also wants the slider to stop following,
// stops it first.
void videocllpping::pausePlayer()
{
    if (!isplaying)
        return;
    VideoMixerX1->VLPause(mixerlayer);
    isplaying = false;
    stopplay->setIcon(buttonPicture("play"));
}

// Unlike closePreview, this leaves the preview box on screen, either for the next preview or with
// its last picture.
void videocllpping::stopPreview()
{
    if (VideoEditX1->GetPosition() != -1)
        VideoEditX1->Stop();
}

void videocllpping::closePreview()
{
    if (VideoEditX1->GetPosition() != -1) {
        VideoEditX1->Stop();
        VideoEditX1->hide();
    }
}

// Tells the user and returns true while a clip has its begin but no end. Callers must then leave:
// List2 already shows that clip, but clipcount and the range arrays do not include it yet, so rows
// and entries would be out of step.
bool videocllpping::endMarkPending()
{
    if (markpending)
        MsgBox("You forgot to set the Mark End on your last clip, please Click Mark End before proceeding!", vbOKOnly,
               QString(), this);
    return markpending;
}

void videocllpping::showRate() { Speed->setText(formatPattern(playrate, "0.0") + "x"); }

void videocllpping::showPosition()
{
    // The first number is the slider's value, so the slider has to be set before this is called.
    Framecount->setText(": " + numericText(Slider1->value()) + " of " +
                        formatPattern(VideoMixerX1->VLGetFrameCount(mixerlayer), "#") + " frames.");
    Framecount->show();
}

void videocllpping::sliderToPosition()
{
    const QSignalBlocker quiet(Slider1);
    Slider1->setValue(int(roundHalfEven(position() / kFollowUnitMs)));
    // Remembered so that Slider1_Scroll measures only what the user moves from here, not the
    // distance covered by playback.
    rememberedSlider = Slider1->value();
}

void videocllpping::stopplay_Click()
{
    if (isplaying) {
        Timer1->stop();
        VideoMixerX1->VLPause(mixerlayer);
        isplaying = false;
        stopplay->setIcon(buttonPicture("play"));
    } else {
        Framecount->hide();
        // start(1) replaces the 10 ms interval set in buildControls, so the slider follows
        // playback closely.
        Timer1->start(1);
        VideoMixerX1->SetAudioVolume(mixerlayer, 100);
        VideoMixerX1->VLStart(mixerlayer);
        stopplay->setIcon(buttonPicture("stop"));
        isplaying = true;
    }
    showRate();
}

// Rates run 0.1 .. 0.9 in tenths, then 1 .. 6 in whole steps; kept in tenths so they stay exact.
void videocllpping::Faster_Click()
{
    if (isplaying) {
        const int tenths = int(std::lround(playrate * 10));
        if (tenths >= 60)
            return;
        // From 0.9 the 9 tenths become 10, which is 1.0; from there each click adds 10 tenths,
        // giving 2.0, and at 60 the method has already returned. Rounding to whole tenths above
        // keeps a stored 0.3 from being read as 2.
        playrate = (tenths < 10 ? tenths + 1 : tenths + 10) / 10.0;
        VideoMixerX1->VLSetRate(mixerlayer, playrate);
        showRate();
        return;
    }
    // While paused the button steps the picture instead of changing the rate: the player moves 36
    // ms on from where it stood and is paused again.
    const double p = position();
    VideoMixerX1->VLSeek(mixerlayer, p + 36);
    VideoMixerX1->VLStart(mixerlayer);
    VideoMixerX1->VLPause(mixerlayer);
    const QSignalBlocker quiet(Slider1);
    Slider1->setValue(int(roundHalfEven(p / kFollowUnitMs)));
    rememberedSlider = Slider1->value();
    showPosition();
}

void videocllpping::Slower_Click()
{
    if (isplaying) {
        const int tenths = int(std::lround(playrate * 10));
        if (tenths <= 1)
            return;
        // The mirror of Faster_Click: 2.0 goes to 1.0, then 1.0 to 0.9, because 10 tenths is no
        // longer above 10. At 0.1 nothing changes, so the rate cannot reach zero.
        playrate = (tenths > 10 ? tenths - 10 : tenths - 1) / 10.0;
        VideoMixerX1->VLSetRate(mixerlayer, playrate);
        showRate();
        return;
    }
    const double p = position();
    // The step back while paused is 18 ms, half of the forward step in Faster_Click.
    VideoMixerX1->VLSeek(mixerlayer, p - 18);
    VideoMixerX1->VLPause(mixerlayer);
    const QSignalBlocker quiet(Slider1);
    Slider1->setValue(int(roundHalfEven(p / kFollowUnitMs)));
    rememberedSlider = Slider1->value();
    showPosition();
}

// One slider unit is 36 ms forward and 34 ms back.
void videocllpping::Slider1_Scroll()
{
    // Moves the player by the slider's change rather than to its value, since a slider unit is not
    // an exact time. Three units up add 108 ms to the current position, three down take off 102
    // ms; no change only refreshes the readout.
    const int d = Slider1->value() - rememberedSlider;
    if (d > 0) {
        VideoMixerX1->VLSeek(mixerlayer, position() + d * 36.0);
        VideoMixerX1->VLPause(mixerlayer);
    } else if (d < 0) {
        VideoMixerX1->VLSeek(mixerlayer, position() + d * 34.0);
        VideoMixerX1->VLPause(mixerlayer);
    }
    // Must follow the seek: the next scroll counts its distance from this value.
    rememberedSlider = Slider1->value();
    showPosition();
}

// Changes only the flag and the button's picture; the player itself is paused by Slider1_Scroll
// once the slider has moved.
void videocllpping::Slider1_Click()
{
    if (isplaying) {
        isplaying = false;
        stopplay->setIcon(buttonPicture("play"));
    }
}

void videocllpping::Timer1_Timer() { sliderToPosition(); }

// The view in the mixer's pixels: at full size it fills the mixer, which its clip list and
// buttons stand beside, so a picture as wide as the view shows whole.
void videocllpping::placeView()
{
    // Scales the view's units to the mixer's real size. With a mixer 1440 by 960, a view of 670 by
    // 455 comes out as 1340 by 910 pixels. Dividing by a double keeps the fractions.
    VideoMixerX1->ModifyPosition(mixerlayer, 0, 0, float(viewwidth * VideoMixerX1->width() / kFullViewWidth),
                                 float(viewheight * VideoMixerX1->height() / kFullViewHeight));
}

void videocllpping::leftzoomin_Click()
{
    // Each step takes 50 by 25 units, so eight steps lead from 720 by 480 to 320 by 280, where
    // this test stops further ones.
    if (viewwidth <= 320)
        return;
    viewwidth -= 50;
    viewheight -= 25;
    placeView();
}

void videocllpping::zoomout_Click()
{
    // The same steps as leftzoomin_Click in reverse, so the view returns to exactly 720 by 480 and
    // never grows beyond it.
    if (viewwidth >= kFullViewWidth)
        return;
    viewwidth += 50;
    viewheight += 25;
    placeView();
}

// One button sets both marks, and markpending tells which is due. The first click pauses, asks for
// a name and adds the row to List2; the second checks the end, and storeClip then adds the range.
// A cancelled name changes no clip data.
void videocllpping::markbegin_Click()
{
    if (markpending) {
        const double endMs = shownFrameMs(1);
        // Refused here rather than at the save, where such a clip would hold no frames; the end
        // is still to be marked.
        if (endMs <= markstartms) {
            MsgBox("This clip would end before it begins. Move the video to a frame after the clip's first frame "
                   "and click Mark End again.",
                   vbOKOnly | vbExclamation, QString(), this);
            return;
        }
        markendms = endMs;
        markbegin->setIcon(buttonPicture("markin"));
        storeClip();
        return;
    }
    // Checked before the name is asked and the row added, so storeClip can rely on a free entry at
    // clipcount.
    if (clipcount >= kMaxClips) {
        MsgBox(QString("The clip list is full: it holds %1 clips. Delete a clip before you mark another.").arg(kMaxClips),
               vbOKOnly, QString(), this);
        return;
    }
    if (isplaying) {
        // Playback has to stand still before the naming dialog opens: the begin mark is read only
        // after it closes and must be the frame the user saw when clicking.
        Timer1->stop();
        pausePlayer();
    }
    ClipName naming(this);
    if (naming.exec() != QDialog::Accepted)
        return;
    List2->addItem(naming.Text1->text());
    markstartms = shownFrameMs(0);
    markbegin->setIcon(buttonPicture("markout"));
    markpending = true;
}

void videocllpping::storeClip()
{
    // clipcount is still the new clip's own index here and may rise only after both values are
    // stored. Its row was added last in List2, so row and entry agree.
    clipInMs[size_t(clipcount)] = long(roundHalfEven(markstartms));
    clipOutMs[size_t(clipcount)] = long(roundHalfEven(markendms));
    ++clipcount;
    markpending = false;
}

// Only queues the range; showPreview starts it. An index outside the stored clips, or no main
// window, queues nothing.
void videocllpping::previewcliplocal(int index)
{
    if (index < 0 || index >= clipcount || !main)
        return;
    VideoEditX1->AddVideo(main->lastVideoFile, clipInMs[size_t(index)], clipOutMs[size_t(index)]);
}

void videocllpping::List2_Click()
{
    if (endMarkPending())
        return;
    // Ends a preview still playing before the new range is queued, so that clicking through the
    // list shows one clip at a time.
    closePreview();
    pausePlayer();
    showPreview(List2->currentRow());
}

// A clip that holds no frames (its end at or before its begin) shows no preview box.
void videocllpping::showPreview(int row)
{
    VideoEditX1->show();
    VideoEditX1->raise();
    previewcliplocal(row);
    // A call without a target path plays the queue in the box instead of writing a file.
    if (!VideoEditX1->Run(QString()))
        VideoEditX1->hide();
}

void videocllpping::playselected_Click()
{
    if (endMarkPending())
        return;
    stopPreview();
    pausePlayer();
    if (selectedRow(List2) < 0)
        return;
    showPreview(selectedRow(List2));
}

void videocllpping::stopclip_Click() { stopPreview(); }

void videocllpping::deleteclip_Click()
{
    if (endMarkPending())
        return;
    closePreview();
    const int row = selectedRow(List2);
    if (row < 0 || row >= clipcount)
        return;
    delete List2->takeItem(row);
    // Closes the gap so that row and entry numbers agree again. Deleting row 1 of 4 moves entries
    // 2 and 3 to 1 and 2; the old values in entry 3 stay but are out of use once clipcount is 3.
    for (int i = row; i + 1 < clipcount; ++i) {
        clipInMs[size_t(i)] = clipInMs[size_t(i + 1)];
        clipOutMs[size_t(i)] = clipOutMs[size_t(i + 1)];
    }
    --clipcount;
}

void videocllpping::deleteallclips_Click()
{
    if (endMarkPending())
        return;
    closePreview();
    if (MsgBox("Are you sure you want to delete all the clips", vbOKCancel, QString(), this) != vbOK)
        return;
    List2->clear();
    // The range arrays need no clearing, because clipcount bounds their use.
    clipcount = 0;
}

void videocllpping::TagCombo_Click(int index)
{
    if (!main || index < 0)
        return;
    TagStore store(main->tagfile);
    // Entries in the box count from 0, while the store is asked for the first tag as number 1.
    const std::optional<long> time = store.timeOfTag(index + 1);
    if (!time)
        return;
    // The tag's time is in ms and tagtime in seconds: a tag at 12000 with a tagtime of 3 starts
    // the video at 9000, so the moments before the tag are seen too.
    VideoMixerX1->VLSeek(mixerlayer, double(*time) - double(tagtime) * 1000);
    sliderToPosition();
}

void videocllpping::Exit_Click()
{
    if (MsgBox("Your Clip list will be lost if you exit, Make sure you saved. Are you sure you want to Exit", vbYesNo,
               QString(), this) == vbYes)
        accept();
}

// Finds the user's codec by name in this window's control and sets its index on the writer in
// saveclips, which relies on both controls listing codecs in the same order. Without a match the
// index is -1. Call it before each write, because the choice can change in between.
void videocllpping::setCompression()
{
    const QString name = main ? main->UserCodec : QString();
    long index = -1;
    for (long i = 0; i < VideoEditX1->GetVideoCodecCount(); ++i) {
        if (VideoEditX1->GetVideoCodecName(i) == name)
            index = i;
    }
    saveclips::instance().VideoEditX1->setVideoCodecIndex(index);
}

// Call it after a successful Run, when the result holds the codec actually used. An empty note
// means there is nothing to tell.
void videocllpping::tellCodecSwap(long chosen, const TimelineResult& result, const QString& written)
{
    const QString note = codecSwapNote(chosen, result.compressorIndex, written);
    if (!note.isEmpty())
        MsgBox(note, vbOKOnly | vbInformation, QString(), this);
}

// Opens in the current student's folder, or in the explorer's root folder when there is none, with
// the preset as the suggested file name.
QString videocllpping::saveDialog(const QString& preset)
{
    QString folder = main ? main->currentStudentDir : QString();
    if (folder.isEmpty())
        folder = nativePath(VideoExplorer::instance().rootdir);
    return GetSaveFileName("Select a Location for Your New Video File", QDir(folder).filePath(preset),
                           "AVI Files|*.avi", this, "avi");
}

void videocllpping::showSaveProgress()
{
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setEnabled(true);
    ProgressBar1->show();
    cancel_save->show();
    // Painted at once, as is the label below, because the callers go straight on to Run.
    cancel_save->repaint();
    savinglabel->setText("Saving In Progress");
    savinglabel->show();
    savinglabel->repaint();
}

void videocllpping::onWriterProgress(long percent)
{
    // The visible label is the sign that this window is saving; reports from a movie or preview in
    // saveclips arrive here too and are dropped.
    if (!savinglabel->isVisible())
        return;
    ProgressBar1->setMaximum(100);
    ProgressBar1->setValue(int(std::min(percent, 100L)));
}

// The label is kept, since showSaveComplete decides afterwards whether it reads "SAVE COMPLETE" or
// goes away.
void videocllpping::onWriterComplete()
{
    ProgressBar1->setEnabled(false);
    ProgressBar1->hide();
    cancel_save->hide();
}

void videocllpping::showSaveComplete(bool complete)
{
    if (!complete) {
        savinglabel->hide();
        return;
    }
    savinglabel->setText("SAVE COMPLETE");
    savinglabel->show();
    savinglabel->repaint();
    waitServingEvents(completePauseMs);
    savinglabel->hide();
}

void videocllpping::saveclip_Click()
{
    if (endMarkPending())
        return;
    closePreview();
    const int row = selectedRow(List2);
    if (row < 0 || row >= clipcount || !main)
        return;
    const QString target = saveDialog(cleanClipName(List2->item(row)->text()));
    if (!namesAviFile(target))
        return;
    // The writer belongs to the saveclips window, so the preview control here is never asked to
    // write a file.
    VideoEditX* writer = saveclips::instance().VideoEditX1;
    writer->AddVideo(main->lastVideoFile, clipInMs[size_t(row)], clipOutMs[size_t(row)]);
    setCompression();
    showSaveProgress();
    const bool written = writer->Run(target);
    // A cancelled save also returns false from Run, but calls for no error message.
    const bool cancelled = writer->lastResult().outcome == TimelineOutcome::Cancelled;
    if (!written && !cancelled)
        MsgBox("The clip could not be written:\n" + target + "\n" + writer->lastResult().error, vbOKOnly | vbExclamation,
               QString(), this);
    if (written)
        tellCodecSwap(writer->VideoCodecIndex(), writer->lastResult(), "the clip");
    showSaveComplete(written);
}

void videocllpping::saveallcips_Click()
{
    if (endMarkPending())
        return;
    closePreview();
    if (List2->count() == 0 || !main)
        return;
    QStringList names;
    for (int i = 0; i < clipcount; ++i)
        names << cleanClipName(List2->item(i)->text());
    // The dialog proposes the joined clip names, but only the folder of the answer is used; each
    // file gets its own name from its clip in the loop.
    const QString chosen = saveDialog(names.join(","));
    if (!namesAviFile(chosen))
        return;
    const QString folder = QFileInfo(chosen).absolutePath();
    VideoEditX* writer = saveclips::instance().VideoEditX1;
    QStringList written, failed;
    for (int i = 0; i < clipcount; ++i) {
        const QString target = clipFilePath(folder, List2->item(i)->text(), written + failed);
        writer->AddVideo(main->lastVideoFile, clipInMs[size_t(i)], clipOutMs[size_t(i)]);
        setCompression();
        showSaveProgress();
        if (writer->Run(target)) {
            if (written.isEmpty())   // every clip comes from the same video: said once
                tellCodecSwap(writer->VideoCodecIndex(), writer->lastResult(), "the clips");
            written << target;
            continue;
        }
        // Files already written stay. Leaving without showSaveComplete is enough, because
        // cancel_save_Click has hidden the progress controls.
        if (writer->lastResult().outcome == TimelineOutcome::Cancelled)
            return;   // "Cancel Save" ends the whole save
        // A clip that fails does not end the loop; the failures are gathered and reported together
        // after the last one.
        failed << target + ": " + writer->lastResult().error;
    }
    if (!failed.isEmpty())
        MsgBox("These clips could not be written:\n" + failed.join("\n"), vbOKOnly | vbExclamation, QString(), this);
    showSaveComplete(failed.isEmpty());
}

void videocllpping::Set_compression_Click()
{
    if (main)
        main->showCodecs();
}

void videocllpping::cancel_save_Click()
{
    // Stops the control that does the writing, not the preview here; the waiting Run then returns
    // with the Cancelled outcome.
    saveclips::instance().VideoEditX1->Stop();
    ProgressBar1->setEnabled(false);
    ProgressBar1->hide();
    cancel_save->hide();
    savinglabel->hide();
}

void videocllpping::Command2_Click()
{
    if (endMarkPending())
        return;
    stopPreview();
    pausePlayer();
    if (List2->count() == 0) {
        MsgBox("No clips exist, you need to create clips before creating a movie of clips", vbOKOnly, QString(), this);
        return;
    }
    saveclips& movie = saveclips::instance();
    // Set first, because Initialize_cliplist copies at most this many clips. exec then blocks
    // until the movie window closes, and unload empties its list so that the next opening does not
    // add the names twice.
    movie.numclips = List2->count();
    movie.Initialize_cliplist();
    movie.exec();
    movie.unload();
}

} // namespace kestrova
