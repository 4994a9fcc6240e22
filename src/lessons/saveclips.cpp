/*
 * Lists the clip cutter's clips by name, plays them and writes them one after another into a
 * single AVI file. Initialize_cliplist copies names and ranges from the cutter; the rows of List1
 * then decide which ranges are queued on VideoEditX1 and in what order, and Run either plays the
 * queue or writes it to a file. The cutter saves its own clips through the same control, so
 * progress and completion are passed on to it as well. numclips must be set before
 * Initialize_cliplist, and List1 must be empty by then, which unload sees to after a showing.
 */
#include "lessons/saveclips.h"

#include "app/form1.h"
#include "app/services.h"
#include "app/twips.h"
#include "controls/videoeditx.h"
#include "lessons/clipfiles.h"
#include "lessons/videocllpping.h"

#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace kestrova {

namespace {

template <typename W>
W* placed(W* widget, const char* name, long left, long top, long width, long height)
{
    widget->setObjectName(name);
    placeTwips(widget, left, top, width, height);
    return widget;
}

} // namespace

saveclips& saveclips::instance()
{
    // Lives as long as the program: the clip cutter writes through its control at any time.
    static saveclips* window = new saveclips;
    return *window;
}

saveclips::saveclips(QWidget* parent) : QDialog(parent)
{
    setObjectName("saveclips");
    setWindowTitle("Create Movie");
    resize(toPixels(9600), toPixels(6600));
    VideoEditX1 = placed(new VideoEditX(this), "VideoEditX1", 120, 120, 6000, 4500);
    List1 = placed(new QListWidget(this), "List1", 6360, 120, 3000, 3000);
    auto button = [this](const char* name, const char* caption, long left, long top) {
        return placed(new QPushButton(caption, this), name, left, top, 1455, 495);
    };
    previewselected = button("previewselected", "Preview Selected Clip", 6360, 3240);
    previewall = button("previewall", "Preview All Clips", 7900, 3240);
    createmovie = button("createmovie", "Create Movie Clips", 6360, 3840);
    removeclip = button("removeclip", "Remove Clip", 7900, 3840);
    setcompression = button("setcompression", "Set Compression", 6360, 4440);
    exit = button("exit", "EXIT", 7900, 4440);
    savinglabel = placed(new QLabel("Saving In Progress", this), "savinglabel", 120, 4800, 2055, 255);
    ProgressBar1 = placed(new QProgressBar(this), "ProgressBar1", 120, 5100, 3000, 255);
    cancelsave = placed(new QPushButton("Cancel Save", this), "cancelsave", 3240, 5100, 1215, 255);
    savinglabel->hide();
    ProgressBar1->hide();
    cancelsave->hide();

    connect(previewselected, &QPushButton::clicked, this, [this] { previewselected_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { previewselected_Click(); });
    connect(previewall, &QPushButton::clicked, this, [this] { previewall_Click(); });
    connect(createmovie, &QPushButton::clicked, this, [this] { createmovie_Click(); });
    connect(removeclip, &QPushButton::clicked, this, [this] { removeclip_Click(); });
    connect(setcompression, &QPushButton::clicked, this, [this] { setcompression_Click(); });
    connect(exit, &QPushButton::clicked, this, [this] { exit_Click(); });
    connect(cancelsave, &QPushButton::clicked, this, [this] { cancelsave_Click(); });
    connect(VideoEditX1, &VideoEditX::Progress, this, [this](long percent) { VideoEditX1_Progress(percent); });
    connect(VideoEditX1, &VideoEditX::Complete, this, [this] { VideoEditX1_Complete(); });
}

QString saveclips::sourceFile() const
{
    const form1* main = videocllpping::instance().main;
    return main ? main->lastVideoFile : QString();
}

// Entries are overwritten in place and movieClips is not shortened: after five clips and then
// three it still holds five, and appendClipsNamed stops at numclips, so the last two stay unused.
// The loop is also bounded by the rows of List2, so item(i) exists for each pass.
void saveclips::Initialize_cliplist()
{
    const videocllpping& cutter = videocllpping::instance();
    for (int i = 0; i < numclips && i < kMaxClips && i < cutter.List2->count(); ++i) {
        const QString name = cutter.List2->item(i)->text();
        List1->addItem(name);
        const MovieClip clip{name, i, cutter.clipInMs[size_t(i)], cutter.clipOutMs[size_t(i)]};
        if (i < movieClips.size())
            movieClips[i] = clip;
        else
            movieClips.append(clip);
    }
}

// Zeroes the cutter's clip count too, which leaves any rows still in its List2 without ranges;
// Form_Load, which calls this, clears that list itself.
void saveclips::cleardatabase()
{
    List1->clear();
    videocllpping::instance().clipcount = 0;
}

void saveclips::unload()
{
    VideoEditX1->Stop();
    List1->clear();
    hide();
}

// The range is looked up by name, because removeclip_Click deletes a row but leaves movieClips as
// it was, so row numbers and entries may no longer agree. A name without an entry queues nothing.
void saveclips::appendClipsNamed(const QString& name)
{
    for (int c = 0; c < numclips && c < movieClips.size(); ++c) {
        if (movieClips[c].name == name)
            VideoEditX1->AddVideo(sourceFile(), movieClips[c].start, movieClips[c].end);
    }
}

void saveclips::buildTimeline()
{
    for (int k = 0; k < List1->count(); ++k)
        appendClipsNamed(List1->item(k)->text());
}

void saveclips::createmovie_Click()
{
    if (List1->count() == 0) {
        MsgBox("No clips to create a movie, go back to the previous screen to create clips!", vbOKOnly, QString(), this);
        return;
    }
    // The position is -1 while the control is idle; anything above that is a timeline to end
    // before new clips are queued.
    if (VideoEditX1->GetPosition() > -1)
        VideoEditX1->Stop();
    buildTimeline();
    const QString target = GetSaveFileName("Select a Location for Your New Video File", QString(), "AVI Files|*.avi",
                                           this, "avi");
    if (!namesAviFile(target)) {
        VideoEditX1->Stop();   // a cancelled movie leaves nothing queued for the next one
        return;
    }
    // The cutter's method sets the codec on this window's control, so it has to run before Run
    // starts writing.
    videocllpping::instance().setCompression();
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setEnabled(true);
    ProgressBar1->show();
    cancelsave->show();
    savinglabel->setText("Saving In Progress");
    savinglabel->show();
    // Paints the progress controls at once instead of waiting for the next turn of the event loop,
    // since Run follows directly.
    repaint();
    setPreviewAndSaveEnabled(false);   // a preview or a second movie would have to wait for this one
    const bool written = VideoEditX1->Run(target);
    setPreviewAndSaveEnabled(true);
    if (!written) {
        savinglabel->hide();
        // A cancelled save also makes Run return false, but the user asked for it, so only other
        // outcomes bring up a message.
        if (VideoEditX1->lastResult().outcome != TimelineOutcome::Cancelled)
            MsgBox("The movie could not be written:\n" + target + "\n" + VideoEditX1->lastResult().error,
                   vbOKOnly | vbExclamation, QString(), this);
        return;
    }
    videocllpping::instance().tellCodecSwap(VideoEditX1->VideoCodecIndex(), VideoEditX1->lastResult(), "the movie");
    savinglabel->setText("SAVE COMPLETE");
    savinglabel->repaint();
    if (completePauseMs > 0) {
        // A local event loop keeps the window painted and responsive during the pause, which a
        // plain sleep would not.
        QEventLoop loop;
        QTimer::singleShot(completePauseMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    savinglabel->hide();
}

// cancelsave is not among the controls switched off, as it has to work while the movie is being
// written.
void saveclips::setPreviewAndSaveEnabled(bool enabled)
{
    // The element type is spelled out because the list mixes button and list pointers, from which
    // a common type cannot be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{previewselected, previewall, createmovie, List1})
        control->setEnabled(enabled);
}

void saveclips::previewselected_Click()
{
    if (std::lround(VideoEditX1->GetPosition()) >= 0) {
        VideoEditX1->Stop();
        VideoEditX1->hide();
    }
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    if (selected.isEmpty())
        return;
    appendClipsNamed(selected.first()->text());
    VideoEditX1->show();
    VideoEditX1->Run(QString());
}

void saveclips::previewall_Click()
{
    if (List1->count() == 0) {
        MsgBox("No clips to preview, go back to the previous screen to create clips!", vbOKOnly, QString(), this);
        return;
    }
    if (VideoEditX1->GetPosition() > -1)
        VideoEditX1->Stop();
    buildTimeline();
    VideoEditX1->show();
    VideoEditX1->Run(QString());
}

void saveclips::removeclip_Click()
{
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    if (selected.isEmpty())
        return;
    // takeItem hands the item over to the caller, so it must be deleted here. Only the row goes;
    // the entry in movieClips stays and is simply no longer asked for.
    delete List1->takeItem(List1->row(selected.first()));
}

void saveclips::setcompression_Click()
{
    if (form1* main = videocllpping::instance().main)
        main->showCodecs();
}

void saveclips::exit_Click() { accept(); }

void saveclips::cancelsave_Click()
{
    // Ends the Run that createmovie_Click is waiting in; that method then sees the Cancelled
    // outcome and enables the buttons again.
    VideoEditX1->Stop();
    ProgressBar1->setEnabled(false);
    ProgressBar1->hide();
    cancelsave->hide();
    savinglabel->hide();
}

void saveclips::VideoEditX1_Progress(long percent)
{
    const long capped = std::min(percent, 100L);
    videocllpping& cutter = videocllpping::instance();
    // Passed on regardless of which window started the save: each shows the value only while its
    // own saving label is visible.
    cutter.onWriterProgress(capped);
    if (savinglabel->isVisible()) {
        ProgressBar1->setMaximum(100);
        ProgressBar1->setValue(int(capped));
    }
}

void saveclips::VideoEditX1_Complete()
{
    videocllpping::instance().onWriterComplete();
    // The saving label is left alone, because createmovie_Click still uses it for "SAVE COMPLETE".
    ProgressBar1->setEnabled(false);
    ProgressBar1->hide();
    cancelsave->hide();
}

} // namespace kestrova
