#include "capture/audioform.h"

#include "app/form1.h"
#include "app/panelholder.h"
#include "app/services.h"
#include "app/settings.h"
#include "app/twips.h"
#include "app/vbcompat.h"
#include "capture/triggerlogic.h"
#include "controls/videocapx.h"
#include "player/positionslider.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace kestrova {

namespace {

constexpr int kDetectorMs = 10;
constexpr int kCapturePanel = 2;
constexpr int kMonitorFileType = 1;
constexpr long kFormWidth = 4800;
constexpr long kFormHeight = 2700;
constexpr long kFailureTop = 2220;   // below the threshold row
// The monitor only reads levels; an empty file name makes the recorder write no file.
const QString kNoFile;

const QString kNoRecorderMessage = "Audio input is not available in this instance of the program: only the first "
                                   "instance records sound. The audio trigger and the monitor are off here.";

AudioRecorder* recorderOf(form1* form)
{
    return form ? form->rec.get() : nullptr;
}

void selectIfListed(QComboBox* list, long position)
{
    if (position >= 0 && position < list->count())
        list->setCurrentIndex(int(position));
}

// A stored device the list no longer holds gives way to the default device, the first listed.
void selectListedOrDefault(QComboBox* list, long position)
{
    selectIfListed(list, position >= 0 && position < list->count() ? position : 0);
}

} // namespace

QPointer<AudioForm> AudioForm::instance_;
QPointer<form1> AudioForm::owner_;

AudioForm& AudioForm::instance()
{
    if (!instance_) {
        instance_ = new AudioForm(owner_);
        instance_->Form_Load();
    } else if (!instance_->filled_ && recorderOf(instance_->form_)) {
        instance_->fillFromRecorder();
    }
    return *instance_;
}

bool AudioForm::loaded() { return !instance_.isNull(); }

void AudioForm::setOwner(form1* owner) { owner_ = owner; }

AudioForm::AudioForm(form1* owner) : QDialog(owner), form_(owner)
{
    setObjectName("AudioForm");
    setWindowTitle("Audio Trigger Monitor");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setStyleSheet("QDialog { background-color: white; }");
    setFixedSize(toPixels(kFormWidth), toPixels(kFormHeight));
    buildControls();
}

void AudioForm::buildControls()
{
    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    placeTwips(Combo1, 120, 120, 4500, 315);
    Combo2 = new QComboBox(this);
    Combo2->setObjectName("Combo2");
    placeTwips(Combo2, 120, 540, 4500, 315);
    Slider1 = new PositionSlider(this);
    Slider1->setObjectName("Slider1");
    Slider1->setOrientation(Qt::Horizontal);
    Slider1->setRange(0, kTriggerSliderMax);
    Slider1->setSingleStep(1);
    Slider1->setPageStep(5);
    Slider1->setSelectRange(true);
    placeTwips(Slider1, 120, 1020, 4500, 495);
    ManualThreshold = new QCheckBox("Override", this);
    ManualThreshold->setObjectName("ManualThreshold");
    placeTwips(ManualThreshold, 120, 1680, 1500, 255);
    Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    Frame1->setStyleSheet("QFrame#Frame1 { background-color: red; }");
    placeTwips(Frame1, 2400, 1620, 1800, 495);
    TriggeredLabel = new QLabel("Triggered!", Frame1);
    TriggeredLabel->setObjectName("TriggeredLabel");
    TriggeredLabel->setStyleSheet("color: white;");
    TriggeredLabel->setFont(QFont("Tahoma", 9, QFont::Bold));
    TriggeredLabel->setAlignment(Qt::AlignCenter);
    TriggeredLabel->setGeometry(Frame1->rect());
    Frame1->hide();
    InputFailure = new QLabel(this);
    InputFailure->setObjectName("InputFailure");
    InputFailure->setWordWrap(true);
    InputFailure->setStyleSheet("color: #c00000;");
    placeTwips(InputFailure, 120, kFailureTop, 4500, 255);
    InputFailure->hide();
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setSingleShot(true);

    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    connect(Slider1, &PositionSlider::Scroll, this, [this] { Slider1_Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
}

void AudioForm::Form_Load()
{
    if (form_)
        setWindowIcon(form_->windowIcon());
    fillFromRecorder();
}

// The lists and stored choices come from the recorder; a window loaded before the recorder
// existed (or in a later instance, which has none) keeps its controls off until one does.
void AudioForm::fillFromRecorder()
{
    AudioRecorder* rec = recorderOf(form_);
    for (QWidget* control : std::initializer_list<QWidget*>{Combo1, Combo2, Slider1, ManualThreshold})
        control->setEnabled(rec != nullptr);
    filled_ = rec != nullptr;
    if (!rec)
        return;
    // A lesson holding the recorder keeps its device, line and format: the window only lists them.
    const bool keepChoices = lessonHoldsRecorder();
    const long device = rec->GetDevice(), line = rec->GetLine(), format = rec->GetFormat();
    {
        const QSignalBlocker quiet(Combo1); // the recorder's own device: no change to make
        for (long i = 0; i < rec->GetDeviceCount(); ++i)
            Combo1->addItem(rec->GetDeviceName(i));
        selectIfListed(Combo1, rec->GetDevice());
    }
    for (long i = 0; i < rec->GetLineCount(); ++i)
        if (rec->GetLineName(i) == "Microphone")
            rec->SetLine(i);
    fillLines();
    rec->SetFileType(kMonitorFileType);
    for (long i = 0; i < rec->GetFormatCount(); ++i) {
        rec->SetFormat(i);
        waveFormats << rec->GetFormatName();
    }
    rec->SetFormat(0);
    waveFormat = int(rec->GetFormat());

    Slider1->setValue(std::clamp(int(readAsNumber(readSetting("audiolevel"))), 0, kTriggerSliderMax));
    ManualThreshold->setChecked(readAsNumber(readSetting("squelch")) != 0);
    selectListedOrDefault(Combo1, long(readAsNumber(readSetting("audiodevice"))));
    const long storedLine = long(readAsNumber(readSetting("linedevice", "-1")));
    if (storedLine != -1)
        selectIfListed(Combo2, storedLine);
    Slider1_Click();
    if (keepChoices) {
        rec->SetDevice(device);
        rec->SetLine(line);
        rec->SetFormat(format);
    }
}

// From the lesson's set-up to its end the recorder holds the lesson's voice.
bool AudioForm::lessonHoldsRecorder() const { return form_ && form_->lessonActive; }

void AudioForm::fillLines()
{
    AudioRecorder* rec = recorderOf(form_);
    Combo2->clear();
    for (long i = 0; i < rec->GetLineCount(); ++i)
        Combo2->addItem(rec->GetLineName(i));
    selectIfListed(Combo2, rec->GetLine());
}

void AudioForm::Combo1_Click()
{
    AudioRecorder* rec = recorderOf(form_);
    if (!rec || Combo1->currentIndex() < 0 || Combo1->currentIndex() == rec->GetDevice())
        return;
    rec->SetDevice(Combo1->currentIndex());
    fillLines();
    if (inputFailed_)
        monitorSound();   // the coach chose another input after the last one could not be opened
}

void AudioForm::Slider1_Click()
{
    silenceLevel = Slider1->value() * kPeakPerLevel;
    if (AudioRecorder* rec = recorderOf(form_))
        rec->SetSilenceLevel(silenceLevel);
}

void AudioForm::monitorSound()
{
    AudioRecorder* rec = recorderOf(form_);
    if (!rec || lessonHoldsRecorder())
        return; // a later instance has no recorder; a lesson's voice is never cut or redirected
    rec->Stop();
    form_->isMonitoring = false;
    rec->SetDetectSilence(true);
    if (waveFormat >= 0)
        rec->SetFormat(waveFormat);
    if (Combo2->currentIndex() >= 0)
        rec->SetLine(Combo2->currentIndex());
    rec->SetVolume(100);
    rec->SetFileName(kNoFile);
    if (!rec->Start(2, 44100)) {
        Timer1->stop();
        showInputFailure(rec->lastError().isEmpty() ? QString("the sound system gives no answer") : rec->lastError());
        return;
    }
    showInputFailure(QString());
    rec->SetSilenceLevel(silenceLevel);
    form_->isMonitoring = true;
    Timer1->start(kDetectorMs);
}

// Only a recording the monitor started is stopped: the recorder may hold a lesson's voice.
void AudioForm::stopMonitor()
{
    if (!form_ || !form_->recCreated || !form_->rec || !form_->isMonitoring)
        return;
    form_->rec->Stop();
    form_->isMonitoring = false;
    Timer1->stop();
}

void AudioForm::showModal()
{
    if (!recorderOf(form_)) {
        MsgBox(kNoRecorderMessage, vbOKOnly | vbInformation, QString(), form_);
        return;
    }
    exec();
}

void AudioForm::showTriggered(bool shown)
{
    Frame1->setVisible(shown);
    if (form_ && form_->AudTrigFrame)
        form_->AudTrigFrame->setVisible(shown);
}

// In place of a level that never comes, the window says that its input cannot be opened; the
// window grows to hold the text.
void AudioForm::showInputFailure(const QString& reason)
{
    inputFailed_ = !reason.isEmpty();
    InputFailure->setText(inputFailed_ ? "This audio input cannot be opened (" + reason + "). Choose another input."
                                       : QString());
    InputFailure->setVisible(inputFailed_);
    int height = toPixels(kFormHeight);
    if (inputFailed_) {
        InputFailure->resize(InputFailure->width(), InputFailure->heightForWidth(InputFailure->width()));
        height = std::max(height, InputFailure->geometry().bottom() + 1 + toPixels(120));
    }
    setFixedSize(toPixels(kFormWidth), height);
}

void AudioForm::Timer1_Timer()
{
    AudioRecorder* rec = recorderOf(form_);
    if (!rec)
        return;
    long peak = 0;
    rec->GetPeakLevel(peak);
    const int level = levelFromPeak(peak);
    Slider1->setSelLength(level);
    showTriggered(false);
    Timer1->setInterval(kDetectorMs);
    const TriggerTick tick = triggerTick(level, Slider1->value(), ManualThreshold->isChecked());
    if (!tick.triggered) {
        if (tick.slider)
            Slider1->setValue(*tick.slider);
        return;
    }
    showTriggered(true);
    const VideoCapX* camera1 = form_->VideoCapX2[0];
    if (camera1 && camera1->Capturing() && form_->AudioTrigger && form_->AudioTrigger->isChecked()) {
        rec->Stop();
        form_->isMonitoring = false;
        Timer2->setInterval(std::clamp(form_->PostTriggerTime, 1, 60) * 1000);
        Timer2->start();
        Timer1->stop();
    }
}

void AudioForm::Timer2_Timer()
{
    Timer2->stop();
    const VideoCapX* camera1 = form_ ? form_->VideoCapX2[0] : nullptr;
    if (camera1 && form_->SStab->Tab() == kCapturePanel && camera1->Capturing())
        form_->resetTape();
    hide();
}

void AudioForm::Form_Unload()
{
    if (!filled_) { // nothing was chosen: the stored choices stay
        Timer1->stop();
        Timer2->stop();
        return;
    }
    writeSetting("audiolevel", numericText(Slider1->value()));
    writeSetting("squelch", numericText(ManualThreshold->isChecked() ? 1 : 0));
    writeSetting("audiodevice", numericText(Combo1->currentIndex()));
    writeSetting("linedevice", numericText(Combo2->currentIndex()));
    Timer1->stop();
    Timer2->stop();
    // Closing the monitor ends its listening: the recorder would otherwise run on unwatched.
    // A recording the monitor did not start (a lesson's voice) is left alone.
    if (AudioRecorder* rec = recorderOf(form_); rec && form_->isMonitoring) {
        rec->Stop();
        form_->isMonitoring = false;
    }
}

// The close box, Escape and shutdown all unload the window; the next use loads it afresh.
void AudioForm::unloadOnce()
{
    if (instance_ != this)
        return;
    instance_ = nullptr;
    Form_Unload();
    deleteLater();
}

void AudioForm::closeEvent(QCloseEvent* event)
{
    unloadOnce();
    QDialog::closeEvent(event);
}

void AudioForm::done(int result)
{
    unloadOnce();
    QDialog::done(result);
}

} // namespace kestrova
