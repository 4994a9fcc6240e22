// The bowling tools on the main window: ball speed and the RPM dashboard, the start of the axis
// rotation tool, and the tracker hand-off, which writes the marked range as JPG pictures into
// the tracker's working folder and then starts the tracker tool.
#include "app/form1.h"

#include "app/pictureform.h"
#include "app/services.h"
#include "app/vbcompat.h"
#include "drawing/speedform.h"
#include "export/bmporjpg.h"
#include "export/exportnames.h"
#include "export/exportrun.h"
#include "lessons/moviemaker.h"
#include "sports/bowlingdash.h"
#include "sports/bowlingspeed.h"
#include "sports/bowlingtools.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kestrova {

void form1::Speed_Click(int index)
{
    if (playing) {
        Pause_Click();
        Pause->setIcon(pictureForm()->PlayImage);
    }
    if (index == 0) {
        const BowlingResult speed = justBallSpeed(MarkedOut, markin, markout, frameLenMS);
        if (!speed.refusal.isEmpty()) {
            MsgBox(speed.refusal, vbOKOnly, QString(), this);
            return;
        }
        speedmsgForm()->pitchspeed->setText(speed.caption);
        speedmsgForm()->exec();
    } else {
        if (!MarkedIn) {
            MsgBox(kBowlingRpmNeedsMarkIn, vbOKOnly, QString(), this);
            return;
        }
        bowlingdash::instance(*this)->showModal();
    }
    if (SaveSpeedInfo) {
        showCanisterAtPlayerFrame();
        SaveSpeedInfo = false;
    }
}

void form1::axisrotation_Click()
{
    startBowlingTool(kAxisRotationProgram, kAxisToolMissing);
}

void form1::Bowlingballtracker_Click()
{
    if (!MarkedOut) {
        MsgBox(kTrackerNeedsMarks, vbOKOnly, QString(), this);
        return;
    }
    const QString programFolder = execpath;
    bool raisedSkip = false;
    exportTrackerPictures(raisedSkip);

    // The ending, after a finished export as after a cancel or a folder that could not be
    // prepared: the forced choices go, the skip rate comes back, and the tool starts.
    endExport();
    bmporjpg::instance()->clearTargetAndPictureType();
    if (raisedSkip)
        FilmSkip->setText("1");
    startBowlingTool(kBowlingTrackerProgram, kTrackerToolMissing);
    QDir::setCurrent(programFolder);
}

void form1::exportTrackerPictures(bool& raisedSkip)
{
    extractingVideo = false;
    if (playing)
        Pause_Click();
    if (dontusefilter->isChecked())
        dontusefilter->setChecked(false);   // its handler brings back the mode overlays work in
    moveToExportStart();

    bmporjpg* options = bmporjpg::instance();
    options->PictureSequence->setChecked(true);
    options->JPG->setChecked(true);
    const QString folder = trackerWorkingFolder();
    if (!prepareTrackerFolder(folder))
        return;
    options->presetFrameRate(video_framerate);
    options->ExportWithSkip->setChecked(true);
    if (readAsNumber(FilmSkip->text()) == 1) {
        FilmSkip->setText("5");
        raisedSkip = true;
    }

    MovieMaker::setOwner(this);
    FrameExportSetup setup;
    setup.refuseWmv = false;
    setup.size = bmporjpg::parseSizeItem(kTrackerPictureSize);
    setup.pictureFolder = folder;
    setup.jpgRoot = jpgRootName(QString(), dlg.FileName.isEmpty() ? lastVideoFile : dlg.FileName);
    setup.rememberFolder = true;
    frameByFrameRun(setup);
}

} // namespace kestrova
