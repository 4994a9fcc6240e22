// Opening a video in the left player: the frame model, the slider range and marks, and the
// clip lists that name the video to open.
#include "app/form1.h"

#include "app/panelholder.h"
#include "app/pathhelpers.h"
#include "app/product.h"
#include "app/screenfit.h"
#include "app/services.h"
#include "app/twips.h"
#include "controls/videocapx.h"
#include "drawing/textform.h"
#include "export/bmporjpg.h"
#include "player/cliplistwindow.h"
#include "player/framemodel.h"
#include "player/positionslider.h"

#include <QLineEdit>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace kestrova {

namespace {

QString codecMessage()
{
    return "You are missing a Codec that is preventing Kestrova from playing your video.\n"
           "You simply have to install a Free codec. Go to http://" + kPublisherWebHost
        + "/codecs for further details";
}

// What the coach is told of a file that shows no video: what the file is; the codec message only
// for a video whose pictures cannot be decoded.
QString openFailureText(VideoFileProblem problem, const QString& fileName)
{
    switch (problem) {
    case VideoFileProblem::Missing:
        return "This file cannot be found:\n" + fileName;
    case VideoFileProblem::NotAFile:
    case VideoFileProblem::NotAVideo:
        return "This is not a video file, so Kestrova cannot open it:\n" + fileName;
    case VideoFileProblem::Empty:
        return "This file is empty: it holds no video.\n" + fileName;
    case VideoFileProblem::None:
    case VideoFileProblem::Undecodable:
        break;
    }
    return codecMessage();
}

} // namespace

void form1::Start(QString& fileName, VideoOpening opening)
{
    if (opening == VideoOpening::NewVideo)
        endMeasuresOfLastVideo();
    clearClipList();
    ClipList->hide();
    const bool clipList = isClipListName(fileName);
    logActive = false;
    if (clipList && !readClipListInto(fileName)) {
        // As a video that cannot be opened: nothing stays shown under a cleared name.
        MsgBox("This clip list cannot be read:\n" + fileName, vbOKOnly | vbExclamation, vendorProduct, this);
        VideoCapX1->CloseFile();
        lastVideoFile.clear();
        foldername->clear();
        return;
    }

    OpenRight->menuAction()->setEnabled(true);
    VideoCapX1->show();
    forwardMotion = true;
    player2selected = false;
    Slider1->Tag = "0";
    VideoCapX1->setAudioDeviceIndex(defaultaudiodevice);
    VideoCapX1->OpenFile(fileName);
    applySoundSetting();
    VideoCapX1->setUseVmr9(0);
    VideoCapX1->SetRate(1.0);
    vcxRate = 1.0;
    VideoCapX1->setProcessingMode(dontusefilter->isChecked() ? 0 : 1);
    VideoCapX1->setDeinterlace(deinterlace->isChecked() ? 1 : 0);

    const FrameModel m = computeFrameModel(VideoCapX1->FrameCount(), VideoCapX1->DurationMs(), converting60);
    numframes = m.numframes;
    HadToHack = m.HadToHack;
    useStep = m.useStep;
    trim->setEnabled(m.trimEnabled);
    if (!m.valid) {
        if (logActive) {
            // The list was read; its video is what cannot be shown.
            MsgBox("The video named in this clip list cannot be opened:\n" + fileName, vbOKOnly | vbExclamation,
                   vendorProduct, this);
            VideoCapX1->CloseFile();
            lastVideoFile.clear();
            foldername->clear();
            logActive = false;
            ClipList->hide();
        } else {
            showOpenFailure(fileName);
        }
        return;
    }
    frameLenMS = m.frameLenMS;
    video_framerate = m.video_framerate;
    bmporjpg::instance()->newframeratetxt->setText(QString::number(video_framerate));

    lastVideoFile = fileName;
    openedVideo = fileIdentity(fileName);
    foldername->setText(fileNameOf(fileName));
    foldername->adjustSize();
    ex_timer->setInterval(openTimerInterval(frameLenMS));
    if (!dontusefilter->isChecked() && !logActive)
        decreasePlaybackRate();
    showPlayerSpeed();
    SStab->setTabEnabled(0, FilmCanOk);
    ImageAnalysisPanelMenu->menuAction()->setEnabled(FilmCanOk);
    VideoCapX1->Play();
    VideoCapX1->Pause();
    VideoCapX1->SeekToMs(0);

    // The layer reports the true size of every file, portrait ones included.
    VideoCapX1->GetVideoSize(playerVideoWidth, playerVideoHeight);
    origVidWidth = playerVideoWidth;
    origVidHeight = playerVideoHeight;
    deinterlace->setChecked(deinterlaceAtOpen(origVidWidth));
    deinterlace_Click();

    VideoCapX1->setWidth(toTwips(int(playerVideoWidth)));
    VideoCapX1->setHeight(toTwips(int(playerVideoHeight)));
    Image1->resize(VideoCapX1->size());
    sizeOverlayCanvas();
    VideoCapX1->show();
    Slider1->setValue(0);

    videolength = VideoCapX1->DurationMs();
    if (videolength == 0) {
        MsgBox("No video frames found!", vbOKOnly | vbCritical, vendorProduct, this);
        VideoCapX1->CloseFile();
        lastVideoFile.clear();
        foldername->clear();
        return;
    }

    const bool selectionWasOn = Slider1->selectRange();
    const OpenRange r = rangeAtOpen(numframes, converting60, selectionWasOn, markin, markout, dualGap);
    Slider1->setMaximum(r.sliderMax);
    markin = r.markin;
    markout = r.markout;
    if (!selectionWasOn) {
        Slider1->setValue(0);
        Slider1->setPageStep(r.largeChange);
        if (r.seekToMarkin)
            VideoCapX1->SeekToMs(markin * frameLenMS);
    }
    const SliderSelection sel = selectionOf(markin, markout);
    Slider1->setSelStart(sel.selStart);
    Slider1->setSelLength(sel.selLength);
    Slider1->setSelectRange(true);
    setRangeImage(r.picture);
    Slider1->setValue(markToSlider(markin, Slider1->maximum()));
    VideoCapX1->SeekToMs(Slider1->value() * frameLenMS);

    if (AutoSeekMenu->isChecked()) {
        if (const auto p = autoSeekStart(Slider1->maximum(), frameLenMS, AutoSeekTime)) {
            Slider1->setValue(*p);
            AutoReverse_Click();
            Slider1_Scroll();
        }
    }
    imagereset_Click();
    if (logActive) {
        placeClipList();
        currentLogClip = -1;
        nextClip();
    }
    if (HadToHack) {
        Sound->setChecked(false);
        Sound_Click();
    }
    updatePosition();
    updateStopwatchText();   // the time of this video's own first frame shown, not the last one's
    // Whichever road opened the video (File > Open, an export, a trim, a swap), the arrow keys
    // step it at once.
    focusPositionSlider();
}

void form1::showOpenFailure(const QString& fileName)
{
    Beep();
    const VideoFileProblem problem = VideoCapX1->OpenProblem();
    const bool codec = problem == VideoFileProblem::Undecodable || problem == VideoFileProblem::None;
    MsgBox(openFailureText(problem, fileName), codec ? vbOKOnly : vbOKOnly | vbExclamation, QString(), this);
    VideoCapX1->CloseFile();
    lastVideoFile.clear();
    foldername->clear();
}

void form1::loadNewFile()
{
    if (dlg.FileName.isEmpty())
        return;
    somethingchanged = true;
    if (!MagicMirrorMenu->isChecked())
        eraseAllDrawings();
    imagereset_Click();
    Image1->setScaledContents(false);
    ImageZoomLevel = 1;
    SStab->setTabEnabled(0, false);
    ImageAnalysisPanelMenu->menuAction()->setEnabled(false);
    filmStripMode = false;
    Slider1->setSelectRange(false);
    resetCanisterSelection();
    clearKiteTail();
    clearFilmCanister();
    QString fileName = dlg.FileName;
    Start(fileName, VideoOpening::NewVideo);
    addRecentFile(dlg.FileName);
    if (VideoCapX3->Visible()) {
        Slider3->setValue(0);
        layoutNudgeBar();
        if (vcxRate == 1.0)
            decreasePlaybackRate();
    }
}

// Reads the clip list at fileName; on success fileName becomes the video it names.
bool form1::readClipListInto(QString& fileName)
{
    const ClipListFile list = readClipListFile(fileName);
    if (!list.ok())
        return false;
    fileName = list.videoPath;
    for (int i = 0; i < list.lines.size(); ++i)
        clipListLines[i] = list.lines[i];
    clipListForm = list.form;
    logActive = true;
    currentLogClip = 0;
    ClipList->setWindowTitle("Clip List for " + list.videoPath);
    ClipList->List1->clear();
    ClipList->List1->addItems(clipListItems(list.lines));
    ClipList->ShowText->setChecked(false);   // every opening starts without the clip text
    ClipList->show();
    return true;
}

void form1::clearClipList()
{
    for (int i = 0; i < kMaxClipLines; ++i)
        clipListLines[i].clear();
    currentLogClip = -1;
}

void form1::nextClip()
{
    const QStringList lines(clipListLines.begin(), clipListLines.begin() + kMaxClipLines);
    if (const auto n = nextClipIndex(lines, currentLogClip)) {
        currentLogClip = *n;
        setLogSelection(*n);
    }
}

// Applies clip line `clip`: its marks become the slider's selection, the player goes to Mark In,
// and its text shows over the video while the clip list is shown with "Show Text on Video"
// ticked. A line index outside the list (nothing selected) keeps the marks and shows no text.
void form1::setLogSelection(int clip)
{
    const bool wasPlaying = playing;
    if (wasPlaying)
        playStopVideo();
    const bool listed = clip >= 0 && clip < kMaxClipLines;
    const ClipRecord c = listed ? clipRecord(clipListLines[clip], clipListForm, clip, Slider1->maximum()) : ClipRecord{};
    markin = c.markin.value_or(markin);
    markout = c.markout.value_or(markout);
    const bool showText = ClipList->isVisible() && ClipList->ShowText->isChecked();
    clipTextShown = showText ? c.text : QString();
    TextForm::setText(textForm()->AngleText, clipTextShown);
    Slider1->setSelectRange(false);
    const SliderSelection sel = selectionOf(markin, markout);
    Slider1->setSelStart(sel.selStart);
    Slider1->setSelLength(sel.selLength);
    Slider1->setValue(markToSlider(markin, Slider1->maximum()));
    Slider1->setSelectRange(true);
    Slider1_Scroll();
    if (wasPlaying)
        playStopVideo();
}

// The list goes beside the picture as it is now shown (both players in a comparison), so it
// covers neither the clip text, the menu bar nor the toolbar.
void form1::placeClipList()
{
    QRect picture(VideoCapX1->mapToGlobal(QPoint(0, 0)), VideoCapX1->size());
    if (VideoCapX3->Visible())
        picture |= QRect(VideoCapX3->mapToGlobal(QPoint(0, 0)), VideoCapX3->size());
    picture &= QRect(videoFrame->mapToGlobal(QPoint(0, 0)), videoFrame->size());
    const QMargins frame = expectedFrame(ClipList);
    const QRect outer = clipListPlace(picture, ClipListWindow::designSize().grownBy(frame), screen()->availableGeometry());
    ClipList->move(outer.topLeft());
    ClipList->resize(outer.size().shrunkBy(frame));
}

// The clip text goes with its list; whatever else the text box holds by now stays.
void form1::clearClipText()
{
    if (!clipTextShown.isEmpty() && textForm()->AngleText->text() == clipTextShown)
        TextForm::setText(textForm()->AngleText, QString());
    clipTextShown.clear();
}

} // namespace kestrova
