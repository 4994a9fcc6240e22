/*
 * Lets the user browse a video library by type, name and view, and leaves the chosen file in
 * fields(), where it outlasts the window. Form_Load prepares a new window once; Form_Activate runs
 * at every show and does the first real fill. Picking a type, a name or a tab leads to
 * refreshTabs, which recounts the files, rewrites the tab captions and refills the current strip.
 * Folder paths are derived from the checked type button, the combo's name and the tab's caption,
 * so these controls must be set before a refresh. OK, a double click and Browse hide the window,
 * which ends its modal loop.
 */
#include "export/videoexplorer.h"

#include "app/hiddenlists.h"
#include "app/pathhelpers.h"
#include "app/services.h"
#include "app/settings.h"
#include "app/twips.h"
#include "controls/drivepaths.h"
#include "controls/thumbnailer.h"
#include "export/librarydialogs.h"
#include "export/libraryfolders.h"
#include "export/mithumbnail.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kestrova {

namespace {

const QString kBrowseTitle = QStringLiteral("Open video file, picture file");
const QString kBrowseDefaultExtension = QStringLiteral("*.avi;*.wmv;*.mov;*.mpg;*.mpeg;*.jpg;*.bmp;*.csv;*.asf");

QString browseFilter()
{
    const QString all = libraryFilePattern() + ";";
    // Captions and patterns alternate between the bars; the first two entries share one pattern
    // list.
    return "All supported files|" + all + "|Video files|" + all
           + "|Picture files|*.jpg;*.bmp|Clip Lists|*.csv|All files|*.*";
}

// Positions and width are in twips, and the height is fixed at 315.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, long left, long top, long width)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    placeTwips(b, left, top, width, 315);
    return b;
}

} // namespace

void VideoExplorer::showModal(QWidget* parent)
{
    window(parent)->exec();
}

VideoExplorerWindow* VideoExplorer::window(QWidget* parent)
{
    // A window that was merely hidden is reused with its type, name and tab; parent counts just
    // for the call that builds one.
    if (!window_) {
        window_ = new VideoExplorerWindow(parent);
        window_->Form_Load();
    }
    return window_;
}

VideoExplorerWindow::VideoExplorerWindow(QWidget* owner) : QDialog(owner)
{
    setObjectName("VideoExplorer");
    setWindowTitle("Video File Explorer");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(toPixels(9825), toPixels(6555));
    setStyleSheet("QDialog#VideoExplorer { background: white; }");
    buildControls();
}

void VideoExplorerWindow::buildControls()
{
    // The group is exclusive by default, so checking one type unchecks the other and typeFolder()
    // can decide by looking at VideoType[0] alone.
    auto* group = new QButtonGroup(this);
    const char* typeNames[] = {"Students", "Pros"};
    for (int i = 0; i < 2; ++i) {
        VideoType[i] = makeButton(this, "VideoType", typeNames[i], 120 + i * 1335, 30, 1215);
        VideoType[i]->setProperty("index", i);
        VideoType[i]->setCheckable(true);
        group->addButton(VideoType[i], i);
        connect(VideoType[i], &QPushButton::clicked, this, [this, i] { VideoType_Click(i); });
    }
    CreateBtn = makeButton(this, "CreateBtn", "Create", 2910, 30, 1575);
    DeleteBtn = makeButton(this, "DeleteBtn", "Delete ", 4605, 30, 1575);
    browse = makeButton(this, "browse", "Browse", 6300, 30, 1095);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    placeTwips(Combo1, 7515, 30, 2190, 315);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName("SSTab1");
    placeTwips(SSTab1, 120, 360, 9765 - 180, 5415);
    // Tab i, view name i and strip MT[i] belong together. The loops over them run to 5, so
    // libraryTabViews() has to give at least five names.
    for (const QString& view : libraryTabViews())
        SSTab1->addTab(new QWidget, view);
    for (int i = 0; i < 5; ++i) {
        MT[i] = new MIThumbnail(SSTab1->widget(i));
        MT[i]->setObjectName(QString("MT%1").arg(i));
        auto* page = new QVBoxLayout(SSTab1->widget(i));
        page->setContentsMargins(0, 0, 0, 0);
        page->addWidget(MT[i]);
        MT[i]->hide();
        connect(MT[i], &MIThumbnail::ThumbnailClick, this, [this, i](int, const QString& path) { ThumbnailClick(i, path); });
        connect(MT[i], &MIThumbnail::DblClick, this, [this](int, const QString& path) { DblClick(path); });
    }

    ChangeRoot = makeButton(this, "ChangeRoot", "Change Root Folder", 120, 5880, 1815);
    pathLabel = new QLabel("Path", this);
    pathLabel->setObjectName("pathLabel");
    placeTwips(pathLabel, 2040, 5880, 2700, 315);
    Command1 = makeButton(this, "Command1", "Browse Digital Camera Memory Stick", 4800, 5880, 2760);
    Command1->setToolTip("Scans your system for a memory stick or digital camera memory.");
    DeleteVideoFile = makeButton(this, "DeleteVideoFile", "Delete Selected Files", 7620, 5880, 1215);
    SaveOpen = makeButton(this, "SaveOpen", "OK", 8895, 5880, 810);
    Dir1 = new DirListBox(this);
    Dir1->setObjectName("Dir1");
    File1 = new FileListBox(this);
    File1->setObjectName("File1");

    // Connected after the tabs and strips exist: adding the first tab emits currentChanged, and
    // its handler uses every entry of MT.
    connect(CreateBtn, &QPushButton::clicked, this, [this] { CreateBtn_Click(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtn_Click(); });
    connect(browse, &QPushButton::clicked, this, [this] { browse_Click(); });
    // activated is emitted for the user's picks, not for changes made by code, so chooseName()
    // calls the handler itself. currentChanged below also fires for changes made by code.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { SSTab1_Click(); });
    connect(ChangeRoot, &QPushButton::clicked, this, [this] { ChangeRoot_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(DeleteVideoFile, &QPushButton::clicked, this, [this] { DeleteVideoFile_Click(); });
    connect(SaveOpen, &QPushButton::clicked, this, [this] { SaveOpen_Click(); });
}

void VideoExplorerWindow::Form_Load()
{
    if (parentWidget())
        setWindowIcon(parentWidget()->windowIcon());
    fields().FirstLaunched = false;
    MT[0]->show();
    setFolderList(nativePath(fields().rootdir));
    File1->Path = Dir1->Path;
    {
        // Without the blocker, a change of tab here would run SSTab1_Click before the names are
        // filled.
        const QSignalBlocker quiet(SSTab1);
        SSTab1->setCurrentIndex(0);
    }
    // While this is set refreshTabs() returns at once, so the VideoType_Click below fills the
    // names without loading pictures. Form_Activate clears it when the window is shown.
    fields().Firstexplore = true;
    VideoType[0]->setChecked(true);
    VideoType_Click(0);
}

void VideoExplorerWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void VideoExplorerWindow::closeEvent(QCloseEvent* event)
{
    // The close box unloads the window; the public fields stay as they are.
    event->accept();
    // Deletion is deferred, so the object still exists while this handler returns.
    deleteLater();
}

void VideoExplorerWindow::Form_Activate()
{
    const QString root = nativePath(fields().rootdir);
    if (ensureLibraryRoot(root) == RootState::Unreachable)
        MsgBox("The video library folder " + root + " cannot be reached or made. Choose another with "
               "Change Root Folder.", vbOKOnly | vbExclamation, productCaption(), this);
    SaveOpen->setText("Ok");
    // Must be cleared before the call below, which would otherwise do nothing.
    fields().Firstexplore = false;
    refreshTabs();
}

QString VideoExplorerWindow::chosenName() const { return Combo1->currentIndex() < 0 ? QString() : Combo1->currentText(); }

QString VideoExplorerWindow::typeFolder() const
{
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // arguments.
    return kestrova::typeFolder(nativePath(fields().rootdir),
                                VideoType[0]->isChecked() ? LibraryType::Students : LibraryType::Pros);
}

QString VideoExplorerWindow::tabFolderName(int tab) const
{
    // Undoes the caption made by refreshTabs(): "Lessons (12)" gives "Lessons". A caption without
    // a count is returned whole.
    const QString caption = SSTab1->tabText(tab);
    const int cut = caption.indexOf(" (");
    return cut < 0 ? caption : caption.left(cut);
}

void VideoExplorerWindow::setFolderList(const QString& folder)
{
    Dir1->Path = folder;
    File1->Path = folder;
    fields().dirPath = folder;
}

void VideoExplorerWindow::refreshTabs()
{
    if (fields().Firstexplore)
        return;
    // The strips are about to be refilled, so an earlier pick no longer stands; OK pressed now
    // hands back an empty file name.
    fields().filename.clear();
    for (MIThumbnail* strip : MT)
        strip->loader().cancel();
    pathLabel->setText(Dir1->Path);
    const QString nameFolder = typeFolder() + "/" + chosenName();
    const QStringList views = libraryTabViews();
    std::array<int, 5> counts{};
    for (int i = 0; i < 5; ++i) {
        SSTab1->setTabText(i, views[i]);
        counts[i] = int(libraryFiles(nameFolder + "/" + views[i]).size());
        SSTab1->setTabText(i, views[i] + " (" + QString::number(counts[i]) + (i == 0 ? ")" : ")    "));
    }
    setFolderList(typeFolder());
    // If the current tab is empty, jumps once to the first tab that has files. With counts 0, 0,
    // 3, 0, 0 on tab 0 it goes to tab 2. The flag is set before the jump because the tab's handler
    // calls refreshTabs() again; it also lets the user open an empty tab later without being moved
    // away. Combo1_Click clears it for the next name.
    if (counts[SSTab1->currentIndex()] == 0 && !fields().FirstLaunched) {
        fields().FirstLaunched = true;
        for (int i = 0; i < 5; ++i) {
            if (counts[i] > 0) {
                SSTab1->setCurrentIndex(i);   // its handler refreshes and fills that strip
                break;
            }
        }
    }
    // Read after the possible jump, so the path and the strip below belong to the tab now showing.
    const int tab = SSTab1->currentIndex();
    // loadThumbnails() lists the folder held in File1, which setFolderList() has just pointed at
    // the type folder, so the view's folder must be set first.
    File1->Path = nameFolder + "/" + tabFolderName(tab);
    loadThumbnails(tab);
}

void VideoExplorerWindow::loadThumbnails(int tab)
{
    File1->Pattern = libraryFilePattern();
    const QString folder = File1->Path;
    const QStringList files = libraryFiles(folder);
    MIThumbnail* strip = MT[tab];
    // Selecting everything and deleting the selection empties the strip, including pictures still
    // waiting to be decoded; otherwise each refresh would add the same files again.
    strip->SelectAllClip();
    strip->DeleteSelectedClip();
    strip->ClipFontSize = 12;
    strip->ClipTextColor = QColor(255, 255, 0);
    strip->ClipFontTopPos = 70;
    strip->ClipWidth = 150;
    strip->ClipHeight = 100;
    strip->show();
    // Decoding runs on worker threads, so the hourglass only covers listing the files.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QString& file : files)
        strip->AddClip(folder + "/" + file, file);
    QApplication::restoreOverrideCursor();
}

// index picks just the button captions. The folder comes from the checked button, so a caller from
// code must check VideoType[index] first, as Form_Load and ChangeRoot_Click do.
void VideoExplorerWindow::VideoType_Click(int index)
{
    CreateBtn->setText(index == 0 ? "Create Student" : "Create Pro");
    DeleteBtn->setText(index == 0 ? "Delete Student" : "Delete Pro");
    setFolderList(typeFolder());
    fillNames();
    if (Combo1->count() > 0)
        chooseName(0);
    // chooseName() has already refreshed when there are names; for a type without names this call
    // is what replaces the previous type's counts and pictures.
    refreshTabs();
}

void VideoExplorerWindow::fillNames()
{
    const QSignalBlocker quiet(Combo1);
    Combo1->clear();
    Combo1->addItems(libraryNames(typeFolder()));
    // Adding items to an empty combo selects the first one; -1 leaves the choice to the caller.
    Combo1->setCurrentIndex(-1);
}

void VideoExplorerWindow::chooseName(int index)
{
    {
        const QSignalBlocker quiet(Combo1);
        Combo1->setCurrentIndex(index);
    }
    Combo1_Click();
}

void VideoExplorerWindow::Combo1_Click()
{
    // A newly chosen name may jump to its first filled tab again.
    fields().FirstLaunched = false;
    refreshTabs();
    // An empty path means there is no usable name, and no folders are made.
    const QString nameFolder = childFolder(typeFolder(), chosenName());
    if (nameFolder.isEmpty())
        return;
    // mkpath succeeds on a folder that already exists, so this just restores missing ones.
    for (const char* view : {"Down The Line", "Front View", "Lessons"})
        QDir().mkpath(nameFolder + "/" + view);
}

void VideoExplorerWindow::SSTab1_Click()
{
    // The strips are hidden and shown on their own, apart from the tab pages, so the new tab's
    // strip has to be shown here.
    for (MIThumbnail* strip : MT)
        strip->hide();
    MT[SSTab1->currentIndex()]->show();
    refreshTabs();
}

void VideoExplorerWindow::ThumbnailClick(int strip, const QString& path)
{
    fields().filename = path;
    // Keeps the selection in one strip at a time, so the file in fields() and the highlighted
    // clips agree.
    for (int i = 0; i < 5; ++i) {
        if (i != strip)
            MT[i]->SelectClip(-1);
    }
    SaveOpen->setText("OK");
}

void VideoExplorerWindow::DblClick(const QString& path)
{
    fields().filename = path;
    fields().currentName = chosenName();
    hide();
}

void VideoExplorerWindow::SaveOpen_Click()
{
    // The file name is left as the last click or refresh set it, and may be empty.
    fields().currentName = chosenName();
    hide();
}

void VideoExplorerWindow::CreateBtn_Click()
{
    Dialog* dialog = Dialog::instance(this);
    dialog->Text1->clear();
    const QString name = dialog->askName();
    const QString folder = childFolder(typeFolder(), name);
    if (folder.isEmpty())
        return;
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        createViewFolders(folder);
    } else {
        // An existing folder is left untouched, and its name is still selected below.
        MsgBox(name + " Already Exist Please Try Again", vbOKOnly, productCaption(), this);
    }
    fillNames();
    // The list was just read again from disk, so the name is looked up by text. Case counts: "ann"
    // does not select "Ann".
    const int match = Combo1->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (match >= 0)
        chooseName(match);
}

void VideoExplorerWindow::DeleteBtn_Click()
{
    const QString folder = childFolder(typeFolder(), chosenName());
    // This guard protects the recursive removal below: QDir takes an empty path for the working
    // directory.
    if (Combo1->count() == 0 || folder.isEmpty())
        return;
    const QString question = "CAUTION: You are about to delete the folder " + folder
                             + " and all the video files associated with it. This action cannot be undone. "
                               "Are you sure you want to delete this folder?";
    if (MsgBox(question, vbYesNo | vbQuestion, productCaption(), this) != vbYes)
        return;
    if (QDir(folder).exists()) {
        QDir(folder).removeRecursively();
        {
            const QSignalBlocker quiet(Combo1);
            Combo1->removeItem(Combo1->currentIndex());
            // Removing the item can make a neighbour current; clearing that leaves chooseName() to
            // select the first name and run its handler.
            Combo1->setCurrentIndex(-1);
        }
        if (Combo1->count() > 0)
            chooseName(0);
    }
    // Needed when the last name is gone, since chooseName() did not refresh.
    refreshTabs();
}

void VideoExplorerWindow::DeleteVideoFile_Click()
{
    // A file name shows that something was picked since the last refresh; which files go is
    // decided by the strip's selection.
    if (fields().filename.isEmpty())
        return;
    if (MsgBox("About to delete all selected videos. Are you sure?", vbYesNo, productCaption(), this) != vbYes)
        return;
    MIThumbnail* strip = MT[SSTab1->currentIndex()];
    // Runs from the end because removing a clip moves the later ones down. With clips 1 and 2
    // selected, removing 2 first leaves 1 at its index.
    for (int i = strip->ClipCount() - 1; i >= 0; --i) {
        if (!strip->GetSelect(i))
            continue;
        // Fetched before the clip is removed, after which index i no longer means this clip.
        const QString path = strip->GetClipFilePath(i);
        strip->DeleteClipByIndex(i);
        deleteLibraryVideo(path);
    }
    refreshTabs();
}

void VideoExplorerWindow::ChangeRoot_Click()
{
    const QString chosen = chooseLibraryRoot(nativePath(fields().rootdir), this);
    // An empty answer keeps the current root, but the steps below still run: the setting is
    // written and the view returns to the first type and its first name.
    if (!chosen.isEmpty())
        fields().rootdir = chosen;
    writeSetting("RootFolder", fields().rootdir);
    ensureLibraryRoot(nativePath(fields().rootdir));
    VideoType[0]->setChecked(true);
    VideoType_Click(0);
}

void VideoExplorerWindow::browse_Click()
{
    // Starts in the last browsed folder, else in the chosen name's folder, else in the type folder
    // when no name is chosen.
    const QString start = !fields().LastBrowseDir.isEmpty() ? fields().LastBrowseDir
                          : chosenName().isEmpty()          ? typeFolder()
                                                            : typeFolder() + "/" + chosenName();
    const QString picked = GetOpenFileName(kBrowseTitle, start, browseFilter(), this, kBrowseDefaultExtension);
    // A cancelled dialog clears both the file name and the remembered folder, so the next browse
    // starts in the library. The window is hidden either way.
    fields().filename = picked;
    fields().LastBrowseDir = picked.isEmpty() ? QString() : folderOf(picked);
    hide();
}

void VideoExplorerWindow::Command1_Click()
{
    const QString memory = findCameraMemory(mountedDrives());
    if (!memory.isEmpty()) {
        // browse_Click() starts from LastBrowseDir, so the camera's folder is lent to it and the
        // old value put back. The next ordinary Browse then opens where it would have without this
        // detour.
        const QString before = fields().LastBrowseDir;
        fields().LastBrowseDir = memory;
        browse_Click();
        fields().LastBrowseDir = before;
        return;
    }
    if (MsgBox("No digital camera memory stick was located. Would you like to browse for it manually?", vbYesNo,
               productCaption(), this) == vbYes)
        browse_Click();
}

} // namespace kestrova
