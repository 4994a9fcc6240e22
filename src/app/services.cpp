/*
 * Shows message boxes and file dialogs, starts programs and opens addresses, or, while test hooks
 * are installed, records the request and answers from a script instead. One hooks object, shared
 * by the whole process, makes that choice at the moment of a call, so hooks must be in place
 * before the code under test runs. Message boxes turn a numeric style into buttons and an icon,
 * and the clicked button back into a numeric answer. File dialogs go through one builder, so a
 * test driver handles the same dialog a person would see. A browser that fails to start is
 * reported later through the message box path.
 */
#include "app/services.h"

#include "controls/servingevents.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QUrl>

#include <memory>

namespace kestrova {

namespace {
// Built on first use, so it is ready however early another part of the program asks. Message boxes
// with an empty title do not read this value; they use their own fixed text.
QString& caption()
{
    static QString value = "Kestrova!";
    return value;
}

// A null pointer means no hooks are installed and the real services run.
std::unique_ptr<ServiceHooks>& hooks()
{
    static std::unique_ptr<ServiceHooks> value;
    return value;
}

// The low three bits of a style choose the buttons: vbYesNo | vbExclamation is 4 + 48 = 52, and 52
// & 7 = 4 gives vbYes. This must agree with the first button of each row in buttonsOf, since it
// stands for that button under hooks.
int firstButtonAnswer(int style)
{
    switch (style & 7) {
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNoCancel:
    case vbYesNo: return vbYes;
    case vbRetryCancel: return vbRetry;
    default: return vbOK;
    }
}

// The order of the buttons matters: MsgBox makes the first one the default.
struct ButtonRow { int style; QList<QPair<QMessageBox::StandardButton, int>> buttons; };

// The values 6 and 7 match no row and fall back to the first one, a lone OK button.
QList<QPair<QMessageBox::StandardButton, int>> buttonsOf(int style)
{
    static const QList<ButtonRow> table = {
        {vbOKOnly, {{QMessageBox::Ok, vbOK}}},
        {vbOKCancel, {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}},
        {vbAbortRetryIgnore, {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}}},
        {vbYesNoCancel, {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}}},
        {vbYesNo, {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}},
        {vbRetryCancel, {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}},
    };
    for (const ButtonRow& row : table)
        if (row.style == (style & 7))
            return row.buttons;
    return table.first().buttons;
}

// The icon is a number held in bits 4 to 6, not a set of flags: vbExclamation, 48, is vbCritical
// and vbQuestion added together, so the masked value is compared whole. A style of 52 gives 52 &
// 0x70 = 48, a warning.
QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}
} // namespace

QString productCaption() { return caption(); }
void setProductCaption(const QString& value) { caption() = value; }

// Hooks installed earlier are destroyed here along with their records, so a reference or pointer
// to them must not be used after this call or after removeServiceHooks.
ServiceHooks& installServiceHooks()
{
    hooks() = std::make_unique<ServiceHooks>();
    return *hooks();
}
void removeServiceHooks() { hooks().reset(); }
ServiceHooks* serviceHooks() { return hooks().get(); }

namespace {
QString shownTitleOf(const QString& title) { return title.isEmpty() ? QStringLiteral("Kestrova!") : title; }

int hookedAnswer(const QString& prompt, int style, const QString& title)
{
    ServiceHooks* h = serviceHooks();
    // Recorded before any waiting, so a test can see the message while the box still counts as
    // open.
    h->messages.append({title, prompt, style});
    // A copy, because the events served during the wait may replace or remove the hooks that own
    // the original function.
    if (const std::function<bool()> answered = h->answeredWhen) {
        serveEventsUntil(answered);   // as a shown box does while it waits for a person
        h = serviceHooks();   // a test may have put in fresh hooks meanwhile
        if (!h)
            return firstButtonAnswer(style);
    }
    return h->messageAnswers.isEmpty() ? firstButtonAnswer(style) : h->messageAnswers.takeFirst();
}
} // namespace

int MsgBox(const QString& prompt, int style, const QString& title, QWidget* parent)
{
    const QString shownTitle = shownTitleOf(title);
    if (serviceHooks())
        return hookedAnswer(prompt, style, shownTitle);
    // Built without buttons, since the row chosen by the style supplies them below.
    QMessageBox box(iconOf(style), shownTitle, prompt, QMessageBox::NoButton, parent);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);   // an address or a folder in it can be copied
    const auto buttons = buttonsOf(style);
    for (const auto& [button, answer] : buttons)
        box.addButton(button);
    box.setDefaultButton(buttons.first().first);
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& [button, answer] : buttons)
        if (button == clicked)
            return answer;
    // Closed with Esc or the close box: Cancel where there is one, else the only button.
    for (const auto& [button, answer] : buttons)
        if (answer == vbCancel)
            return vbCancel;
    // A Yes/No row has two buttons and no Cancel, so it would give vbCancel here, an answer that
    // neither of its buttons stands for.
    return buttons.size() == 1 ? buttons.first().second : vbCancel;
}

void showNotice(const QString& prompt, int style, const QString& title, QWidget* parent)
{
    const QString shownTitle = shownTitleOf(title);
    if (ServiceHooks* h = serviceHooks()) {
        // Recorded among the messages, but no scripted answer is used up, as a notice has none to
        // return.
        h->messages.append({shownTitle, prompt, style});
        return;
    }
    // A notice that says again what one still open says (each cycle of an automation mode, say)
    // adds nothing but another box to close.
    for (QWidget* open : QApplication::topLevelWidgets()) {
        // Visibility is checked because a closed box may still exist until its deferred deletion
        // runs. The icon is not compared: the same text and title with another icon still count as
        // a repeat.
        const auto* shown = qobject_cast<QMessageBox*>(open);
        if (shown && shown->isVisible() && shown->text() == prompt && shown->windowTitle() == shownTitle)
            return;
    }
    auto* box = new QMessageBox(iconOf(style), shownTitle, prompt, QMessageBox::Ok, parent);
    // This function returns while the box is still open, so the box has to delete itself when it
    // closes.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // The arrow keys go on stepping the video in the window the coach works in.
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->show();
}

namespace {
// "Video files|*.avi;*.AVI|All files|*.*" becomes "Video files (*.avi *.AVI)" and "All files (*)":
// "*.*" means every file, also one without an extension.
QStringList nameFiltersOf(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList filters;
    // Parts are read in pairs of name and patterns. A last name without patterns is dropped:
    // "A|*.a|B" has three parts and gives one filter. An empty text has a single part and gives
    // none.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            patterns << (trimmed == "*.*" ? QStringLiteral("*") : trimmed);
        }
        filters << parts[i].trimmed() + " (" + patterns.join(' ') + ")";
    }
    return filters;
}

// One leading dot is removed before the cut to three characters, so ".jpeg" becomes "jpe" and not
// ".jp".
QString defaultSuffixOf(const QString& defaultExtension)
{
    QString suffix = defaultExtension.trimmed();
    if (suffix.startsWith('.'))
        suffix.remove(0, 1);
    return suffix.left(3);
}

// A start that is not an existing folder is taken as a file name within its parent folder, whether
// or not the file exists.
void setStart(QFileDialog& dialog, const QString& start)
{
    if (start.isEmpty())
        return;
    const QFileInfo info(start);
    if (info.isDir()) {
        dialog.setDirectory(info.absoluteFilePath());
        return;
    }
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
}

QString fileDialog(const FileDialogRequest& request, QWidget* parent)
{
    if (ServiceHooks* h = serviceHooks()) {
        h->dialogs.append({request.save ? "save" : "open", request.title, request.start, request.filter,
                           request.defaultExtension});
        // A driver takes precedence over scripted answers. It must accept or reject the dialog
        // before it returns, because the result is read straight afterwards.
        if (h->fileDialogDriver) {
            const std::unique_ptr<QFileDialog> dialog = makeFileDialog(request, parent);
            h->fileDialogDriver(*dialog);
            return dialog->result() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
        }
        return h->fileAnswers.isEmpty() ? QString() : h->fileAnswers.takeFirst();
    }
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(request, parent);
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
}
} // namespace

std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& request, QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    // Qt's own dialog matches patterns without regard to letter case on every desktop, and
    // the entries show their names alone ("Video files"), not the pattern lists.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setWindowTitle(request.title);
    dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save dialog has to take names that do not exist yet; an open dialog takes existing files.
    dialog->setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    dialog->setNameFilters(nameFiltersOf(request.filter));
    dialog->setDefaultSuffix(defaultSuffixOf(request.defaultExtension));
    setStart(*dialog, request.start);
    return dialog;
}

QString GetOpenFileName(const QString& title, const QString& folder, const QString& filter, QWidget* parent,
                        const QString& defaultExtension)
{
    return fileDialog({false, title, folder, filter, defaultExtension}, parent);
}

QStringList GetOpenFileNames(const QString& title, const QString& folder, const QString& filter, QWidget* parent)
{
    const FileDialogRequest request{false, title, folder, filter, QString()};
    if (ServiceHooks* h = serviceHooks()) {
        h->dialogs.append({"open", title, folder, filter, QString()});
        // Past this point, installed hooks are known to have a driver, which the later hook branch
        // calls without checking again.
        if (!h->fileDialogDriver)
            return h->fileAnswers.isEmpty() ? QStringList() : h->fileAnswers.takeFirst().split('\n', Qt::SkipEmptyParts);
    }
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(request, parent);
    // Replaces the single-file mode makeFileDialog has set, so that several files can be picked.
    dialog->setFileMode(QFileDialog::ExistingFiles);
    if (ServiceHooks* h = serviceHooks()) {
        h->fileDialogDriver(*dialog);
        return dialog->result() == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    }
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
}

QString GetSaveFileName(const QString& title, const QString& path, const QString& filter, QWidget* parent,
                        const QString& defaultExtension, bool confirmOverwrite)
{
    return fileDialog({true, title, path, filter, defaultExtension, confirmOverwrite}, parent);
}

void Beep()
{
    if (ServiceHooks* h = serviceHooks()) {
        ++h->beeps;
        return;
    }
    QApplication::beep();
}

// Hooks record the program and its arguments but not the working folder.
bool startProgram(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    if (ServiceHooks* h = serviceHooks()) {
        h->starts.append({program, arguments});
        return h->startSucceeds;
    }
    return QProcess::startDetached(program, arguments, workingFolder);
}

namespace {
// Goes through MsgBox, so under hooks the text is recorded as a message and takes one scripted
// answer if there are any.
void sayNoBrowser(const QString& address, QWidget* parent)
{
    MsgBox("No web browser could be started. To open the page, copy this address into a web browser:\n\n" + address,
           vbOKOnly | vbExclamation, QString(), parent);
}

// xdg-open tells by its exit status whether a browser took the address, where QDesktopServices
// only tells whether xdg-open started. It may run as long as the browser does, so its process
// is never killed: it deletes itself once it has ended.
void openInBrowser(const QUrl& url, QWidget* parent)
{
    // It has no parent because destroying a running QProcess kills its program, and closing the
    // window would then do that.
    auto* opener = new QProcess;
    // The window may close before the opener ends; the pointer then becomes null and the message
    // box simply has no parent.
    const QPointer<QWidget> owner(parent);
    QObject::connect(opener, &QProcess::finished, opener, [opener, owner, url](int code, QProcess::ExitStatus status) {
        opener->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            sayNoBrowser(url.toString(), owner);
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, owner, url](QProcess::ProcessError error) {
        // Other errors, such as a crash, are followed by the finished signal, whose handler
        // reports them and deletes the process. A failed start never sends that signal, so it is
        // dealt with here.
        if (error != QProcess::FailedToStart)
            return;
        opener->deleteLater();
        if (!QDesktopServices::openUrl(url))
            sayNoBrowser(url.toString(), owner);
    });
    // Started after both connections are made, so that an early failure is not missed.
    opener->start("xdg-open", {url.toString()});
}
} // namespace

// Addresses are checked before the hooks are consulted, so a test sees the same refusals as a
// person. True means the address was handed over, not that a page opened: a later failure shows as
// a message.
bool openWebAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty())
        return false;
    if (ServiceHooks* h = serviceHooks()) {
        h->openedAddresses.append(url.toString());
        if (!h->startSucceeds)
            sayNoBrowser(url.toString(), QApplication::activeWindow());
        return h->startSucceeds;
    }
    openInBrowser(url, QApplication::activeWindow());
    return true;
}

bool openFolder(const QString& folder)
{
    if (ServiceHooks* h = serviceHooks()) {
        h->openedAddresses.append(folder);
        return true;
    }
    // Built as a local file address, so characters such as # or % in a folder name are kept as
    // part of the path.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace kestrova
