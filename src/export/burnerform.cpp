/*
 * Collects the files for a lesson disc, copies them into a staging folder and writes them to a
 * recordable drive or an ISO image; it can also convert one listed file for uploading. BurnerForm
 * holds the burner object and the flags that must survive the window, and creates BurnerFormWindow
 * on first request. Showing the window adds the staging folder's files to List1, which copying,
 * size totals and burning all read. Burning copies first and writes second, because the disc is
 * built from the staging copies. The staging path and drive flag live in form1 and are refreshed
 * by QueryCD.
 */
#include "export/burnerform.h"

#include "app/form1.h"
#include "app/msgform.h"
#include "app/namedwidgets.h"
#include "app/pathhelpers.h"
#include "app/paths.h"
#include "app/product.h"
#include "app/screenfit.h"
#include "app/services.h"
#include "app/shellops.h"
#include "controls/videocapx.h"
#include "export/uploadconversion.h"
#include "export/videoexplorer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include <memory>

namespace kestrova {

namespace {

// Capacities are plain bytes, while the size label divides by 1048576, so the CD limit appears
// there as 667.57 MB and the DVD limit as 3814.7 MB. The DVD figure does not fit a 32-bit int,
// hence qint64.
constexpr qint64 kCdCapacity = 700000000;
constexpr qint64 kDvdCapacity = 4000000000;

QString makerAddress(const QString& path) { return "http://" + kPublisherWebHost + path; }

// The files a folder lists for the disc: normal, archive and read-only ones, not hidden ones.
QStringList folderFiles(const QString& folder)
{
    // QDir takes an empty path as the current directory, whose files would otherwise end up in the
    // list.
    if (folder.isEmpty())
        return {};
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// ----- the public state -------------------------------------------------------------------

void BurnerForm::QueryCD(form1& main)
{
    // A burner that has already found a drive is kept. The lines below use burner unconditionally,
    // so cdAvailable may be true on entry only if a burner exists.
    if (!main.cdAvailable) {
        burner = std::make_unique<cSimpleCDBurner>();
        burner->Initialise(&main);
    }
    main.cdStagingFolder = burner->BurnStagingAreaFolder();
    main.cdAvailable = burner->HasRecordableDrive();
}

void BurnerForm::clearList()
{
    if (window_) {
        window_->List1->clear();
        window_->updateDataSize();
    }
}

BurnerFormWindow* BurnerForm::window(form1& main)
{
    // window_ is a QPointer and turns null when the window is destroyed, by unload, by
    // Command2_Click or with its owner, so the next request builds and loads a new one.
    if (!window_) {
        window_ = new BurnerFormWindow(main, &main);
        window_->Form_Load();
    }
    return window_;
}

// Deleting is harmless when no window is loaded, as the pointer is then null.
void BurnerForm::unload() { delete window_.data(); }

// ----- the window -------------------------------------------------------------------------

BurnerFormWindow::BurnerFormWindow(form1& main, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), main_(main)
{
    setObjectName("BurnerForm");
    setWindowTitle("CD/DVD Disc Burning");
    setFixedSize(toPixels(12645), toPixels(4740));
    setAutoFillBackground(true);
    setBackColor(this, colorFromBgr(0x808080));
    buildControls();
}

void BurnerFormWindow::buildControls()
{
    auto* title = placed(new QLabel("CD Burner File Manager", this), "Label1", 120, 60, 12405, 420);
    title->setAlignment(Qt::AlignCenter);
    QFont big("MS Sans Serif");
    big.setPointSizeF(13.5);
    title->setFont(big);

    auto* white = placed(new QWidget(this), "Picture1", 120, 540, 12405, 4080);
    white->setAutoFillBackground(true);
    setBackColor(white, Qt::white);
    buttonPanel = placed(new QWidget(white), "Frame1", 0, 0, 12405, 4080);
    List1 = placed(new QListWidget(buttonPanel), "List1", 60, 60, 12285, 3420);

    QFont small("Tahoma");
    small.setPointSizeF(6.75);
    emailvideo = pushButton(buttonPanel, "emailvideo", "Email Lesson(Beta)",
                            "Email Lesson through Kestrova! directly. Try it Out!", 60, 3600, 1455, 375);
    Email_Upload = pushButton(buttonPanel, "Email_Upload", "Upload Video(Beta)",
                              "Upload Lesson to our server for your client to view or download. Try it Out!", 1575, 3600,
                              1455, 375);
    emailvideo->setFont(small);
    Email_Upload->setFont(small);
    Command2 = pushButton(buttonPanel, "Command2", "Save Lesson", {}, 3090, 3600, 1215, 375);
    Explore = pushButton(buttonPanel, "Explore", "Explore", {}, 4365, 3600, 1215, 375);
    cmdaddfile = pushButton(buttonPanel, "cmdaddfile", "Add", {}, 5640, 3600, 1215, 375);
    cmdDel = pushButton(buttonPanel, "cmdDel", "Remove", {}, 6915, 3600, 1215, 375);
    Command3 = pushButton(buttonPanel, "Command3", "Burn!", {}, 8190, 3600, 1215, 375);
    Command3->setStyleSheet("QPushButton { background-color: " + colorFromBgr(0x00FFFF).name() + "; }");
    dataSizeText = placed(new QLabel(buttonPanel), "dataSizeText", 9465, 3600, 1575, 375);
    dataSizeText->setAlignment(Qt::AlignCenter);
    dataSizeText->setAutoFillBackground(true);
    setBackColor(dataSizeText, Qt::white);
    Command1 = pushButton(buttonPanel, "Command1", "Close", {}, 11100, 3600, 1215, 375);

    // Below the visible height: never shown.
    auto* media = placed(new QGroupBox("Media Type", this), "Frame2", 120, 5580, 2415, 615);
    ItsACD = placed(new QRadioButton("CD", media), "ItsACD", 120, 240, 900, 255);
    ItsADVD = placed(new QRadioButton("DVD", media), "ItsADVD", 1200, 240, 900, 255);
    // Checked before the signals are connected, so building the window does not trigger a size
    // update.
    ItsACD->setChecked(true);
    DidBurn = placed(new QCheckBox(this), "DidBurn", 2760, 6030, 255, 255);

    // Switching the medium toggles both buttons; reacting just to the one turned on recomputes
    // once per switch.
    connect(ItsACD, &QRadioButton::toggled, this, [this](bool on) { if (on) updateDataSize(); });
    connect(ItsADVD, &QRadioButton::toggled, this, [this](bool on) { if (on) updateDataSize(); });
    // Copies the tick into BurnerForm, where it can still be read after this window and its check
    // box are gone.
    connect(DidBurn, &QCheckBox::toggled, this, [](bool on) { BurnerForm::instance().DidBurnTicked = on; });
    connect(emailvideo, &QPushButton::clicked, this, &BurnerFormWindow::emailvideo_Click);
    connect(Email_Upload, &QPushButton::clicked, this, &BurnerFormWindow::Email_Upload_Click);
    connect(Command2, &QPushButton::clicked, this, &BurnerFormWindow::Command2_Click);
    connect(Explore, &QPushButton::clicked, this, &BurnerFormWindow::Explore_Click);
    connect(cmdaddfile, &QPushButton::clicked, this, &BurnerFormWindow::cmdaddfile_Click);
    connect(cmdDel, &QPushButton::clicked, this, &BurnerFormWindow::cmdDel_Click);
    connect(Command3, &QPushButton::clicked, this, &BurnerFormWindow::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &BurnerFormWindow::Command1_Click);
}

void BurnerFormWindow::Form_Load()
{
    setWindowIcon(main_.windowIcon());
    BurnerForm::instance().QueryCD(main_);
}

void BurnerFormWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    keepOnScreen(this);   // centred on a main window near an edge, it would leave the screen
    Form_Activate();
}

void BurnerFormWindow::Form_Activate()
{
    setControlsEnabled(true);
    const QString folder = main_.cdStagingFolder;
    // Runs at every showing. Entries added by hand stay, and staging files already listed are
    // skipped by addFileToList, so repeated showings do not double them.
    for (const QString& name : folderFiles(folder))
        addFileToList(folder + "/" + name);
    updateDataSize();
    setControlsEnabled(true);
}

void BurnerFormWindow::addFileToList(const QString& path)
{
    // Duplicates are recognised by the exact path text, so two spellings of one path make two
    // entries.
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->text() == path)
            return;
    List1->addItem(path);
    updateDataSize();
}

QString BurnerFormWindow::sizeText(qint64 bytes)
{
    if (bytes == 0)
        return {};
    // The pattern can leave out the point for whole numbers, so it is added below. For example,
    // 1572864 bytes give 1.5 and "1.5 MB", while 2097152 bytes give 2 and "2. MB".
    QString text = formatPattern(double(bytes) / 1048576.0, "####.##");
    if (!text.contains('.'))
        text += '.';
    return text + " MB";
}

void BurnerFormWindow::updateDataSize()
{
    dataSize = 0;
    for (int i = 0; i < List1->count(); ++i) {
        const QString entry = List1->item(i)->text();
        const QFileInfo file(entry);
        // Entries ending in a separator and files that no longer exist count as nothing but stay
        // in the list.
        if (!entry.endsWith('/') && !entry.endsWith('\\') && file.isFile())
            dataSize += file.size();
    }
    dataSizeText->setText(sizeText(dataSize));
    const qint64 capacity = ItsADVD->isChecked() ? kDvdCapacity : kCdCapacity;
    // The label turns red once the total exceeds the chosen medium; exactly 700000000 bytes on a
    // CD stays white. This is a display alone: burning does not consult it.
    setBackColor(dataSizeText, dataSize > capacity ? colorFromBgr(0x0000FF) : colorFromBgr(0xFFFFFF));
}

void BurnerFormWindow::setControlsEnabled(bool enabled)
{
    buttonPanel->setEnabled(enabled);
    // The button is created as "Save Lesson"; the first enabling, at the latest when the window is
    // shown, renames it, and disabling does not rename it back.
    if (enabled)
        Command2->setText("Close");
}

void BurnerFormWindow::cmdaddfile_Click()
{
    for (const QString& file : GetOpenFileNames("Open", QString(), "All File (*.*)|*.*", this))
        addFileToList(file);
}

void BurnerFormWindow::cmdDel_Click()
{
    const int index = List1->currentRow();
    // takeItem hands the item over to the caller, which must delete it.
    if (index != -1)
        delete List1->takeItem(index);
    // Selects the entry that moved up into the gap, so repeated clicks remove successive files.
    // With three entries, removing row 1 leaves two and selects row 1 again; removing row 2 leaves
    // no row 2, so nothing is selected.
    List1->setCurrentRow(List1->count() > index && index >= 0 ? index : -1);
    if (List1->count() == 0)
        dataSize = 0;
    updateDataSize();
}

void BurnerFormWindow::Command1_Click() { hide(); }

void BurnerFormWindow::Command2_Click()
{
    hide();
    // This runs inside the click of a button the window owns, so deletion waits for the event
    // loop. BurnerForm counts the window as loaded until then.
    deleteLater();
}

void BurnerFormWindow::Explore_Click() { openFolder(main_.cdStagingFolder); }

void BurnerFormWindow::Command3_Click()
{
    const QString prompt = "Please allow the CD Writing Wizard to complete before returning to " + main_.vendorProduct
                           + ".\nPress OK when you are ready to start the CD Writing Wizard.";
    if (MsgBox(prompt, vbOKCancel | vbInformation, "Important: Allow the CD Writing Wizard to Finish", this) != vbOK)
        return;
    // Copying must come first: writeDisc takes up just those files whose copy is found in the
    // staging folder, and it needs the burner object that copying creates when there is none.
    copyFilesToStagingArea();
    writeDisc();
}

void BurnerFormWindow::copyFilesToStagingArea()
{
    BurnerForm& state = BurnerForm::instance();
    if (!state.burner)
        state.QueryCD(main_);
    const QString staging = state.burner->BurnStagingAreaFolder();
    setControlsEnabled(false);
    QDir().mkpath(staging);
    // processEvents below may run handlers that hide or destroy this window, so this pointer is
    // tested before members are used again. Hiding the window stops the copying after the current
    // file.
    QPointer<BurnerFormWindow> alive(this);
    for (int i = 0; alive && i < List1->count(); ++i) {
        const QString entry = List1->item(i)->text();
        // Files listed from the staging folder itself are already in place and must not be copied
        // onto themselves.
        if (folderOf(entry) != staging)
            copyFiles(entry, staging + "/" + fileNameOf(entry));
        QApplication::processEvents();
        if (!alive || !isVisible())
            break;
    }
    if (alive)
        setControlsEnabled(true);
}

// The staging folder's copies of the listed files: what goes onto the disc, and nothing else.
QStringList BurnerFormWindow::discFiles(const QString& staging) const
{
    QStringList files;
    for (int i = 0; i < List1->count(); ++i) {
        // The copy is found by file name alone, so two listed files of the same name from
        // different folders share one staging path; the contains test keeps that path from being
        // mapped twice.
        const QString copy = staging + "/" + fileNameOf(List1->item(i)->text());
        if (QFileInfo(copy).isFile() && !files.contains(copy))
            files << copy;
    }
    return files;
}

// Writes the listed files to the recordable drive, or, with none, into an ISO image file when
// the user wants one; an empty list writes nothing. xorriso's complaints reach the user. DidBurn
// is ticked only when the disc or the image was written.
void BurnerFormWindow::writeDisc()
{
    BurnerForm& state = BurnerForm::instance();
    // Needs an existing burner; copyFilesToStagingArea has seen to that by the time Command3_Click
    // gets here.
    const cSimpleCDBurner& burner = *state.burner;
    const QString staging = burner.BurnStagingAreaFolder();
    const QStringList files = discFiles(staging);
    if (files.isEmpty()) {
        MsgBox("There is nothing to burn. Add the lesson files to the list first.", vbOKOnly | vbExclamation,
               main_.vendorProduct, this);
        return;
    }
    // From here on an empty drive means image mode: it selects the arguments, the texts and
    // whether imageWritten is set.
    const QString drive = burner.recordableDrive();
    QString image;
    if (drive.isEmpty()) {
        if (MsgBox("No recordable CD or DVD drive was found.\nDo you want to save the disc as an ISO image file instead?",
                   vbYesNo | vbQuestion, main_.vendorProduct, this) != vbYes)
            return;
        image = GetSaveFileName("Save the disc image", staging + ".iso", "Disc images|*.iso", this, "iso");
        if (image.isEmpty())
            return;
        QFile::remove(image);   // xorriso would add a session to an image that is there
    }
    MsgForm& progress = *main_.msgForm();
    progress.Label1->setText(drive.isEmpty() ? "Writing the disc image..." : "Writing the disc...");
    const DiscWriteResult result = runXorriso(
        drive.isEmpty() ? burnToImageArguments(files, image) : burnToDriveArguments(files, drive), progress);
    switch (result.state) {
    case DiscWriteResult::Written:
        DidBurn->setChecked(true);
        // Once set, the flag stays set: a later burn to a real drive does not clear it.
        state.imageWritten = state.imageWritten || drive.isEmpty();
        MsgBox(drive.isEmpty() ? "The disc image has been saved as " + image + "." : "The disc has been written.",
               vbOKOnly | vbInformation, main_.vendorProduct, this);
        break;
    case DiscWriteResult::Cancelled:
        // A cancelled run can leave a partial image behind. When burning to a drive, image is
        // empty and there is no file to remove.
        if (!image.isEmpty())
            QFile::remove(image);
        break;
    case DiscWriteResult::Failed:
        MsgBox("The disc could not be written.\n" + result.messages, vbOKOnly | vbCritical, main_.vendorProduct, this);
        break;
    }
}

// The library root must exist before the upload folder is made inside it.
bool BurnerFormWindow::libraryRootReady()
{
    // mkpath in the callers creates missing parents as well, so without this test a wrong root
    // would silently come into being as a new folder.
    const QString root = nativePath(VideoExplorer::instance().rootdir);
    if (QFileInfo(root).isDir())
        return true;
    MsgBox("The video library folder " + root + " cannot be found.\nChoose the library's root folder in the video library first.",
           vbOKOnly | vbExclamation, main_.vendorProduct, this);
    return false;
}

void BurnerFormWindow::emailvideo_Click()
{
    if (!libraryRootReady())
        return;
    const QString folder = uploadFolder(VideoExplorer::instance().rootdir);
    QDir().mkpath(folder);
    // Leaves a shortcut to the staging folder in the upload folder, then opens the web page; no
    // file is sent from here.
    createShortcut(main_.cdStagingFolder, folder, "LessonShortCut", QString(), 7, 1);
    openWebAddress(makerAddress("/cgi-bin/emailvideo/emailvideo.cgi"));
}

void BurnerFormWindow::Email_Upload_Click()
{
    // The checks run from cheap to costly: a selected entry, the library root, then the three
    // tools. Conversion starts only when all of them pass.
    const int index = List1->currentRow();
    if (index == -1) {
        MsgBox("A File has not been chosen, please click on a file!", vbOKOnly, QString(), this);
        return;
    }
    if (!libraryRootReady())
        return;
    const QString folder = uploadFolder(VideoExplorer::instance().rootdir);
    QDir().mkpath(folder);
    const QString source = List1->item(index)->text();
    const QString handbrake = findTool("HandBrakeCLI");
    const QString ffmpeg = findTool("ffmpeg");
    // ffprobe checks the copies made.
    if (handbrake.isEmpty() || ffmpeg.isEmpty() || findTool("ffprobe").isEmpty()) {
        MsgBox("The Email Feature is not installed, please go to http://" + kPublisherWebHost + " to download and install",
               vbOKOnly, QString(), this);
        return;
    }
    double duration = 0;
    {
        // The block limits the lifetime of this player: the lesson is closed and the object
        // destroyed before the conversion opens the same file.
        const std::unique_ptr<VideoCapX> lesson(createVideoCapX());
        lesson->OpenFile(source);
        duration = lesson->DurationMs();
        lesson->CloseFile();
    }
    UploadConversion conversion(source, folder, duration, this);
    const UploadConversion::Result made = conversion.run(handbrake, ffmpeg);
    if (made.mp4 && made.webm) {
        MsgBox("Your Video has been converted to MP4, and WEBM to work in most web browsers. After clicking OK a browser "
               "will startup, and you just need to fill out the information and add the files just created. Your files "
               "are located in " + folder, vbOKOnly, QString(), this);
    } else {
        QStringList failed;
        if (!made.mp4)
            failed << "MP4";
        if (!made.webm)
            failed << "WEBM";
        // If just the MP4 succeeded, failed holds "WEBM" and the text names WEBM as failed and the
        // MP4's folder; if neither did, it reads "MP4 and WEBM" and no location follows.
        QString text = "Your Video could not be converted to " + failed.join(" and ") + ".";
        if (made.mp4 || made.webm)
            text += " The " + QString(made.mp4 ? "MP4" : "WEBM") + " file is located in " + folder;
        MsgBox(text, vbOKOnly | vbExclamation, QString(), this);
        // One finished file is enough to go on to the upload page; with none there is nothing to
        // upload.
        if (!made.mp4 && !made.webm)
            return;
    }
    openWebAddress(makerAddress("/cgi-bin/uploadlessonvideo/uploadlessonvideo.cgi"));
}

} // namespace kestrova
