// Start-up: the splash, the settings, the window's size and tools, the single-instance lock and
// the difference between the first instance and a later one.
#include "app/form1.h"

#include "app/about.h"
#include "app/hiddenlists.h"
#include "app/idlememory.h"
#include "app/leftovers.h"
#include "app/panelholder.h"
#include "app/paths.h"
#include "app/recentfiles.h"
#include "app/services.h"
#include "app/settings.h"
#include "app/splash.h"
#include "app/startsettings.h"
#include "app/twips.h"
#include "capture/audioform.h"
#include "capture/capturelogic.h"
#include "capture/setautoseekform.h"
#include "controls/audiodecoder.h"
#include "controls/videocapx.h"
#include "export/bmporjpg.h"
#include "export/videoexplorer.h"
#include "lessons/videocllpping.h"
#include "sports/tagtime.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

namespace kestrova {

namespace {
QIcon builtInIcon()
{
    QPixmap picture(32, 32);
    picture.fill(QColor(0, 96, 48));
    QPainter p(&picture);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(24);
    f.setBold(true);
    p.setFont(f);
    p.drawText(picture.rect(), Qt::AlignCenter, "K");
    return QIcon(picture);
}
} // namespace

// A video whose sound is left out because its header is damaged is said once per file, on the
// window thread, whichever of playback, cuts and exports (some on their own threads) met it.
void form1::tellDamagedSoundHere()
{
    setDamagedSoundTeller([this](const QString& path) {
        QMetaObject::invokeMethod(this, [this, path] {
            showNotice(QString("The sound of this video is damaged: its header states a sample rate that no sound "
                               "device makes. Kestrova leaves the sound out, and plays, cuts and exports the video "
                               "without it.\n%1").arg(path),
                       vbOKOnly | vbExclamation, vendorProduct, this);
        }, Qt::QueuedConnection);
    });
}

void form1::Form_Load()
{
    Hockeystart = 2.0;
    Hockeylength = 2.0;
    defaultaudiodevice = -1;
    SpeedFont = 17;
    baseballDistance = 60.5;
    videocllpping::instance().tagtime = 2;
    tagtime::setOwner(this);
    AudioForm::setOwner(this);
    SetAutoSeekForm::setOwner(this);
    tagtime::instance()->TagTimeNum->setText(" 2");
    TennisOpponentDistance = 78;
    tempdatabasefile = "c:\\tag1.mdb";
    if (unloading)
        return;
    execpath = ::kestrova::execpath();
    tellDamagedSoundHere();

    showSplash();

    circlineshape = -1;
    VideoCapX3->hide();
    LaunchMon1->hide();
    moveTwips(frameGen[0], -140, 0);
    VideoCapX2[0]->Move(0, 0, VideoCapX2[0]->Width(), VideoCapX2[0]->Height());
    VideoCapX2[1]->setTop(0);
    cdStagingFolder = nativePath("\\KestrovaCD");

    const StartSettings s = readStartSettings();
    AutoSeekTime = s.AutoSeekTime;
    PostTriggerTime = s.PostTriggerTime;
    LessonFPS = s.LessonFPS;
    vendorLink = s.vendorLink;
    vendorProduct = s.vendorProduct;
    setProductCaption(vendorProduct);
    About->setText("About " + QString(vendorProduct).replace('&', "&&"));
    visitVendor->setText(s.vendorCaption);
    visitVendor->setVisible(!s.vendorCaption.isEmpty() && !vendorLink.isEmpty());

    applyIcon();
    for (int i = 0; i < 4; ++i) {
        setRecentEntry(LastFile[i], s.recentFiles[i]);
        setRecentEntry(LastFile[i + 4], s.recentFiles[i]);
    }
    VideoExplorer::instance().rootdir = s.rootFolder;
    layoutPanels();

    FilmCanOk = true;
    origSliderLen = int(widthTwips(Slider1));
    origVidWidth = 720;
    origVidHeight = 480;
    KiteTailExists = false;
    setCursor(Qt::WaitCursor);
    toolColor = 65280;

    // The outer size, frame and caption included, is 800 x 600 pixels.
    resize(QSize(800, 600) - (frameGeometry().size() - geometry().size()));
    // A window closed maximised shows maximised again; 800 x 600 is what it restores to.
    if (s.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    Form_Resize();
    moveTwips(Image1, 0, 0);
    HScroll1->setGeometry(Slider1->geometry());
    Slider3->resize(Slider3->width(), Slider1->height());
    Pause->setEnabled(false);
    Timer1->setInterval(32);
    defaultImageTop = int(topTwips(Image1));
    defaultImageLeft = int(leftTwips(Image1));

    Option1[1]->setChecked(true);
    SStab->setTabEnabled(0, false);
    aboutForm();

    filmStripOk = true;
    eraseAllDrawings();
    LineWidth->setValue(5);
    LineWidth_Change();

    for (QAction* feature : {DualCam, MagicMirrorMenu, AutoZoomMenu, AutoSeekMenu, AutoCoach, AutoRecord, FullScreenAuto})
        feature->setEnabled(true);
    AutoZoomMenu->setChecked(true);
    File1->Pattern = "swing*.bmp";
    FilmStripMenu->setEnabled(true);
    AutoSeekMenu->setChecked(s.autoSeekOn);
    AutoRecord->setChecked(s.autoRecordOn);
    if (AutoRecord->isChecked()) {
        GoRecorder->setEnabled(true);
        AutoCoachTimer->start();
    }
    // The export options window offers the 60 fps conversion when "60FPSINSTALLED" is "1";
    // it reads that setting when it loads, with this window as its owner.
    bmporjpg::setOwner(this);
    enableAdvancedControls();
    // Registering the capture control and the image library has no counterpart here.

    refreshCaption();
    aboutForm()->setWindowIcon(windowIcon());

    DoAutoReverse = 0;
    autoreverseStart = 0;
    autoreverseStop = 0;
    currentLine = 0;
    currentShape = 0;
    zoomLevel = 1;
    ImageZoomLevel = 1;
    filmZoom = "none";
    eraseAllDrawings();
    StepOpt_Click();
    toolColor = 65280;
    LineWidthText->setStyleSheet("background-color: #00ff00");
    forwardMotion = true;
    framerate = 1.0;
    superSkip = 0;
    Image1->setScaledContents(false);
    allowAutoReverse = true;
    filmStripMode = false;
    num = 0;
    convertingColors = false;
    initialized = true;
    fileDrive = Drive1->Drive;

    folderLocked = false;
    acquireInstanceLock("\\VantrelData1");
    if (folderLocked) {
        if (!createAudioRecorder())
            MsgBox("The audio recorder could not be started. Voice recording and the audio "
                   "trigger are not available in this session.",
                   vbOKOnly, vendorProduct, this);
        MarkedOut = false;
        MarkedIn = false;
        SStab->setTabEnabled(0, FilmCanOk);
        ImageAnalysisPanelMenu->menuAction()->setEnabled(FilmCanOk);
        filepath = File1->Path;
        HScroll1->setMaximum(1);
        lastFolder = File1->Path;
        // Only the instance that holds the lock clears what interrupted writes left behind, once
        // the window is up: a folder on a share that does not answer must not hold the start.
        const LeftoverPlaces places{readSetting("3", defaultCaptureFile()), cdStagingFolder,
                                    VideoExplorer::instance().rootdir,
                                    QStringList(s.recentFiles.begin(), s.recentFiles.end())};
        QTimer::singleShot(0, this, [this, places] { clearLeftoversInBackground(places); });
    } else {
        becomeSecondInstance();
    }

    Pause->setEnabled(true);
    unsetCursor();
    setupControlsForTab();
    UserCodec = s.preferredCodec;
    if (s.firstRun) {
        writeSetting("firstRun", "0");
        RecFilename_Change();
    }
    // Settings that are neither read nor saved this time are said once, when the window is up.
    if (const QString refusal = settingsFileRefusal(); !refusal.isEmpty())
        showNotice(refusal, vbOKOnly | vbExclamation, vendorProduct, this);
    returnMemoryWhileIdle(this, [this] {
        return !playing && !lessonActive && !VideoCapX2[0]->Capturing() && !VideoCapX2[1]->Capturing();
    });
}

void form1::becomeSecondInstance()
{
    File1->Path = driveRoot();
    lastFolder = File1->Path;
    MsgBox("Another analyzer is running. You may only use the Video Analysis panel.", vbOKOnly,
           vendorProduct, this);
    Option1[0]->setEnabled(false);
    Option1[2]->setEnabled(false);
    SStab->setTabEnabled(2, false);
    CaptureMenu->setEnabled(false);
    FilmCanOk = false;
    FilmCanFrame->setEnabled(false);
}

void form1::showSplash()
{
    frmSplash splash(this);
    // Under test hooks nothing waits for a person: the splash closes at its first chance.
    if (serviceHooks())
        splash.Timer1->setInterval(0);
    splash.exec();
}

void form1::applyIcon()
{
    // The later file that loads wins; none that loads keeps the built-in icon.
    QIcon icon = builtInIcon();
    for (const QString& file : {execpath + "/icon.ico", nativePath("c:\\program files\\vantrel\\kestrova.ico")}) {
        const QPixmap picture(file);
        if (!picture.isNull())
            icon = QIcon(picture);
    }
    setWindowIcon(icon);
}

void form1::enableAdvancedControls()
{
    AudioTrigger->setEnabled(true);
    BrowseOrNot->setChecked(readAsTruth(readSetting("useBrowser", "True"), false));
    for (QWidget* w : std::initializer_list<QWidget*>{FilmstripButton, KiteTailLengthText, KiteTailScrollBar, kiteTailOpt})
        w->setEnabled(true);
    FilmStripMenu->setEnabled(true);
}

void form1::acquireInstanceLock(const QString& folder)
{
    // Making and pointing at the folder may fail; the lock below then fails as well.
    const QString dataFolder = nativePath(folder);
    QDir().mkpath(dataFolder);
    Dir->Path = dataFolder;
    File1->Path = Dir->Path;

    if (!QDir::setCurrent(dataFolder))
        return;
    if (!instanceLock_.acquire(dataFolder + "/lockfile.txt"))
        return;
    folderLocked = true;
}

void form1::clearLeftoversInBackground(const LeftoverPlaces& places)
{
    if (unloading || !folderLocked)
        return;
    leftoverClearing_ = std::make_unique<LeftoverClearing>(places, leftoverStep);
    connect(leftoverClearing_.get(), &LeftoverClearing::recovering, this, &form1::showRecovery);
    connect(leftoverClearing_.get(), &LeftoverClearing::finished, this, [this](const QString& recovered) {
        endRecoveryDialog();
        // The coach may be recording or in a lesson by now: the message waits for no answer.
        if (!recovered.isEmpty())
            showNotice(recovered, vbOKOnly, vendorProduct, this);
    });
}

// A recovery that takes longer than a second shows its progress; a kill during it loses
// nothing, so there is no Cancel.
void form1::showRecovery(const QString& fileName, int percent)
{
    const QString label = "Recovering " + fileName;
    if (recoveryDialog_ && recoveryDialog_->labelText() != label)
        endRecoveryDialog();
    if (percent >= 100) {
        endRecoveryDialog();
        return;
    }
    if (!recoveryDialog_) {
        recoveryDialog_ = new QProgressDialog(label, QString(), 0, 100, this);
        recoveryDialog_->setObjectName("recoveryProgress");
        recoveryDialog_->setWindowTitle(vendorProduct);
        recoveryDialog_->setCancelButton(nullptr);
        recoveryDialog_->setAutoReset(false);
        recoveryDialog_->setAutoClose(false);
        recoveryDialog_->setMinimumDuration(1000);
        recoveryDialog_->setValue(0);
    }
    recoveryDialog_->setValue(percent);
}

void form1::endRecoveryDialog()
{
    delete recoveryDialog_;
}

void form1::refreshCaption()
{
    setWindowTitle(aboutForm()->lblTitle->text() + " : " + currentStudent);
    Tag = windowTitle();
}

} // namespace kestrova
