/*
 * Plays a finished lesson's video and voice together in a modal dialog and reports whether the
 * user discarded it. One shared instance is created on demand and lives until unload() or its
 * owner deletes it. review() opens both files, then blocks in its own event loop until the window
 * closes; the buttons act on the players meanwhile. The same video control also reports
 * recompression, which the handlers at the end pass on to a progress window.
 */
#include "lessons/moviemaker.h"

#include "app/msgform.h"
#include "app/services.h"
#include "app/twips.h"
#include "controls/picturecomposer.h"
#include "controls/videocapx.h"
#include "controls/voiceplayer.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

namespace kestrova {

// QPointer turns null when its widget is deleted, so instance() then builds a new window instead
// of returning a dangling pointer.
QPointer<MovieMaker> MovieMaker::instance_;
QPointer<QWidget> MovieMaker::owner_;

MovieMaker* MovieMaker::instance()
{
    if (!instance_)
        instance_ = new MovieMaker(owner_);
    return instance_;
}

bool MovieMaker::loaded() { return instance_ != nullptr; }

// Deleted at once, not later: the writer's thread must have stopped when this returns.
void MovieMaker::unload() { delete instance_.data(); }

void MovieMaker::setOwner(QWidget* owner) { owner_ = owner; }

MovieMaker::MovieMaker(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint)
{
    setObjectName("MovieMaker");
    setWindowTitle("Video Lesson Review");
    VideoCapX1 = createVideoCapX(this);
    VideoCapX1->setObjectName("VideoCapX1");
    connect(VideoCapX1, &VideoCapX::RecompressProgress, this, &MovieMaker::videocapx1_RecompressProgress);
    connect(VideoCapX1, &VideoCapX::Recompresscompleted, this, &MovieMaker::videocapx1_Recompresscompleted);
    buildReviewControls();
    Form_Load();
}

void MovieMaker::buildReviewControls()
{
    setFixedSize(toPixels(4605), toPixels(3465));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    placeTwips(VideoCapX1, 0, 0, 4635, 3045);
    // Remembers the full box, because fitVideoInBox later shrinks the player itself.
    videoBox_ = VideoCapX1->geometry();
    VideoCapX2 = new VoicePlayer(this);
    VideoCapX2->setObjectName("VideoCapX2");
    keepPicturesWithVoice(*VideoCapX1, *VideoCapX2);
    // Each entry refers to the member pointer, so the loop below both creates the button and
    // stores it in its member.
    const struct { QPushButton*& button; const char* name; const char* caption; long left; } buttons[] = {
        {Command1, "Command1", "Replay", 810}, {Command2, "Command2", "Discard", 1860}, {Command3, "Command3", "Save", 2910}};
    for (const auto& b : buttons) {
        b.button = new QPushButton(b.caption, this);
        b.button->setObjectName(b.name);
        placeTwips(b.button, b.left, 3150, 1000, 250);
    }
    connect(Command1, &QPushButton::clicked, this, &MovieMaker::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &MovieMaker::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &MovieMaker::Command3_Click);
}

void MovieMaker::Form_Load()
{
    if (parentWidget())
        setWindowIcon(parentWidget()->windowIcon());
    // Clears an earlier cancel request, which would otherwise stop the next recompression at its
    // first progress report.
    CancelRecompress = false;
}

// Returns true only after a confirmed Discard; the files are then already removed. Save and the
// window's own close button both give false.
bool MovieMaker::review(const QString& video, const QString& voice, const QString& messageTitle)
{
    video_ = video;
    voice_ = voice;
    title_ = messageTitle;
    discarded_ = false;
    // A file that cannot be opened leaves its control empty; Save and Discard still work.
    VideoCapX2->OpenFile(voice);
    VideoCapX1->setFitToControl(true);
    VideoCapX1->OpenFile(video);
    // Comes after OpenFile because the fit depends on the opened video's size.
    fitVideoInBox();
    VideoCapX1->Play();
    VideoCapX2->Play();
    if (parentWidget()) {
        const QRect owner = parentWidget()->geometry();
        move(owner.center() - rect().center());
    }
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Connected before show(), so that a close cannot be missed; every way out of the dialog ends
    // in closeEvent, which emits this signal.
    connect(this, &MovieMaker::closed, &loop, &QEventLoop::quit);
    show();
    loop.exec();
    VideoCapX1->CloseFile();
    VideoCapX2->CloseFile();
    return discarded_;
}

// The player takes the largest place of the video's display shape in the box, centred; the
// rest of the box shows black bars.
void MovieMaker::fitVideoInBox()
{
    long width = 0, height = 0;
    VideoCapX1->GetVideoSize(width, height);
    VideoCapX1->setGeometry(fittedInto(QSizeF(width, height), QRectF(videoBox_)).toRect());
}

void MovieMaker::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // Fills the whole box; the player is a child widget and paints over its part, which leaves the
    // bars around it.
    QPainter(this).fillRect(videoBox_, Qt::black);
}

void MovieMaker::Command1_Click()
{
    // Both players stop and return to 0 before either starts again, so picture and voice restart
    // from the same point.
    VideoCapX1->Pause();
    VideoCapX2->Pause();
    VideoCapX1->SeekToMs(0);
    VideoCapX2->SeekToMs(0);
    VideoCapX1->Play();
    VideoCapX2->Play();
}

void MovieMaker::Command2_Click()
{
    VideoCapX1->Pause();
    VideoCapX2->Pause();
    // Any answer but Yes keeps the files and the dialog, with both players left paused.
    if (MsgBox("This will delete the current video lesson. Are you sure?", vbYesNo | vbExclamation, title_, this) != vbYes)
        return;
    // Both files are closed before removal, since Windows refuses to delete a file that is still
    // held open in the usual way.
    VideoCapX1->CloseFile();
    VideoCapX2->CloseFile();
    QFile::remove(voice_);
    QFile::remove(video_);
    // Set before close(), because review() returns this value once its loop has quit.
    discarded_ = true;
    close();
}

void MovieMaker::Command3_Click() { close(); }

void MovieMaker::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

void MovieMaker::videocapx1_RecompressProgress(long percent, long& cancel)
{
    // The answer goes back through the reference, so a cancel request takes effect at the next
    // progress report, even while no progress window is visible.
    cancel = CancelRecompress ? -1 : 0;
    if (!progressWindow || !progressWindow->isVisible())
        return;
    progressWindow->ProgressBar1->setMaximum(100);
    progressWindow->ProgressBar1->setValue(int(percent));
    // Draws the bar at once instead of waiting for the event loop to deliver a paint event.
    progressWindow->ProgressBar1->repaint();
}

void MovieMaker::videocapx1_Recompresscompleted()
{
    // Recorded before the wait is ended, and also when there is no progress window to notify.
    recompressionComplete = true;
    if (progressWindow)
        progressWindow->finishWait(waitToken);
}

} // namespace kestrova
