// The lesson recorder's front door, its panel and its recording loop on the main window.
#include "app/form1.h"
#include "app/msgform.h"
#include "app/namedwidgets.h"
#include "app/pathhelpers.h"
#include "app/services.h"
#include "app/settings.h"
#include "app/shellops.h"
#include "app/twips.h"
#include "app/vbcompat.h"
#include "capture/audioform.h"
#include "controls/videocapx.h"
#include "export/bmporjpg.h"
#include "export/burnerform.h"
#include "export/mergedwindow.h"
#include "lessons/lessoncomposer.h"
#include "lessons/lessonfiles.h"
#include "lessons/lessonreview.h"
#include "lessons/moviemaker.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <chrono>

namespace kestrova {

namespace {

constexpr unsigned int kPanelBlue = 0x400000;   // 0xBBGGRR: the paused panel
constexpr unsigned int kPanelRed = 0x0000FF;    // recording
constexpr unsigned int kYellow = 0x00FFFF;

// Serves events for `ms` milliseconds: the frame-step engine and the panel's buttons run meanwhile.
void waitServingEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

QString cleanedStudent(QString name)
{
    for (const char* bad : {"/", "\\", ":", ".."})
        name.remove(QLatin1String(bad));
    return name;
}

} // namespace

// The steady clock the voice recorder marks its pauses and resumes with, so that both take the
// same instants.
qint64 form1::lessonNow() const
{
    if (lessonClock)
        return lessonClock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void form1::buildLessonControls()
{
    QFrame* panel = frameGen[3];
    LessonImage = named(new QLabel(panel), "LessonImage");
    LessonImage->setScaledContents(true);
    LabelGen[3] = named(new QLabel("PAUSED", panel), "LabelGen(3)");
    QFont bold = LabelGen[3]->font();
    bold.setBold(true);
    LabelGen[3]->setFont(bold);
    LabelGen[3]->setAlignment(Qt::AlignCenter);
    PauseLesson = named(new QPushButton("Record", panel), "PauseLesson");
    PauseLesson->setCheckable(true);
    StopLesson = named(new QPushButton("End", panel), "StopLesson");
    // A click leaves the keys where they were, so the arrow keys step the video while a lesson records.
    PauseLesson->setFocusPolicy(Qt::TabFocus);
    StopLesson->setFocusPolicy(Qt::TabFocus);
    StartLesson = named(new QPushButton("Start", panel), "StartLesson");
    placeTwips(StartLesson, -2000, 0, 600, 300);
    VideoCapX4 = named(createVideoCapX(panel), "VideoCapX4");
    VideoCapX4->hide();
    connect(PauseLesson, &QPushButton::toggled, this, [this] { PauseLesson_Click(); });
    connect(StopLesson, &QPushButton::clicked, this, [this] { StopLesson_Click(); });
    connect(StartLesson, &QPushButton::clicked, this, [this] { StartLesson_Click(); });
}

bool form1::createAudioRecorder()
{
    if (recCreated)
        return true;
    rec = audioRecorderFactory ? audioRecorderFactory() : createAudioRecorderComponent();
    if (!rec)
        return false;
    recCreated = true;
    for (long line = 0; line < rec->GetLineCount(); ++line) {
        if (rec->GetLineName(line) == QLatin1String("Microphone"))
            rec->SetLine(line);
    }
    return true;
}

void form1::LessonRecorder_Click()
{
    if (lessonActive)
        return;
    cdAvailable = false;
    cdStagingFolder.clear();
    BurnerForm::instance().QueryCD(*this);
    if ((cdStagingFolder.isEmpty() || !cdAvailable)
        && MsgBox("There does not appear to be an available CD Burner on this system. You may not be able to burn "
                  "your files to a CD.\r\nContinue with Video Lesson creation anyway?",
                  vbYesNo, vendorProduct, this) == vbNo)
        return;

    // A rate stored outside 1..60 (edited by hand) is taken to the nearest rate the lesson allows.
    LessonFPS = clampLessonFps(readAsNumber(readSetting("LessonFPS", "8")));
    bmporjpg::setOwner(this);
    bmporjpg* options = bmporjpg::instance();
    options->framerateslider->setValue(options->framerateslider->maximum() - int(LessonFPS) + 1);
    options->newframeratetxt->setText(QString(" %1").arg(LessonFPS));
    options->PictureOptions->setEnabled(false);
    options->GeneralOptions->setEnabled(false);
    prepareMovieWriter();
    options->exec();
    options->PictureOptions->setEnabled(true);
    options->GeneralOptions->setEnabled(true);
    bmporjpg_canceled = options->bmporjpg_canceled;
    if (bmporjpg_canceled == 1)
        return;

    LessonFPS = clampLessonFps(readAsNumber(options->newframeratetxt->text()));
    writeSetting("LessonFPS", options->newframeratetxt->text());
    if (dontusefilter->isChecked())
        dontusefilter->setChecked(false);   // its handler leaves raw mode
    dontusefilter->setEnabled(false);
    setBackColor(frameGen[3], colorFromBgr(kPanelBlue));
    PauseLesson->setChecked(false);
    Command4->setEnabled(false);
    StartLesson_Click();
    Command4->setEnabled(true);
}

void form1::prepCd()
{
    QDir().mkpath(cdStagingFolder);   // the drive root of a fresh installation may not exist yet
    for (const char* name : {"Orlinsk.exe", "autorun.inf"}) {
        QFile::remove(cdStagingFolder + "/" + name);
        if (QFileInfo::exists(execpath + "/" + name))
            copyFiles(execpath + "/" + name, cdStagingFolder);
    }
}

void form1::clearLessonFiles(bool skipConfirmation)
{
    if (lessonActive) {   // the lesson's own files are open in the staging folder
        MsgBox("The lesson files cannot be removed while a video lesson is being recorded. End the lesson first.",
               vbOKOnly | vbExclamation, vendorProduct, this);
        return;
    }
    BurnerForm::instance().QueryCD(*this);
    // Without a drive the staging folder is cleared as well once a disc image was written from it.
    if (cdStagingFolder.isEmpty() || (!cdAvailable && !BurnerForm::instance().imageWritten)) {
        MsgBox("No CDWRITER detected!", vbOKOnly | vbCritical, vendorProduct, this);
        return;
    }
    if (!skipConfirmation
        && MsgBox("This will remove the files in " + cdStagingFolder + ". Do you want to continue?", vbOKCancel,
                  vendorProduct, this) != vbOK)
        return;
    BurnerForm::instance().clearList();
    for (const QString& file : stagingFilesIn(cdStagingFolder))
        QFile::remove(file);
}

// ----- The lesson operation -------------------------------------------------------------------

namespace {

// The set-up steps that can fail: naming, staging, the writer and its output size.
bool setUpLessonWriter(form1& w)
{
    w.lessonfilename = lessonVideoName(w.cdStagingFolder, cleanedStudent(w.currentStudent),
                                       QDateTime::currentDateTime());
    w.prepCd();
    if (!QFileInfo(w.cdStagingFolder).isDir())
        return false;
    w.LessonFrames = 0;
    VideoCapX* writer = w.VideoCapX4;
    writer->setPreviewOn(true);
    writer->hide();
    writer->CloseWriter();
    writer->setOutputFileName(QString());
    writer->SetRate(1.0);
    writer->StopCapture();
    writer->CloseFile();
    const QSize size = bmporjpg::instance()->outputSize();
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    w.newVidWidth = size.width();
    w.newVidHeight = size.height();
    writer->setWidth(w.VideoCapX1->Width());
    writer->setHeight(w.VideoCapX1->Height());
    writer->setProcessingMode(1);
    writer->SetVideoSize(w.newVidWidth, w.newVidHeight);
    w.setCompression(writer, w.UserCodec);
    writer->setOutputFileName(w.lessonfilename);
    writer->setWritesRecording(true);   // a lesson cannot be recorded again: a crash keeps it
    return true;
}

// Ends the lesson at once, as End would without the question, when one of its parts can no longer
// be written (a full disk): video and voice stop at one instant, so that neither takes the room
// the other needs to be completed, and the close says what was kept.
void endLessonThere(form1& w)
{
    w.lessonActive = false;   // first: the pause steps then owe no frames to a refusing writer
    if (w.PauseLesson->isChecked())
        w.PauseLesson->setChecked(false);   // the pause steps run, the voice pauses
    endLessonRecording(w);
}

void setUpVoice(form1& w)
{
    if (!w.createAudioRecorder() || !w.rec)
        return;   // the lesson gets its video without voice
    if (w.isMonitoring)
        AudioForm::instance().stopMonitor();   // the lesson takes the recorder over
    AudioRecorder& rec = *w.rec;
    rec.Stop();
    // Said without waiting for an answer: the lesson's frames go on while the message shows.
    rec.setFailureHandler([&w](const QString& why) {
        if (!w.lessonActive)
            return;
        if (w.rec->fileRefused())
            endLessonThere(w);   // a lesson ends as a whole
        else
            showNotice(lessonVoiceText(LessonVoiceEnd::Failed, why), vbOKOnly | vbExclamation, w.vendorProduct, &w);
    });
    rec.SetFileType(0);
    rec.SetFormat(15);
    rec.SetVolume(100);
    rec.SetFileName(w.audiofilename);
    rec.SetDetectSilence(false);
}

void setUpCanvasAndPanel(form1& w)
{
    Merged::setOwner(&w);
    Merged* merged = Merged::instance();
    merged->hide();
    merged->Picture2->hide();
    w.WWW = toTwips(int(w.newVidWidth));
    w.hhh = toTwips(int(w.newVidHeight));
    merged->sizeForExport(w.WWW, w.hhh);
    const long divisor = w.newVidWidth > 320 ? 4 : 2;
    placeTwips(w.LessonImage, 50, 50, w.WWW / divisor, w.hhh / divisor);
    w.LessonImage->show();

    const long imageW = widthTwips(w.LessonImage), imageH = heightTwips(w.LessonImage);
    QFrame* panel = w.frameGen[3];
    panel->resize(toPixels(imageW + 100), toPixels(imageH + 100));
    w.LabelGen[3]->resize(w.LessonImage->width(), w.LabelGen[3]->height());
    // A dark band behind the yellow text keeps it readable on any picture, a yellow one too.
    w.LabelGen[3]->setStyleSheet(
        QString("color: %1; background-color: rgba(0, 0, 0, 180);").arg(colorFromBgr(kYellow).name()));
    w.LabelGen[3]->setText("PAUSED");
    w.PauseLesson->resize(toPixels(imageW / 2), w.PauseLesson->height());
    w.StopLesson->resize(toPixels(imageW / 2), w.StopLesson->height());
    const long buttonTop = heightTwips(panel) - heightTwips(w.PauseLesson) - 50;
    moveTwips(w.PauseLesson, 50, buttonTop);
    moveTwips(w.StopLesson, 50 + widthTwips(w.PauseLesson), buttonTop);
    moveTwips(w.LabelGen[3], 50, buttonTop - heightTwips(w.LabelGen[3]));
    panel->show();
    panel->raise();

    merged->setBackColor(bmporjpg::instance()->WhiteBG->isChecked() ? 0xFFFFFF : 0);
    merged->clearCanvas();
}

// `canvas`, or when it is null a new one at the output size in the canvas window's back colour.
QImage& canvasOrCleared(form1& w, QImage& canvas)
{
    if (canvas.isNull()) {
        canvas = QImage(int(w.newVidWidth), int(w.newVidHeight), QImage::Format_RGB32);
        canvas.fill(colorFromBgr(unsigned(Merged::instance()->backColor())));
    }
    return canvas;
}

// The composite in the canvas window, at the output size in its back colour when cleared.
QImage& lessonCanvas(form1& w, QImage& canvas)
{
    canvas = Merged::instance()->canvas();
    return canvasOrCleared(w, canvas);
}

void composeLesson(form1& w)
{
    const bmporjpg* options = bmporjpg::instance();
    LessonComposeInput in;
    in.layout = {w.SwapCheck[0]->isChecked(), w.SwapCheck[1]->isChecked(), w.SwapCheck[2]->isChecked(),
                 w.SwapCheck[3]->isChecked(), options->CenterVideo->isChecked()};
    in.rightVisible = w.VideoCapX3->Visible();
    in.slider1 = w.Slider1->value();
    in.slider3 = w.Slider3->value();
    in.outputWidth = w.newVidWidth;
    in.leftVideoWidth = w.origVidWidth;
    in.leftPicture = [&w] { return w.VideoCapX1->CurrentPicture(); };
    in.rightPicture = [&w] { return w.VideoCapX3->CurrentPicture(); };
    // Drawn over in place: the canvas window lets go of its picture meanwhile.
    QImage canvas = Merged::instance()->takeCanvas();
    composeLessonFrame(canvasOrCleared(w, canvas), w.lastslider1, w.lastslider3, in);
    Merged::instance()->setCanvas(canvas);
}

void writeLessonFrame(form1& w)
{
    ++w.LessonFrames;   // counted even when refused, so the schedule goes on
    w.LessonNextTime = long(w.lessonSchedule.nextDue());
    QImage canvas;
    lessonCanvas(w, canvas);
    bool written = true;
    // A codec with a rate of its own gets each picture as often as keeps the file's time.
    const qint64 due = writerFramesFor(w.LessonFrames, w.LessonFPS, w.lessonWriterRate);
    for (; written && w.lessonWriterFrames < due; ++w.lessonWriterFrames)
        written = w.VideoCapX4->AddFrame(canvas);
    if (!written && w.lessonActive)
        endLessonThere(w);
}

// The DV codec writes 29.97 frames per second (25 at 576 lines) whatever rate is asked for.
double lessonFileRate(const form1& w)
{
    const VideoCapX* writer = w.VideoCapX4;
    if (writer->VideoCompressorName(writer->VideoCompressorIndex()) != QLatin1String("DV Video Encoder"))
        return double(w.LessonFPS);
    return w.newVidHeight == 576 || w.LessonFPS == 25 ? 25.0 : 30000.0 / 1001;
}

LessonLoopHooks lessonHooks(form1& w)
{
    LessonLoopHooks hooks;
    hooks.now = [&w] { return w.lessonNow(); };
    hooks.active = [&w] { return w.lessonActive; };
    hooks.recording = [&w] { return w.PauseLesson->isChecked(); };
    hooks.compose = [&w] { composeLesson(w); };
    hooks.writeFrame = [&w] { writeLessonFrame(w); };
    hooks.yield = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    hooks.wait = [](int ms) { waitServingEvents(ms); };
    hooks.preview = [&w] {
        QImage canvas;
        w.LessonImage->setPixmap(QPixmap::fromImage(lessonCanvas(w, canvas)));
    };
    hooks.redraw = [&w] {
        w.frameGen[3]->setProperty("Tag", QStringLiteral("1"));
        w.refreshPicturebox();
        w.frameGen[3]->setProperty("Tag", QStringLiteral("0"));
    };
    return hooks;
}

void runFrameLoop(form1& w, qint64 previewDue)
{
    runLessonLoop(w.lessonSchedule, lessonHooks(w), previewDue);
}

// The voice starts or resumes at the instant the frames' recorded time runs again.
void recordVoice(form1& w)
{
    if (!w.rec)
        return;
    bool paused = false;
    w.rec->GetPaused(paused);
    if (paused) {
        w.rec->Resume();
        return;
    }
    w.rec->Stop();
    if (!w.rec->Start(2, 17640))   // the lesson records its video from this instant, without voice
        showNotice(lessonVoiceText(LessonVoiceEnd::NotStarted, w.rec->lastError()), vbOKOnly | vbExclamation,
                   w.vendorProduct, &w);
}

} // namespace

void form1::StartLesson_Click()
{
    if (!setUpLessonWriter(*this)) {
        endLesson(*this);
        return;
    }
    QFile::remove(lessonfilename);
    audiofilename = lessonVoiceName(lessonfilename);
    QFile::remove(audiofilename);
    LessonFPS = clampLessonFps(double(LessonFPS));
    lessonmsdelay = lessonFrameInterval(LessonFPS);
    lessonSchedule = LessonSchedule(LessonFPS);
    VideoCapX4->SetWriterFrameRate(double(LessonFPS));
    lessonWriterRate = lessonFileRate(*this);
    lessonWriterFrames = 0;
    VideoCapX4->WriterOption(true);
    setUpVoice(*this);
    Timer1->stop();
    setUpCanvasAndPanel(*this);
    lastslider1 = -1;
    lastslider3 = -1;
    const qint64 previewDue = lessonNow() + 1000;
    if (SwapCheck[1]->isChecked())
        SwapCheck_Click(1);
    else
        SwapCheck[1]->setChecked(true);   // its handler runs
    lessonActive = true;
    Form_Resize();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    waitServingEvents(500);
    runFrameLoop(*this, previewDue);
    finishLesson(*this);
}

void form1::PauseLesson_Click()
{
    if (PauseLesson->isChecked()) {
        PauseLesson->setText("Pause");
        LabelGen[3]->setText("RECORDING");
        setBackColor(frameGen[3], colorFromBgr(kPanelRed));
        lockSessionControls(true);
        Option1[0]->setEnabled(false);
        Option1[2]->setEnabled(false);
        recordVoice(*this);
        lessonSchedule.record(lessonNow());
        LessonNextTime = long(lessonSchedule.nextDue());
        return;
    }
    PauseLesson->setText("Record");
    LabelGen[3]->setText("PAUSED");
    setBackColor(frameGen[3], colorFromBgr(kPanelBlue));
    // The voice and the frames stop at one instant; the frames due before it are written now,
    // with the picture of that instant.
    const qint64 pausedAt = lessonNow();
    if (rec)
        rec->Pause();
    lessonSchedule.pause(pausedAt);
    if (lessonActive && lessonSchedule.owes(pausedAt)) {
        composeLesson(*this);
        writeOwedFrames(lessonSchedule, lessonHooks(*this));
    }
    lockSessionControls(false);
    Option1[0]->setEnabled(true);
    // The exports and the capture panel share the lesson's canvas and writer: they stay
    // locked until the lesson ends.
    lockLessonSharedControls(*this, true);
}

void form1::StopLesson_Click()
{
    if (PauseLesson->isChecked())
        PauseLesson->setChecked(false);   // the pause steps run
    if (MsgBox("This will end your video lesson recording session. Are you sure?", vbYesNo, vendorProduct, this)
        != vbYes)
        return;
    endLessonRecording(*this);
}

} // namespace kestrova
