// The ways a file reaches the left player: File > Open and the open button, a dropped file,
// a camera card's picture folder; pictures go to a picture viewer instead.
#include "app/form1.h"

#include "app/hiddenlists.h"
#include "app/panelholder.h"
#include "app/pathhelpers.h"
#include "app/paths.h"
#include "app/services.h"
#include "capture/setaudiooutput.h"
#include "controls/regularfile.h"
#include "controls/videocapx.h"
#include "drawing/calibrationform.h"
#include "export/exportform.h"
#include "export/libraryfolders.h"
#include "export/videoexplorer.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace kestrova {

namespace {

const QString kOpenTitle = QStringLiteral("Open video file or picture file");
const QString kOpenFilter = QStringLiteral(
    "Video files|*.avi;*.AVI;*.wmv;*.WMV*;*.mov;*.MOV;*.mpg;*.MPG;*.mpeg;*.MPEG;*.vob;*.VOB;*.mod;*.MOD;"
    "*.mp4;*.MP4;*.m4v;*.M4V;*.mts;*.MTS;*.m2ts;*.M2TS;*.asf;*.jpg;*.bmp;*.csv;"
    "|Picture files|*.jpg;*.JPG;*.bmp;*.BMP|All files|*.*");

// The student is named by the last folder of the chosen file, made fit for file names.
QString studentOfFolder(const QString& folder)
{
    QString name = replaceAll(fileNameOf(folder), ":", "-");
    name = replaceAll(name, "\\", "-");
    return replaceAll(name, " ", "_");
}

// What the coach is told of a picture that cannot be shown, with what the file is.
QString unreadablePictureText(const QString& fileName)
{
    QString why;
    switch (fileKindOf(fileName)) {
    case FileKind::Other: why = "it is not a picture file"; break;
    case FileKind::Unreadable: why = "the file cannot be found"; break;
    case FileKind::Regular:
        why = QFileInfo(fileName).size() == 0 ? "the file is empty" : "it is not a JPEG or BMP picture, or it is damaged";
        break;
    }
    return "This picture cannot be read: " + why + ".\n" + fileName;
}

} // namespace

void form1::MnuOpen_Click()
{
    if (SStab->Tab() != 1)
        Option1[1]->setChecked(true);
    if (BrowseOrNot->isChecked()) {
        VideoExplorer& library = VideoExplorer::instance();
        library.filename.clear();
        library.showModal(this);
        if (currentStudent.isEmpty()) {
            currentStudent = library.currentName;
            currentStudentDir = library.dirPath + "/" + currentStudent;
            CommonDialog1.InitDir = currentStudentDir;
            refreshCaption();
        }
        dlg.FileName = library.filename;
        if (dlg.FileName.isEmpty())
            return;
    } else {
        const QString folder = !currentStudentDir.isEmpty() ? currentStudentDir
                                                             : nativePath(VideoExplorer::instance().rootdir);
        dlg.FileName = GetOpenFileName(kOpenTitle, folder, kOpenFilter, this);
        if (dlg.FileName.isEmpty())
            return;
        currentStudentDir = folderOf(dlg.FileName);
        currentStudent = studentOfFolder(currentStudentDir);
        refreshCaption();
    }

    const QString extension = extensionOf(dlg.FileName).toLower();
    if (extension == "jpg" || extension == "bmp") {
        // Each picture has a window of its own, so pictures opened one after the other can be
        // set side by side, and a snapshot does not take their place.
        Export* viewer = newPictureViewer();
        if (viewer->loadPicture(dlg.FileName)) {
            viewer->setWindowTitle("Picture Viewer");
            viewer->show();
        } else {
            delete viewer;
            MsgBox(unreadablePictureText(dlg.FileName), vbOKOnly | vbExclamation, vendorProduct, this);
        }
        dlg.FileName.clear();
        return;
    }
    VideoCapX1->show();
    dualGap = 0;
    if (!loadingCompare) {
        MarkedIn = false;
        MarkedOut = false;
        eraseAllDrawings();
        loadNewFile();
    }
    if (tagmode->isChecked())
        refillTagList();
    // The calibration and the speeds belong to the left video: a comparison video picked here
    // leaves them as they are.
    if (loadingCompare)
        return;
    if (kitetailspeed->isChecked()) {
        kitetailspeed_Click();
        if (KiteTailExists)
            Option1[0]->setChecked(true);
    }
    calibrationForm()->cal.calibrationSet = false;
}

void form1::videoOpenFile_Click()
{
    stopPlayback();
    MarkedIn = false;
    MarkedOut = false;
    MnuOpen_Click();
}

// A drop of several files is ignored; one file becomes the dialog's choice on Video Analysis.
bool form1::takeDroppedFile(const QStringList& files)
{
    if (files.size() != 1)
        return false;
    if (playing)
        Pause_Click();
    dlg.FileName = files.first();
    if (SStab->Tab() != 1)
        Option1[1]->setChecked(true);
    return true;
}

void form1::videoFrame_OLEDragDrop(const QStringList& files)
{
    if (takeDroppedFile(files))
        loadNewFile();
}

void form1::BrowseMemoryStick_Click()
{
    for (const QString& drive : mountedDrives()) {
        const QString dcim = drive + "/DCIM";
        if (!QDir(dcim).exists())
            continue;
        currentStudentDir = dcim;
        const QString previous = Dir->Path;
        Dir->Path = dcim;
        const QStringList folders = QDir(dcim).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (folders.size() == 1)
            currentStudentDir = dcim + "/" + folders.first();
        MnuOpen_Click();
        Dir->Path = previous;
        return;
    }
    MsgBox("No digital camera memory stick was located. You may need to browse for it manually", vbOKOnly,
           vendorProduct, this);
}

void form1::PLAYDVD_Click(int index)
{
    if (index == 1)
        (new setaudiooutput(*this))->showModal(); // deletes itself when closed
    if (index == 2)
        quickSnapshot();
}

bool form1::PlayWAV(const QString& filename, bool sync)
{
    // One sound at a time; a new window makes its own.
    static QPointer<QSoundEffect> sound;
    if (!sound)
        sound = new QSoundEffect(this);
    sound->stop();
    if (filename.isEmpty())
        return true;
    if (!isFile(filename))
        return false;
    sound->setSource(QUrl::fromLocalFile(filename));
    sound->play();
    if (sync) {
        QEventLoop wait;
        connect(sound, &QSoundEffect::playingChanged, &wait, [&] {
            if (!sound->isPlaying())
                wait.quit();
        });
        QTimer::singleShot(60000, &wait, &QEventLoop::quit);
        wait.exec();
    }
    return true;
}

} // namespace kestrova
