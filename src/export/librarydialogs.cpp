/*
 * Runs the modal name prompt and the root folder picker of the video library. The prompt is one
 * shared window that is hidden between uses, while the picker lives only for one call of
 * chooseLibraryRoot. The picker keeps the shown folder in path_ and changes it through showFolder
 * alone, whether the wish comes from the drive list, a click in the folder list or a newly made
 * folder. A new folder's name comes from the prompt and must pass childFolder before anything is
 * made on disk.
 */
#include "export/librarydialogs.h"

#include "app/twips.h"
#include "export/libraryfolders.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace kestrova {

namespace {

constexpr Qt::WindowFlags kFixedDialog = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

QPushButton* button(QDialog* parent, const char* name, const QString& caption, long left, long top)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    placeTwips(b, left, top, 1215, 375);
    return b;
}

// The drive a folder lies on: the last of the drives that holds it (mounts lie under "/").
QString driveOf(const QString& folder, const QStringList& drives)
{
    QString best;
    for (const QString& drive : drives) {
        // The added "/" keeps a drive "/media/a" from claiming the folder "/media/ab"; when one
        // mount lies inside another, the longer path wins.
        if ((folder == drive || folder.startsWith(drive + "/")) && drive.size() > best.size())
            best = drive;
    }
    return best;
}

} // namespace

QPointer<Dialog> Dialog::instance_;

Dialog* Dialog::instance(QWidget* owner)
{
    // The owner counts only in the call that makes the window; later calls get the existing one
    // whatever they pass. If the owner is destroyed and takes the dialog along, the QPointer turns
    // null and the next call makes a new one.
    if (!instance_)
        instance_ = new Dialog(owner);
    return instance_;
}

void Dialog::unload()
{
    if (Dialog* d = instance_) {
        // Cleared before the deferred deletion, so an instance() call made before the event loop
        // deletes the old dialog already gets a new one.
        instance_ = nullptr;
        d->hide();
        d->deleteLater();
    }
}

Dialog::Dialog(QWidget* owner) : QDialog(owner)
{
    setObjectName("Dialog");
    setWindowTitle("Enter New Name");
    setWindowFlags(kFixedDialog);
    if (owner)
        setWindowIcon(owner->windowIcon());
    setFixedSize(toPixels(4500), toPixels(1500));
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    placeTwips(Text1, 240, 240, 4000, 315);
    OKButton = button(this, "OKButton", "OK", 1680, 840);
    CancelButton = button(this, "CancelButton", "Cancel", 3000, 840);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
}

void Dialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Text1->setFocus();
}

QString Dialog::askName()
{
    // Only OK hands back a name: Cancel, Escape and the close box leave nothing behind.
    if (exec() != QDialog::Accepted)
        Text1->clear();
    return Text1->text();
}

void Dialog::OKButton_Click()
{
    // The cleaned text goes back into the field because askName reads its answer from there once
    // exec returns.
    Text1->setText(cleanLibraryName(Text1->text()));
    accept();
}

void Dialog::CancelButton_Click()
{
    Text1->clear();
    reject();
}

RootNav::RootNav(const QString& root, QWidget* owner) : QDialog(owner)
{
    setObjectName("RootNav");
    setWindowTitle("Set Root Folder For Video Explorer");
    setWindowFlags(kFixedDialog);
    if (owner)
        setWindowIcon(owner->windowIcon());
    setFixedSize(toPixels(4320), toPixels(4680));
    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    placeTwips(Drive1, 120, 120, 4080, 315);
    Dir1 = new QListWidget(this);
    Dir1->setObjectName("Dir1");
    placeTwips(Dir1, 120, 540, 4080, 3360);
    Command3 = button(this, "Command3", "Create New Folder", 120, 4080);
    Command3->resize(toPixels(1575), Command3->height());
    Command2 = button(this, "Command2", "CANCEL", 1800, 4080);
    Command1 = button(this, "Command1", "OK", 3000, 4080);

    const QStringList drives = mountedDrives() << "/";
    Drive1->addItems(drives);
    const QString start = QDir::cleanPath(root);
    // A root that does not exist opens the first drive instead; the list has at least the "/"
    // appended above.
    showFolder(QDir(start).exists() ? start : drives.first());
    Drive1->setCurrentText(driveOf(path_, drives));

    // activated fires only for a choice made by the user, so setting the combo box from code does
    // not show a folder a second time.
    connect(Drive1, &QComboBox::activated, this, [this] { Drive1_Change(); });
    connect(Dir1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { openEntry(item); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

void RootNav::showFolder(const QString& folder)
{
    const QDir dir(folder);
    // A folder that is gone leaves the list and path_ as they were, so OK still hands back the
    // last folder that could be shown.
    if (!dir.exists())
        return;
    path_ = QDir::cleanPath(dir.absolutePath());
    Dir1->clear();
    if (path_ != "/")
        Dir1->addItem("..");
    Dir1->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    setToolTip(path_);
}

void RootNav::openEntry(QListWidgetItem* item)
{
    // With "/a/b" shown, ".." leads to "/a" and an entry "c" to "/a/b/c".
    showFolder(item->text() == ".." ? QFileInfo(path_).path() : path_ + "/" + item->text());
}

void RootNav::Drive1_Change() { showFolder(Drive1->currentText()); }

void RootNav::Command3_Click()
{
    // The prompt is given this window's parent where there is one, because it is meant to outlive
    // the picker. A cancelled prompt yields an empty name, for which childFolder answers empty,
    // and nothing is made.
    const QString folder = childFolder(path_, Dialog::instance(parentWidget() ? parentWidget() : this)->askName());
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    showFolder(folder);
}

QString chooseLibraryRoot(const QString& root, QWidget* owner)
{
    RootNav window(root, owner);
    return window.exec() == QDialog::Accepted ? window.path() : QString();
}

} // namespace kestrova
