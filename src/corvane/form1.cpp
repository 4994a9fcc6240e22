/*
 * Plays a lesson video together with the voice file that shares its name, both looping. Opening a
 * lesson opens the video first, then its voice, gives both players the same loop range and volume,
 * and starts them. The user's play, pause and seek go to both players, while a one-second timer
 * moves the slider and pulls a drifting voice back to the video, whose position leads. The
 * button's caption is the state that decides what the next click does. Each resize of the window
 * lays the controls out again in a strip below the picture.
 */
#include "corvane/form1.h"

#include "app/captionfit.h"
#include "app/pathhelpers.h"
#include "app/services.h"
#include "app/twips.h"
#include "controls/audiodecoder.h"
#include "controls/audioplayback.h"
#include "controls/videocapx.h"
#include "controls/voiceplayer.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>

namespace corvane {

namespace {
using kestrova::toPixels;
using kestrova::toTwips;

constexpr long kVoiceDriftMs = 150;   // a voice further than this from the video is re-seated
const QString kTitle = QStringLiteral("Kestrova! Tallisk");   // while no lesson is open

// A lesson video that cannot be played (a pipe, an empty or damaged file): the coach is told why.
QString unplayableLessonText(const QString& lesson, kestrova::VideoFileProblem problem)
{
    return QString("The lesson video %1 cannot be played: %2.\nChoose another lesson.")
        .arg(lesson, kestrova::videoFileProblemText(problem));
}

// Sound left out because its header states a rate no device makes: said once per file.
QString damagedSoundText(const QString& path)
{
    return QString("The sound of this lesson is damaged: its header states a sample rate that no sound device "
                   "makes. The lesson plays without it.\n%1").arg(path);
}

// A voice file is there but cannot be played (a pipe, a damaged file): the coach is told why.
QString unplayableVoiceText(const QString& voice, const QString& reason)
{
    return QString("The lesson's voice %1 cannot be played: %2.\nThe lesson plays without it.").arg(voice, reason);
}

QSlider* makeSlider(QWidget* parent, const char* name, int min, int max, int value, int page)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setRange(min, max);
    slider->setValue(value);
    slider->setSingleStep(1);
    slider->setPageStep(page);
    slider->setTickInterval(10);
    slider->setTickPosition(QSlider::TicksBelow);
    return slider;
}
} // namespace

QString voiceFileOf(const QString& videoPath)
{
    const QString folder = kestrova::folderOf(videoPath);
    const QString voice = kestrova::baseNameOf(videoPath) + ".wav";
    // A bare file name gets no slash in front, which would turn it into a path from the root.
    return folder.isEmpty() ? voice : folder + "/" + voice;
}

int positionUnits(double ms)
{
    // The fraction of a millisecond is dropped before rounding: 250.7 becomes 250, then 2.5 units
    // and so 2, while 350 gives 3.5 and so 4.
    return static_cast<int>(kestrova::roundHalfEven(std::floor(ms) / 100.0));
}

Form1::Form1(kestrova::VideoCapX* video, QWidget* parent) : QMainWindow(parent)
{
    setObjectName("Form1");
    setWindowTitle(kTitle);
    kestrova::fitCaptionsEverywhere(QCoreApplication::instance());   // captions show whole in the screen's font
    auto* area = new QWidget(this);
    setCentralWidget(area);

    VideoCapX1 = video ? video : kestrova::createVideoCapX();
    VideoCapX1->setParent(area);
    VideoCapX1->setObjectName("VideoCapX1");
    // The same margins as in layoutControls(), taken from the window's first size of 8400 by 4695
    // twips.
    VideoCapX1->Move(0, 0, 8400 - 100, 4695 - 1200);
    VideoCapX2 = new kestrova::VoicePlayer(this);
    VideoCapX2->setObjectName("VideoCapX2");
    kestrova::keepPicturesWithVoice(*VideoCapX1, *VideoCapX2);
    // The lesson plays on without sound while the sound system is away: the coach is told why.
    kestrova::onSoundOutputGone(this, [this] {
        kestrova::showNotice(kestrova::soundOutputGoneText(), kestrova::vbOKOnly | kestrova::vbExclamation, QString(), this);
    });

    Command1 = new QPushButton("Play", area);
    Command1->setObjectName("Command1");
    Command1->resize(toPixels(855), toPixels(285));
    pos = makeSlider(area, "pos", 0, 120, 0, 2);
    pos->resize(toPixels(4245), toPixels(315));
    pos->installEventFilter(this);
    Volume = makeSlider(area, "Volume", 75, 100, 95, 10);
    Volume->resize(toPixels(1035), toPixels(315));
    Video_list = new QComboBox(area);
    Video_list->setObjectName("Video_list");
    Video_list->setPlaceholderText("Select a Video");
    Video_list->resize(toPixels(3495), Video_list->sizeHint().height());

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    Timer1->start();

    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    // Seeking hangs on these two signals and not on valueChanged, which the timer's setValue()
    // would raise as the lesson plays, making both players seek to a rounded position.
    connect(pos, &QSlider::actionTriggered, this, [this] { pos_Scroll(); });
    connect(pos, &QSlider::sliderMoved, this, [this] { pos_Scroll(); });
    connect(Volume, &QSlider::actionTriggered, this, [this] { Volume_Scroll(); });
    connect(Volume, &QSlider::sliderMoved, this, [this] { Volume_Scroll(); });
    // activated comes only from the user's choice, so refilling the list opens no lesson.
    connect(Video_list, &QComboBox::activated, this, [this](int i) { openLesson(Video_list->itemText(i)); });
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
    connect(VideoCapX1, &kestrova::VideoCapX::PlayEnded, this, &Form1::restartAtEnd);

    buildMenus();
    const QIcon icon(QCoreApplication::applicationDirPath() + "/icon.ico");
    if (!icon.isNull())
        setWindowIcon(icon);
    resize(toPixels(8400), toPixels(4695));

    // Told on whichever thread opened the sound; said on the window thread.
    kestrova::setDamagedSoundTeller([this](const QString& path) {
        // Queued even when the sound is opened on the window thread, so the notice never
        // interrupts the opening. The path is copied into the call because the reference may be
        // gone by the time it runs.
        QMetaObject::invokeMethod(this, [this, path] {
            kestrova::showNotice(damagedSoundText(path), kestrova::vbOKOnly | kestrova::vbExclamation, "Tallisk", this);
        }, Qt::QueuedConnection);
    });
}

Form1::~Form1()
{
    kestrova::setDamagedSoundTeller({});   // first: a sound being opened now may be telling this window
}

void Form1::buildMenus()
{
    QMenu* file = menuBar()->addMenu("File");
    file->addAction("Open", this, &Form1::Open_Click)->setObjectName("Open");
    file->addAction("Play", this, &Form1::start_Click)->setObjectName("start");
    file->addAction("Pause", this, &Form1::stop_Click)->setObjectName("stop");
    file->addAction("Exit", this, &QWidget::close)->setObjectName("exit");
    QMenu* view = menuBar()->addMenu("View");
    view->addAction("Full Screen", this, &Form1::fullScreen_Click)->setObjectName("fullScreen");
    view->addAction("Reset", this, &Form1::Reset_Click)->setObjectName("Reset");
}

void Form1::Form_Load()
{
    kestrova::MsgBox("Your video lessons should be located on your desktop in a folder named \"Video Lessons\".",
                     kestrova::vbOKOnly | kestrova::vbInformation, "Tallisk", this);
    Open_Click();
}

void Form1::Open_Click()
{
    // Both players pause before the dialogue opens and stay paused when it is cancelled; the
    // lesson, its folder and the list are then left as they were.
    stop_Click();
    const QString lessons = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + "/Video Lessons";
    // The desktop folder is offered only until a lesson has been chosen, and only if it exists;
    // after that the dialogue starts in the last lesson's folder.
    const QString start = lessonFolder.isEmpty() && QFileInfo(lessons).isDir() ? lessons : lessonFolder;
    const QString chosen = kestrova::GetOpenFileName("Open video file", start,
        "Video Files|*.avi;*.wmv;*.mov;*.mpg;*.mpeg", this, "avi");
    if (chosen.isEmpty())
        return;
    // Set before the calls below: listLessonVideos() reads this folder, and openLesson() completes
    // the bare names of the list with it.
    lessonFolder = QFileInfo(chosen).absolutePath();
    openLesson(chosen);
    listLessonVideos();
}

void Form1::openLesson(const QString& lesson)
{
    // A bare name from the list lies in the folder of the lesson chosen last.
    const QString path = QFileInfo(lesson).isAbsolute() || lessonFolder.isEmpty()
        ? lesson : QDir(lessonFolder).filePath(lesson);
    const long opened = VideoCapX1->OpenFile(path);
    // A refused file counts as 0 ms long, which leaves the slider no range to move in.
    const double duration = opened < 0 ? 0 : VideoCapX1->DurationMs();
    // The slider counts in units of 100 ms: a lesson of 61250 ms gives 612.5, rounded to the even
    // 612.
    pos->setMaximum(static_cast<int>(kestrova::roundHalfEven(duration / 100.0)));
    VideoCapX1->GetVideoSize(playerVideoWidth, playerVideoHeight);
    if (opened < 0) {
        // Nothing of the previous lesson stays: neither its title nor its voice.
        stop_Click();
        VideoCapX2->CloseFile();
        setWindowTitle(kTitle);
        kestrova::MsgBox(unplayableLessonText(path, VideoCapX1->OpenProblem()),
                         kestrova::vbOKOnly | kestrova::vbExclamation, "Tallisk", this);
        return;
    }
    if (playerVideoWidth == 0 || playerVideoHeight == 0)
        return;
    origVidWidth = playerVideoWidth;
    origVidHeight = playerVideoHeight;
    setWindowTitle(kestrova::fileNameOf(path));
    // The previous lesson's voice never plays on: a lesson without a voice file plays alone.
    const QString voice = voiceFileOf(path);
    // A missing voice file is normal and passes silently; only one that exists and still fails to
    // open is reported. The result is kept until the end, so the message comes once the video has
    // been started and the window sized.
    const bool voiceRefused = VideoCapX2->OpenFile(voice) < 0 && QFileInfo::exists(voice);
    // A lesson loops: its sound, in the video or beside it, goes on into the next pass with no gap.
    VideoCapX1->setLoopRangeMs(0, duration);
    // The voice gets the video's length as its range, not its own, so that both players loop over
    // the same span.
    VideoCapX2->setLoopRangeMs(0, duration);
    // Hands the slider's present level to both players for the files just opened.
    Volume_Scroll();
    start_Click();
    // start_Click() leaves the caption alone, so it is set here; otherwise the next click on the
    // button would start the lesson again instead of pausing it.
    Command1->setText("Pause");
    Reset_Click();
    if (voiceRefused)
        kestrova::MsgBox(unplayableVoiceText(voice, VideoCapX2->errorString()),
                         kestrova::vbOKOnly | kestrova::vbExclamation, "Tallisk", this);
}

void Form1::listLessonVideos()
{
    Video_list->clear();
    // The entries are names without a folder, which openLesson() looks up in lessonFolder.
    Video_list->addItems(QDir(lessonFolder).entryList({"*.avi"}, QDir::Files));
}

void Form1::Command1_Click()
{
    if (Command1->text() == "Play") {
        start_Click();
        Command1->setText("Pause");
    } else {
        stop_Click();
        Command1->setText("Play");
    }
}

void Form1::start_Click()
{
    VideoCapX1->Play();
    VideoCapX2->Play();
}

void Form1::stop_Click()
{
    VideoCapX1->Pause();
    VideoCapX2->Pause();
    Command1->setText("Play");
}

void Form1::pos_Scroll()
{
    // sliderPosition() and not value(): when actionTriggered arrives, the slider's value has not
    // yet taken over the new position.
    const double ms = pos->sliderPosition() * 100.0;
    VideoCapX1->SeekToMs(ms);
    VideoCapX2->SeekToMs(ms);
}

void Form1::Timer1_Timer()
{
    // The slider follows the video and not the voice, which may be shorter or absent.
    pos->setValue(positionUnits(VideoCapX1->PositionMs()));
    keepVoiceWithVideo();
}

void Form1::keepVoiceWithVideo()
{
    // A voice that is paused, finished or not there is left alone; seeking it would serve nothing.
    if (!VideoCapX2->playing())
        return;
    const long video = VideoCapX1->PositionMs();
    // Once the video is past the voice's end there is no place to seat it. Before that, with the
    // video at 5000 ms, a voice at 5100 is left as it is and one at 5200 is sought back to 5000;
    // small differences are tolerated because each seek can be heard.
    if (video < VideoCapX2->DurationMs() && std::labs(VideoCapX2->PositionMs() - video) > kVoiceDriftMs)
        VideoCapX2->SeekToMs(video);
}

void Form1::Volume_Scroll()
{
    const int level = Volume->sliderPosition();
    VideoCapX1->SetVolume(level);
    VideoCapX2->SetVolume(level);
}

void Form1::restartAtEnd()
{
    // Both players are taken back to 0 before either starts, so that neither runs ahead while the
    // other seeks.
    VideoCapX1->SeekToMs(0);
    VideoCapX2->SeekToMs(0);
    VideoCapX1->Play();
    VideoCapX2->Play();
}

void Form1::fullScreen_Click()
{
    if (Command1->text() == "Play")
        start_Click();
    VideoCapX1->FullScreen(1);
}

void Form1::Reset_Click()
{
    // A maximized window is restored first, so that the size set below applies to a normal window.
    if (isMaximized())
        showNormal();
    // Adds the margins that layoutControls() takes off again, so the picture gets its own size:
    // 480 pixels are 7200 twips, the window becomes 8400 high, and 8400 - 1200 leaves 7200. The
    // two places must change together.
    resize(toPixels(toTwips(origVidWidth) + 100), toPixels(toTwips(origVidHeight) + 1200));
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layoutControls();
}

void Form1::layoutControls()
{
    const long windowWidth = toTwips(width());
    const long windowHeight = toTwips(height());
    // In a lower window the video's height would come out negative, so the controls keep their
    // last places.
    if (windowHeight < 1200)
        return;
    VideoCapX1->setWidth(windowWidth - 100);
    VideoCapX1->setHeight(windowHeight - 1200);
    VideoCapX1->setFitToControl(true);
    // Each control is placed from the one before it, so the order of these moves matters: the
    // button hangs on the video's new height, and the rest follow to its right.
    Command1->move(toPixels(100), toPixels(VideoCapX1->Height() + 50));
    pos->move(Command1->x() + Command1->width() + toPixels(100), Command1->y());
    Volume->move(pos->x() + pos->width() + toPixels(100), pos->y());
    Video_list->move(Volume->x() + Volume->width() + toPixels(100), pos->y());
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    // A press on the position slider pauses both players; they stay paused after the release.
    if (watched == pos && event->type() == QEvent::MouseButtonPress)
        stop_Click();
    // The press is passed on, so the slider still handles it and can be dragged.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace corvane
